// Click rate of the real program against xdotool on the same click target, with the X
// server's timestamps. Run it on an X display, e.g.
//   scripts/xsession run -- build/clickrate_bench [seconds-per-run] [--load] [--x11] [--interval MS]
//                                                [--threads] [--program PATH]...
// --load runs two busy loops at normal priority beside every row (a busy machine: a game);
// --x11 leaves out the Wayland paths; --interval measures that interval only (else 1, 10, 100);
// --threads adds the program's CPU per 1000 clicks thread by thread; each --program measures
// another build of the program in the same rounds (before and after a change, at one load).
#include "../busyloops.h"
#include "driver.h"
#include "wlroots_clickrate.h"
#include "portal_clickrate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
using namespace e2e;

namespace {

struct Figures {
    int clicks = 0;
    double perSecond = 0, p50 = 0, p99 = 0, max = 0, cpuPer1000 = 0, cpuPercent = 0;
};

Figures figuresOf(const std::vector<ClickTarget::Event>& events, double cpuMs, double wallMs)
{
    std::vector<unsigned long> presses;
    for (const auto& e : events)
        if (e.press)
            presses.push_back(e.time);
    Figures f;
    f.clicks = int(presses.size());
    if (presses.size() < 3)
        return f;
    std::vector<double> gaps;
    for (size_t i = 1; i < presses.size(); ++i)
        gaps.push_back(double(presses[i] - presses[i - 1]));
    const double span = double(presses.back() - presses.front());
    f.perSecond = span > 0 ? (presses.size() - 1) * 1000.0 / span : 0;
    std::sort(gaps.begin(), gaps.end());
    auto pct = [&](double q) { return gaps[std::min(gaps.size() - 1, size_t(q * (gaps.size() - 1) + 0.5))]; };
    f.p50 = pct(0.50);
    f.p99 = pct(0.99);
    f.max = gaps.back();
    f.cpuPer1000 = cpuMs * 1000.0 / f.clicks;
    f.cpuPercent = 100.0 * cpuMs / wallMs;
    return f;
}

double cpuMsOfStat(const QString& path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = f.value(11).toDouble() + f.value(12).toDouble();  // utime + stime
    return ticks * 1000.0 / sysconf(_SC_CLK_TCK);
}

double processCpuMs(qint64 pid)
{
    return cpuMsOfStat(QString("/proc/%1/stat").arg(pid));
}

// The time a thread ran, exact to the nanosecond (the scheduler's own sum; utime and stime
// are sampled at the clock's tick, which a thread waking a thousand times a second skews).
double runMsOfSchedstat(const QString& path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e6;
}

// Each thread's CPU at one moment, by thread id, with its name (the interface thread as "main").
struct ThreadTime {
    QString name;
    double ms = 0;
};
using ThreadTimes = std::map<QString, ThreadTime>;

ThreadTimes threadTimes(qint64 pid)
{
    ThreadTimes times;
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + "/" + tid + "/comm");
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = tid == QString::number(pid) ? QString("main") : QString::fromUtf8(comm.readAll()).trimmed();
        times[tid] = {name, runMsOfSchedstat(tasks + "/" + tid + "/schedstat")};
    }
    return times;
}

// Threads of one name summed.
std::map<QString, double> byName(const ThreadTimes& times)
{
    std::map<QString, double> sums;
    for (const auto& [tid, time] : times)
        sums[time.name] += time.ms;
    return sums;
}

// The process's CPU between two moments, exact: its threads' own sums, while the same threads
// lived through the run (utime and stime count whole clock ticks, a tenth of the program's CPU
// in a 10 s run at 100 ms); nothing when a thread came or went, whose time the sums would miss.
std::optional<double> exactCpuMs(const ThreadTimes& before, const ThreadTimes& after)
{
    if (before.empty() || before.size() != after.size())
        return std::nullopt;
    double spent = 0;
    for (auto was = before.begin(), now = after.begin(); was != before.end(); ++was, ++now) {
        if (was->first != now->first)
            return std::nullopt;
        spent += now->second.ms - was->second.ms;
    }
    return spent;
}

void printThreads(const std::map<QString, double>& before, const std::map<QString, double>& after, int clicks)
{
    if (clicks <= 0)
        return;
    double all = 0;
    for (const auto& [name, ms] : after) {
        const auto was = before.find(name);
        const double spent = ms - (was == before.end() ? 0 : was->second);
        all += spent;
        if (spent * 1000.0 / clicks >= 0.05)
            std::printf("    thread %-16s %8.2f ms/1k\n", qPrintable(name), spent * 1000.0 / clicks);
    }
    std::printf("    threads together        %8.2f ms/1k\n", all * 1000.0 / clicks);
}

void print(const char* who, int intervalMs, const Figures& f)
{
    std::printf("%-13s %5d ms %7d %9.1f %6.1f%% %6.0f %6.0f %6.0f %10.1f %6.2f%%\n", who, intervalMs, f.clicks,
                f.perSecond, 100.0 * f.perSecond * intervalMs / 1000.0, f.p50, f.p99, f.max, f.cpuPer1000,
                f.cpuPercent);
}

// Reads the target's events as they come for so long: a pipe left full would hold the
// target, and with it the clicks' arrival, back.
void drainFor(ClickTarget& target, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        target.events();
}

Figures measureProgram(int intervalMs, int seconds, const QString& path, bool byThread)
{
    QTemporaryDir lockDir;
    Program program(lockDir.path(), path, QProcessEnvironment());
    if (!program.waitForMainWindow())
        return {};
    ClickTarget target(0, 0, 400, 400);
    program.typeInto(116, 195, QString::number(intervalMs));
    program.click(88, 300);
    movePointer(200, 200);
    QThread::msleep(500);  // settle
    target.clear();
    const ThreadTimes threads0 = threadTimes(program.pid());
    const double cpu0 = processCpuMs(program.pid());
    drainFor(target, seconds * 1000);
    const double cpu1 = processCpuMs(program.pid());
    const ThreadTimes threads1 = threadTimes(program.pid());
    const auto events = target.events();
    program.click(192, 300);
    const Figures figures = figuresOf(events, exactCpuMs(threads0, threads1).value_or(cpu1 - cpu0), seconds * 1000.0);
    if (byThread)
        printThreads(byName(threads0), byName(threads1), figures.clicks);
    return figures;
}

Figures measureXdotool(int intervalMs, int seconds)
{
    ClickTarget target(0, 0, 400, 400);
    movePointer(200, 200);
    QThread::msleep(200);
    target.clear();
    const std::string repeat = std::to_string(seconds * 1000 / intervalMs);
    const std::string delay = std::to_string(intervalMs);
    const char* argv[] = {"xdotool", "click", "--repeat", repeat.c_str(), "--delay", delay.c_str(), "1", nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return {};
    int status;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0)
        target.events();  // read as they come: a full pipe would hold the target back
    const double cpuMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
                         usage.ru_stime.tv_usec / 1e3;
    QThread::msleep(200);
    const auto events = target.events();
    Figures f = figuresOf(events, cpuMs, 0);
    // xdotool runs only for its clicks: its share of a core is over its own run time.
    const double span = f.perSecond > 0 ? (f.clicks - 1) * 1000.0 / f.perSecond : 0;
    f.cpuPercent = span > 0 ? 100.0 * cpuMs / span : 0;
    return f;
}

void printRow(const char* who, int intervalMs, const std::vector<ClickTarget::Event>& events, double cpuMs, double wallMs)
{
    print(who, intervalMs, figuresOf(events, cpuMs, wallMs));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && std::string(argv[1]) == onSwayFlag)
        return measureOnSway(atoi(argv[2]), printRow, processCpuMs);
    if (isPortalOnKdeRun(argc, argv))
        return portalOnKdeRun(argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    bool load = false, x11Only = false, byThread = false;
    std::vector<int> intervals{1, 10, 100};
    QStringList others;
    for (int i = 2; i < argc; ++i) {
        load |= std::strcmp(argv[i], "--load") == 0;
        x11Only |= std::strcmp(argv[i], "--x11") == 0;
        byThread |= std::strcmp(argv[i], "--threads") == 0;
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            others << QString::fromLocal8Bit(argv[++i]);
        if (std::strcmp(argv[i], "--interval") == 0 && i + 1 < argc)
            intervals = {std::clamp(atoi(argv[++i]), 1, 5000)};
    }
    std::printf("click rate, %d s per run%s; gaps between presses from X server timestamps (ms)\n", seconds,
                load ? ", two busy loops at normal priority beside each run" : "");
    std::printf("%-13s %8s %7s %9s %7s %6s %6s %6s %10s %7s\n", "clicker", "interval", "clicks", "clicks/s",
                "of rate", "p50", "p99", "max", "cpu ms/1k", "cpu");
    for (int interval : intervals) {
        {
            std::unique_ptr<BusyLoops> busy(load ? new BusyLoops(2) : nullptr);
            print("zorvikpelvano", interval, measureProgram(interval, seconds, programPath(), byThread));
            for (const QString& other : others) {
                std::printf("  %s\n", qPrintable(other));
                print("  other build", interval, measureProgram(interval, seconds, other, byThread));
            }
            print("xdotool", interval, measureXdotool(interval, seconds));
        }
        if (x11Only)
            continue;
        const PortalRun portal = measurePortalOnKde(interval, seconds);
        print("portal/kwin", interval, figuresOf(portal.presses, portal.programCpuMs, portal.wallMs));
        print("  kde desktop", interval, figuresOf(portal.presses, portal.desktopCpuMs, portal.wallMs));
        const PortalRun gnome = measureMutter(interval, seconds);
        print("mutter", interval, figuresOf(gnome.presses, gnome.programCpuMs, gnome.wallMs));
        print("  mutter itself", interval, figuresOf(gnome.presses, gnome.desktopCpuMs, gnome.wallMs));
    }
    if (!x11Only)
        runOnSway(argv[0], seconds);
    return 0;
}
