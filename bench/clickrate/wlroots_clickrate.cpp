#include "wlroots_clickrate.h"

#include "pressprinterclient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace e2e;

namespace {

void run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
}

// Keeps reading the client while the time passes: a client that stops reading is cut off by
// the compositor.
void readFor(PressPrinterClient& target, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        target.lines();
}

}  // namespace

int measureOnSway(int seconds, const ClickRow& row, const CpuMsOf& cpuMsOf)
{
    PressPrinterClient target;
    QTemporaryDir lockDir;
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("WAYLAND_DISPLAY", qEnvironmentVariable("XDG_RUNTIME_DIR") + "/" + qEnvironmentVariable("WAYLAND_DISPLAY"));
    Program program(lockDir.path(), programPath(), env);
    if (!target.ready() || !program.waitForMainWindow())
        return 1;
    run("swaymsg", {"seat", "-", "cursor", "set", "640", "400"});
    for (int interval : {1, 10, 100}) {
        run(programPath(), {"--start", "--interval", QString::number(interval)});
        readFor(target, 500);  // settle
        target.clear();
        const double cpu0 = cpuMsOf(program.pid());
        readFor(target, seconds * 1000);
        const double cpu1 = cpuMsOf(program.pid());
        std::vector<ClickTarget::Event> events;
        for (const auto& line : target.lines())
            if (line.kind == 'P' || line.kind == 'R')
                events.push_back({line.kind == 'P', line.time});
        row("wlroots/sway", interval, events, cpu1 - cpu0, seconds * 1000.0);
        run(programPath(), {"--stop"});
    }
    return 0;
}

void runOnSway(const char* self, int seconds)
{
    std::fflush(stdout);
    QProcess sway;
    sway.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    sway.start(ZP_SOURCE_DIR "/scripts/wlsession",
               {"sway", "run", "--", self, onSwayFlag, QString::number(seconds)});
    sway.waitForFinished(-1);
    if (sway.exitCode() != 0)
        std::printf("wlroots/sway: not measured (the headless sway session ended with %d)\n", sway.exitCode());
}
