// Command-line round trip: from starting `zorvikpelvano --start --interval 1` to the first
// press it causes on a click target, by the X server's clock; beside it the same call made
// by dbus-send (a minimal C client of the bus), and `xdotool click 1` from its start to its
// press. The CPU time of each command is its own, and so stays put when the machine is busy. Run it on an X display with a session bus, e.g.
//   scripts/xsession run -- dbus-run-session -- build/remote_bench [runs]
#include "driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sys/resource.h>

using namespace e2e;

namespace {

// The X server stamps its events in milliseconds of the monotonic clock, cut to 32 bits.
uint32_t monotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Waits until the target has had no event for a while, then forgets what it saw.
void settle(ClickTarget& target)
{
    QElapsedTimer clock;
    clock.start();
    size_t seen = target.events().size();
    for (int quiet = 0; quiet < 3 && clock.elapsed() < 10000;) {
        QThread::msleep(50);
        const size_t now = target.events().size();
        quiet = now == seen ? quiet + 1 : 0;
        seen = now;
    }
    target.clear();
}

std::optional<uint32_t> firstPress(ClickTarget& target)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        for (const auto& e : target.events())
            if (e.press)
                return uint32_t(e.time);
    }
    return std::nullopt;
}

struct Sample {
    double toPress;  // process start to the first press, ms (X server clock)
    double toExit;   // process start to its exit, ms
    double cpu;      // the command's user and system time, ms
};

double childrenCpuMs()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](timeval t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Starts the command and times it; unless pressing is false, the action must end in a press
// on the target.
std::optional<Sample> timeCommand(ClickTarget& target, const QString& program, const QStringList& args,
                                  bool pressing = true)
{
    settle(target);
    QProcess p;
    QElapsedTimer wall;
    const double cpuBefore = childrenCpuMs();
    const uint32_t t0 = monotonicMs();
    wall.start();
    p.start(program, args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return std::nullopt;
    const double toExit = wall.nsecsElapsed() / 1e6;
    const double cpu = childrenCpuMs() - cpuBefore;
    if (!pressing)
        return Sample{0, toExit, cpu};
    const auto press = firstPress(target);
    if (!press)
        return std::nullopt;
    return Sample{double(int32_t(*press - t0)), toExit, cpu};
}

void stopProgram()
{
    QProcess p;
    p.start(programPath(), {"--stop"});
    p.waitForFinished(10000);
}

void print(const char* who, std::vector<Sample> samples)
{
    if (samples.empty()) {
        std::printf("| %s | no samples |\n", who);
        return;
    }
    auto pct = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * (v.size() - 1) + 0.5))];
    };
    const bool pressed = samples.front().toPress > 0;
    std::vector<double> press, exit, cpu;
    for (const Sample& s : samples)
        press.push_back(s.toPress), exit.push_back(s.toExit), cpu.push_back(s.cpu);
    const QString toPress = pressed ? QString::asprintf("%.0f / %.0f / %.0f / %.0f", pct(press, 0.5), pct(press, 0.9),
                                                       pct(press, 0.99), pct(press, 1.0))
                                    : QString("none");
    std::printf("| %s | %zu | %s | %.0f / %.0f | %.0f |\n", who, samples.size(), qPrintable(toPress), pct(exit, 0.5),
                pct(exit, 0.99), pct(cpu, 0.5));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    QTemporaryDir lockDir;
    Program program(lockDir.path());
    if (!program.waitForMainWindow()) {
        std::fprintf(stderr, "remote_bench: the program did not start\n");
        return 1;
    }
    ClickTarget target(0, 0, 400, 400);
    if (!target.ready()) {
        std::fprintf(stderr, "remote_bench: the click target did not start\n");
        return 1;
    }
    movePointer(200, 200);

    const QStringList dbusSend = {"--session", "--print-reply", "--dest=io.github.zorvikpelvano.ZorvikPelvano",
                                  "/io/github/zorvikpelvano/ZorvikPelvano",
                                  "io.github.zorvikpelvano.ZorvikPelvano.StartClicking", "string:1"};
    std::vector<Sample> ours, loading, cClient, xdo;
    for (int i = 0; i < runs; ++i) {
        stopProgram();
        if (auto s = timeCommand(target, programPath(), {"--start", "--interval", "1"}))
            ours.push_back(*s);
        stopProgram();
        if (auto s = timeCommand(target, programPath(), {"--version"}, false))
            loading.push_back(*s);
        stopProgram();
        if (auto s = timeCommand(target, "dbus-send", dbusSend))
            cClient.push_back(*s);
        stopProgram();
        if (auto s = timeCommand(target, "xdotool", {"click", "1"}))
            xdo.push_back(*s);
    }
    stopProgram();
    std::printf("| command | runs | start to first press p50 / p90 / p99 / max (ms) | start to exit p50 / p99 (ms) "
                "| CPU p50 (ms) |\n");
    std::printf("|---|---|---|---|---|\n");
    print("zorvikpelvano --start --interval 1", ours);
    print("dbus-send, the same call", cClient);
    print("zorvikpelvano --version (no bus, no press)", loading);
    print("xdotool click 1", xdo);
    return 0;
}
