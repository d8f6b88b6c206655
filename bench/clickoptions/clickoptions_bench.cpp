// How exactly the click options hold, by the X server's clock: the length of a 100 ms press,
// the length of a hold that a 2 s limit ends, and the spread of the intervals at T = 10 ms,
// R = 5 ms. Run it on an X display, e.g.
//   scripts/xsession run -- build/clickoptions_bench [jitter-clicks]
#include "driver.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

using namespace e2e;

namespace {

// The program's run with these options, until the target has heard nothing for quietMs.
std::vector<ClickTarget::Event> run(const QString& options, const QString& interval, int quietMs = 1000)
{
    QTemporaryDir lockDir;
    QProcessEnvironment extra;
    extra.insert("ZORVIKPELVANO_TEST_CLICK_OPTIONS", options);
    Program program(lockDir.path(), programPath(), extra);
    ClickTarget target(0, 0, 400, 400);
    if (!program.waitForMainWindow() || !target.ready()) {
        std::fprintf(stderr, "clickoptions_bench: %s\n", program.window() ? "no click target" : "no main window");
        return {};
    }
    program.typeInto(mainwindow::IntervalBox[0], mainwindow::IntervalBox[1], interval);
    program.click(mainwindow::StartButton[0], mainwindow::StartButton[1]);
    movePointer(200, 200);
    size_t seen = 0;
    do {
        seen = target.allButtons().size();
        QThread::msleep(quietMs);
    } while (target.allButtons().size() != seen);
    return target.allButtons();
}

std::vector<double> pressLengths(const std::vector<ClickTarget::Event>& events)
{
    std::vector<double> lengths;
    unsigned long down = 0;
    for (const auto& e : events) {
        if (e.press)
            down = e.time;
        else if (down)
            lengths.push_back(double(e.time - down));
    }
    return lengths;
}

void summary(const char* what, std::vector<double> v, double wanted)
{
    if (v.empty()) {
        std::printf("%-34s no events\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    std::printf("%-34s n=%-5zu wanted %6.0f  mean %8.2f  min %6.0f  max %6.0f ms\n", what, v.size(), wanted, mean,
                v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int jitterClicks = argc > 1 ? std::max(100, atoi(argv[1])) : 3000;
    std::printf("click options by the X server's clock (ms)\n");

    const auto events = run(QString("jitter=5;clicks=%1").arg(jitterClicks), "10");
    std::vector<double> gaps;
    unsigned long last = 0;
    for (const auto& e : events)
        if (e.press) {
            if (last)
                gaps.push_back(double(e.time - last));
            last = e.time;
        }
    summary("interval T 10, jitter R 5", gaps, 10);
    summary("press 100 ms (interval 300)", pressLengths(run("press=100;clicks=30", "300")), 100);
    summary("hold ended by a 2 s limit", pressLengths(run("kind=hold;seconds=2;points=200:200", "10", 2500)), 2000);
    std::map<int, int> histogram;
    for (double g : gaps)
        ++histogram[int(g)];
    const int most = histogram.empty() ? 1 : std::max_element(histogram.begin(), histogram.end(), [](auto& a, auto& b) {
        return a.second < b.second;
    })->second;
    for (const auto& [ms, count] : histogram)
        std::printf("  %3d ms %6d %s\n", ms, count, std::string(size_t(50.0 * count / most), '#').c_str());
    return 0;
}
