#pragma once
// An input backend that writes down what the engine asked of the desktop, in order:
// "move X Y", "down B", "up B" (B one of L, R, M), and "set X Y" for a cursor put on a point
// from the interface thread; where it takes presses ahead, "ahead", "wait" and "send", with the
// moments waited for kept in order. Thread-safe, so that the click timer's
// own thread may press through it.

#include "input.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

class RecordingInput : public InputBackend {
public:
    explicit RecordingInput(bool anyThread = true, bool takesAhead = false)
        : anyThread_(anyThread), takesAhead_(takesAhead)
    {
    }
    bool beginAhead() override
    {
        if (takesAhead_)
            write("ahead");
        return takesAhead_;
    }
    void waitUntil(std::chrono::steady_clock::time_point moment) override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("wait");
        moments_.push_back(moment);
    }
    void sendAhead() override { write("send"); }
    std::vector<std::chrono::steady_clock::time_point> moments() const
    {
        std::lock_guard lock(mutex_);
        return moments_;
    }
    void press(MouseButton button, bool down) override
    {
        write(QString(down ? "down " : "up ") + name(button));
    }
    void movePointer(ScreenPoint p) override { write(QString("move %1 %2").arg(p.x).arg(p.y)); }
    bool pressesFromAnyThread() const override { return anyThread_; }
    QStringList calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int count(const QString& call) const { return int(calls().count(call)); }
    int countStartingWith(const QString& start) const
    {
        const QStringList all = calls();
        return int(std::count_if(all.begin(), all.end(), [&](const QString& c) { return c.startsWith(start); }));
    }

    void setCursorPos(ScreenPoint p) override { write(QString("set %1 %2").arg(p.x).arg(p.y)); }
    ScreenPoint cursorPos() override { return {}; }
    int mouseButtonCount() override { return 3; }
    int screenWidth() override { return 1024; }
    int screenHeight() override { return 768; }

private:
    static QString name(MouseButton b)
    {
        return b == MouseButton::Right ? "R" : b == MouseButton::Middle ? "M" : "L";
    }
    void write(const QString& call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }
    bool anyThread_;
    bool takesAhead_;
    mutable std::mutex mutex_;
    QStringList calls_;
    std::vector<std::chrono::steady_clock::time_point> moments_;
};
