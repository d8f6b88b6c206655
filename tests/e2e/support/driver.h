#pragma once
// Drives the real program on the X display of $DISPLAY from outside, as a user would:
// xdotool for the mouse and keyboard, a click-target client to count the clicks.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace e2e {

// Polls the condition until it holds; false when it still does not after timeoutMs.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Runs xdotool with the arguments; returns its standard output, trimmed.
QString xdotool(const QStringList& args, int* exitCode = nullptr);
// Waits for a visible window whose title is exactly title; 0 when none appears in time.
qulonglong waitForWindow(const QString& title, int timeoutMs = 10000);
bool windowGone(const QString& title, int timeoutMs = 5000);
// Moves the pointer to (x, y) inside the window and clicks the left button.
void clickInWindow(qulonglong window, int x, int y);
void movePointer(int x, int y);
void typeText(const QString& text);
void pressKey(const QString& key);

// The program under test, started from the build folder with a lock folder of its own
// (so that copies started by one test see each other and nothing else).
class Program {
public:
    explicit Program(const QString& lockDir);
    // A copy of the program elsewhere (path), with more environment variables (extra).
    Program(const QString& lockDir, const QString& path, const QProcessEnvironment& extra);
    ~Program();
    bool waitForMainWindow();
    qulonglong window() const { return window_; }
    QProcess& process() { return process_; }
    qint64 pid() const { return process_.processId(); }
    // Clears a text box at a pixel point of the main window and types text into it.
    void typeInto(int x, int y, const QString& text);
    void click(int x, int y) { clickInWindow(window_, x, y); }

private:
    QProcess process_;
    qulonglong window_ = 0;
};

// Counts button events on its own window at a fixed place of the screen.
class ClickTarget {
public:
    struct Event {
        bool press;
        unsigned long time;  // X server time, ms
        int button = 1;
        int x = 0, y = 0;    // on the screen, for presses
    };
    ClickTarget(int x, int y, int width, int height);
    ~ClickTarget();
    bool ready() const { return ready_; }
    // Reads what the client printed so far: the left button's events.
    const std::vector<Event>& events();
    // Every button's.
    const std::vector<Event>& allButtons()
    {
        events();
        return allButtons_;
    }
    int presses();
    // The presses once none came for quietMs (a run that was stopped has stopped); nothing when
    // they still came after timeoutMs.
    std::optional<int> pressesOnceStill(int quietMs, int timeoutMs = 10000);
    void clear()
    {
        events();
        events_.clear();
        allButtons_.clear();
    }

private:
    QProcess process_;
    std::vector<Event> events_;
    std::vector<Event> allButtons_;
    QByteArray pending_;
    bool ready_ = false;
};

// The program run once with a command line (--status, --start ...), to its end.
struct CliRun {
    int exitCode = -1;  // -1: it crashed or did not end within 30 s
    QString out, err;
};
CliRun command(const QStringList& args);
// The value after "name: " in the text --status prints; empty where there is no such line.
QString statusField(const QString& status, const QString& name);

QString programPath();      // build/zorvikpelvano
QString clickTargetPath();  // build/clicktarget

// Pixel centres of the main window's controls (15 twips to the pixel).
namespace mainwindow {
inline constexpr int XBox[] = {116, 123};
inline constexpr int YBox[] = {180, 123};
inline constexpr int LockImage[] = {156, 160};
inline constexpr int IntervalBox[] = {116, 195};
inline constexpr int StartButton[] = {88, 300};
}  // namespace mainwindow

}  // namespace e2e
