#pragma once
// Runs the native Wayland click target (build/pressprinter) and reads what it prints: the
// presses that reach it and the places the pointer moves to over it.

#include <QByteArray>
#include <QPoint>
#include <QProcess>

#include <vector>

class PressPrinterClient {
public:
    struct Press {
        qulonglong time;  // the compositor's, ms
        QPoint at;
    };
    // Starts it full screen and waits until the compositor shows it.
    PressPrinterClient();
    ~PressPrinterClient();
    bool ready() const { return ready_; }
    // What it printed so far, from its start or the last clear().
    const std::vector<Press>& presses();
    const std::vector<QPoint>& moves();
    int pressesAt(QPoint p);
    void clear();

private:
    void read();

    QProcess process_;
    QByteArray pending_;
    std::vector<Press> presses_;
    std::vector<QPoint> moves_;
    bool ready_ = false;
};
