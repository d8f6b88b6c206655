// Time of one RedrawButton of a 65 x 41 button with the main window's settings, as style 2
// (the fall-back face) and style 13 (the visual style's push button), beside a QPushButton
// of the same size rendered into an image.
//
//   bench_button [repetitions]      (default 20000; runs offscreen)
#include "lumobutton.h"
#include "mainwindowbag.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleFactory>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Mean microseconds per call over n calls, after a warm-up.
double microsecondsPerCall(int n, const std::function<void()>& call)
{
    for (int i = 0; i < 200; ++i)
        call();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        call();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / n;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;

    QWidget window;
    window.resize(300, 100);
    auto* themed = new lumobutton(&window);
    themed->setGeometry(10, 10, 65, 41);
    themed->loadProperties(mainWindowBag("开始点击"));
    qputenv("ZP_NO_VISUAL_STYLE", "1");
    auto* rounded = new lumobutton(&window);
    rounded->setGeometry(80, 10, 65, 41);
    rounded->loadProperties(mainWindowBag("开始点击"));
    qunsetenv("ZP_NO_VISUAL_STYLE");
    auto* peer = new QPushButton("开始点击", &window);
    peer->setGeometry(150, 10, 65, 41);
    window.show();
    QImage peerImage(65, 41, QImage::Format_RGB32);

    std::printf("RedrawButton, 65 x 41, %d repetitions (goal: well under 200 us)\n", n);
    std::printf("  style 2 (rounded, scheme Blue): %8.2f us\n",
                microsecondsPerCall(n, [&] { rounded->RedrawButton(); }));
    std::printf("  style 13 (Qt style push button): %8.2f us\n",
                microsecondsPerCall(n, [&] { themed->RedrawButton(); }));
    std::printf("  peer: QPushButton::render       %8.2f us\n",
                microsecondsPerCall(n, [&] { peer->render(&peerImage); }));
    return themed->ButtonStyle() == 13 && rounded->ButtonStyle() == 2 ? 0 : 1;
}
