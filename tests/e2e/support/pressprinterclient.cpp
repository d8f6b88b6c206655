#include "pressprinterclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

PressPrinterClient::PressPrinterClient()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "wayland");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationDirPath() + "/pressprinter", QStringList());
    QElapsedTimer clock;
    clock.start();
    while (!ready_ && clock.elapsed() < 20000 && process_.state() != QProcess::NotRunning)
        read();
}

PressPrinterClient::~PressPrinterClient()
{
    process_.kill();
    process_.waitForFinished(3000);
}

// Outside an event loop QProcess fills its buffer only while waiting on the pipe; while
// presses keep coming it is never idle, so the wait is bounded.
void PressPrinterClient::read()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200 && process_.waitForReadyRead(20))
        pending_ += process_.readAllStandardOutput();
    pending_ += process_.readAllStandardOutput();
    int end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QList<QByteArray> f = pending_.left(end).split(' ');
        pending_.remove(0, end + 1);
        if (f.value(0) == "ready") {
            ready_ = true;
        } else if (f.value(0) == "P" && f.size() >= 5) {
            lines_.push_back({'P', f[2].toInt(), f[3].toInt(), f[4].toInt(), f[1].toULong()});
            if (f[2] == "1")
                presses_.push_back({f[1].toULongLong(), QPoint(f[3].toInt(), f[4].toInt())});
        } else if (f.value(0) == "R" && f.size() >= 3) {
            lines_.push_back({'R', f[2].toInt(), 0, 0, f[1].toULong()});
        } else if (f.value(0) == "M" && f.size() >= 3) {
            lines_.push_back({'M', 0, f[1].toInt(), f[2].toInt()});
            moves_.push_back(QPoint(f[1].toInt(), f[2].toInt()));
        }
    }
}

const std::vector<PressPrinterClient::Line>& PressPrinterClient::lines()
{
    read();
    return lines_;
}

int PressPrinterClient::count(char kind)
{
    const auto& all = lines();
    return int(std::count_if(all.begin(), all.end(), [kind](const Line& l) { return l.kind == kind; }));
}

const std::vector<PressPrinterClient::Press>& PressPrinterClient::presses()
{
    read();
    return presses_;
}

const std::vector<QPoint>& PressPrinterClient::moves()
{
    read();
    return moves_;
}

int PressPrinterClient::pressesAt(QPoint p)
{
    const auto& all = presses();
    return int(std::count_if(all.begin(), all.end(), [p](const Press& press) { return press.at == p; }));
}

void PressPrinterClient::clear()
{
    read();
    lines_.clear();
    presses_.clear();
    moves_.clear();
}
