#pragma once
// The native Wayland client the clicks land on (build/pressprinter, run with
// QT_QPA_PLATFORM=wayland), and what it printed.

#include "driver.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <vector>

namespace e2e {

class PressPrinter {
public:
    struct Line {
        char kind;  // 'P' press, 'R' release, 'M' move
        int button = 0, x = 0, y = 0;
        unsigned long time = 0;  // the compositor's, ms; presses and releases only
    };
    PressPrinter()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "wayland");
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationDirPath() + "/pressprinter", {});
    }
    ~PressPrinter()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool waitReady() { return waitUntil([this] { read(); return ready_; }, 20000); }
    const std::vector<Line>& lines() { read(); return lines_; }
    int count(char kind)
    {
        read();
        return int(std::count_if(lines_.begin(), lines_.end(), [kind](const Line& l) { return l.kind == kind; }));
    }
    void clear() { read(); lines_.clear(); }

private:
    void read()
    {
        process_.waitForReadyRead(20);
        pending_ += process_.readAllStandardOutput();
        int end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QList<QByteArray> f = pending_.left(end).split(' ');
            pending_.remove(0, end + 1);
            if (f[0] == "ready")
                ready_ = true;
            else if (f[0] == "P" && f.size() == 5)
                lines_.push_back({'P', f[2].toInt(), f[3].toInt(), f[4].toInt(), f[1].toULong()});
            else if (f[0] == "R" && f.size() == 3)
                lines_.push_back({'R', f[2].toInt(), 0, 0, f[1].toULong()});
            else if (f[0] == "M" && f.size() == 3)
                lines_.push_back({'M', 0, f[1].toInt(), f[2].toInt()});
        }
    }
    QProcess process_;
    QByteArray pending_;
    std::vector<Line> lines_;
    bool ready_ = false;
};

}  // namespace e2e
