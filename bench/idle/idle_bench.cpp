// What the program costs while it waits: CPU of one core and resident memory with nothing
// clicking and the position display on, the main window shown, in the tray and replaced by
// the floating box, beside a bare Qt Widgets window with one label; beside them, what this
// machine asks of any thread that wakes ten times a second, the floating box's memory tick,
// with and without reading the kernel's memory file. Then the cursor lock's
// hold: after the cursor is moved away, the time until it is back on the locked point.
// Other builds of the program named after the seconds are measured in the same rounds, each
// presentation of each build one after the other, so that the machine's load is shared alike.
// Run it on an X display, e.g.
//   scripts/xsession run -- build/idle_bench [seconds-per-presentation [other-build...]]
#include "driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr int TrayBox[] = {206, 230};
constexpr int FloatingBoxBox[] = {14, 247};

// CPU time of every thread of a process, in nanoseconds (the scheduler's own account).
double cpuNs(qint64 pid)
{
    double total = 0;
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + "/schedstat");
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toDouble();
    }
    return total;
}

double rssMiB(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Idle {
    double cpuPercent = 0, usPerTick = 0, rss = 0;
};

Idle measureIdle(qint64 pid, int seconds)
{
    QThread::msleep(2000);  // settle: start-up work and the first drawing are over
    const double cpu0 = cpuNs(pid);
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(seconds * 1000);
    const double cpu = cpuNs(pid) - cpu0;
    const double wallNs = clock.nsecsElapsed();
    const double positionTicks = wallNs / 50e6;
    return {100.0 * cpu / wallNs, cpu / 1000.0 / positionTicks, rssMiB(pid)};
}

void print(const char* what, const Idle& idle, double peerRss)
{
    std::printf("%-34s %7.3f %%   %7.1f us   %6.1f MiB   %5.2f x\n", what, idle.cpuPercent, idle.usPerTick, idle.rss,
                peerRss > 0 ? idle.rss / peerRss : 0);
}

Idle measurePeer(int seconds)
{
    QProcess peer;
    peer.start(QCoreApplication::applicationDirPath() + "/bare_label", {});
    peer.waitForStarted(5000);
    waitForWindow("bare label");
    const Idle idle = measureIdle(peer.processId(), seconds);
    peer.kill();
    peer.waitForFinished(3000);
    return idle;
}

// A fresh program in one presentation: 0 main window, otherwise the check box to tick.
Idle measureProgram(const QString& path, const int* option, int seconds)
{
    QTemporaryDir lockDir;
    Program program(lockDir.path(), path, {});
    if (!program.waitForMainWindow())
        return {};
    if (option)
        program.click(option[0], option[1]);
    movePointer(700, 700);  // off the windows: no hover effects
    return measureIdle(program.pid(), seconds);
}

struct Hold {
    double p50 = 0, p99 = 0, max = 0;
    int missed = 0;
};

Hold measureLockHold(int moves)
{
    QTemporaryDir lockDir;
    Program program(lockDir.path());
    Display* display = XOpenDisplay(nullptr);
    if (!program.waitForMainWindow() || !display)
        return {};
    const Window root = DefaultRootWindow(display);
    auto cursorAt = [&](int x, int y) {
        Window r, c;
        int rx, ry, wx, wy;
        unsigned int mask;
        XQueryPointer(display, root, &r, &c, &rx, &ry, &wx, &wy, &mask);
        return rx == x && ry == y;
    };
    program.typeInto(116, 123, "300");
    program.typeInto(180, 123, "400");
    program.click(156, 160);
    QElapsedTimer wait;
    wait.start();
    while (!cursorAt(300, 400) && wait.elapsed() < 5000)
        QThread::msleep(5);

    std::mt19937 random(7);
    std::vector<double> backMs;
    Hold hold;
    for (int i = 0; i < moves; ++i) {
        QThread::usleep(std::uniform_int_distribution<int>(0, 60000)(random));  // any phase of the lock tick
        XWarpPointer(display, None, root, 0, 0, 0, 0, 900, 700 - i % 5);
        XSync(display, False);
        QElapsedTimer clock;
        clock.start();
        while (!cursorAt(300, 400) && clock.elapsed() < 1000)
            QThread::usleep(200);
        if (clock.elapsed() >= 1000)
            ++hold.missed;
        else
            backMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    XCloseDisplay(display);
    if (backMs.empty())
        return hold;
    std::sort(backMs.begin(), backMs.end());
    auto pct = [&](double q) { return backMs[std::min(backMs.size() - 1, size_t(q * (backMs.size() - 1) + 0.5))]; };
    hold.p50 = pct(0.5);
    hold.p99 = pct(0.99);
    hold.max = backMs.back();
    return hold;
}

// A thread's own CPU time, in nanoseconds, from the scheduler's account.
double threadCpuNs()
{
    QFile stat("/proc/thread-self/schedstat");
    return stat.open(QIODevice::ReadOnly) ? stat.readAll().split(' ').value(0).toDouble() : 0;
}

// The share of a core that a thread takes when it wakes every 100 ms on the monotonic clock,
// reading /proc/meminfo at each wake or not.
double wakeFloorPercent(int seconds, bool readMeminfo)
{
    double percent = 0;
    std::thread([&] {
        const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        timespec due{};
        clock_gettime(CLOCK_MONOTONIC, &due);
        const double before = threadCpuNs();
        for (int wake = 0; wake < seconds * 10; ++wake) {
            due.tv_nsec += 100'000'000;
            if (due.tv_nsec >= 1'000'000'000) {
                due.tv_nsec -= 1'000'000'000;
                ++due.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
            if (readMeminfo && fd >= 0 && ::pread(fd, buffer, sizeof buffer, 0) < 0)
                break;
        }
        percent = 100.0 * (threadCpuNs() - before) / (seconds * 1e9);
        if (fd >= 0)
            ::close(fd);
    }).join();
    return percent;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    std::printf("idle cost, %d s per presentation; CPU of one core, CPU per 50 ms position tick, RSS\n", seconds);
    std::printf("%-34s %9s   %10s   %10s   %s\n", "", "cpu", "per tick", "rss", "rss / peer");
    const Idle peer = measurePeer(seconds);
    print("bare Qt window with one label", peer, peer.rss);
    QStringList builds{QCoreApplication::applicationDirPath() + "/zorvikpelvano"};
    for (int i = 2; i < argc; ++i)
        builds << QString::fromLocal8Bit(argv[i]);
    const std::pair<const char*, const int*> presentations[] = {
        {"main window", nullptr}, {"in the tray", TrayBox}, {"floating box shown", FloatingBoxBox}};
    for (const auto& [name, option] : presentations) {
        for (int b = 0; b < builds.size(); ++b) {
            const QString row = QString("zorvikpelvano%1, %2").arg(b ? QString(" #%1").arg(b) : QString()).arg(name);
            print(row.toUtf8().constData(), measureProgram(builds[b], option, seconds), peer.rss);
        }
    }
    for (int b = 1; b < builds.size(); ++b)
        std::printf("#%d: %s\n", b, qPrintable(builds[b]));
    const double bare = wakeFloorPercent(seconds, false), reading = wakeFloorPercent(seconds, true);
    std::printf("\nthis machine's floor for a 100 ms tick: a thread that only wakes %.3f %%, "
                "reading /proc/meminfo at each wake %.3f %%\n", bare, reading);

    const int moves = 200;
    const Hold hold = measureLockHold(moves);
    std::printf("\ncursor lock hold, %d moves away: back after p50 %.1f ms, p99 %.1f ms, max %.1f ms (%d never back)\n",
                moves, hold.p50, hold.p99, hold.max, hold.missed);
    return 0;
}
