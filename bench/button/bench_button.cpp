// Time of one RedrawButton of a 65 x 41 button with the main window's settings, as style 2
// (the fall-back face) and style 13 (the visual style's push button), then of every other
// style in its normal and hot looks, and of a 32 x 32 picture blended at opacity 200 with
// the brighten effect; beside a QPushButton of the same size rendered into an image.
//
//   bench_button [repetitions]      (default 20000; runs offscreen)
#include "lumobutton.h"
#include "mainwindowbag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Microseconds per call: the best mean of five rounds of n / 5 calls after a warm-up, so
// that other work on a loaded machine does not count.
double microsecondsPerCall(int n, const std::function<void()>& call)
{
    for (int i = 0; i < 200; ++i)
        call();
    const int perRound = std::max(1, n / 5);
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perRound; ++i)
            call();
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / perRound);
    }
    return best;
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
    const double peerTime = microsecondsPerCall(n, [&] { peer->render(&peerImage); });
    std::printf("  peer: QPushButton::render       %8.2f us\n", peerTime);

    // Every other style, at rest and hot (goal: each at most the peer's time).
    auto* styled = new lumobutton(&window);
    styled->setGeometry(10, 55, 65, 41);
    styled->loadProperties(mainWindowBag("开始点击"));
    const QPoint centre(32, 20);
    QMouseEvent hover(QEvent::MouseMove, centre, styled->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QEvent leave(QEvent::Leave);
    std::printf("RedrawButton per style, 65 x 41 (goal: <= 1.0x the peer)\n");
    for (int style = 0; style <= 12; ++style) {
        if (style == lumobutton::Rounded)
            continue;
        styled->setButtonStyle(style);
        QCoreApplication::sendEvent(styled, &leave);
        const double normal = microsecondsPerCall(n, [&] { styled->RedrawButton(); });
        QCoreApplication::sendEvent(styled, &hover);
        const double hot = microsecondsPerCall(n, [&] { styled->RedrawButton(); });
        std::printf("  style %2d: normal %8.2f us (%.2fx)   hot %8.2f us (%.2fx)\n", style, normal, normal / peerTime,
                    hot, hot / peerTime);
    }

    // A 32 x 32 picture with alpha at opacity 200, brightened: the blend alone, and the
    // whole redraw of a hot style-2 button showing it.
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgba(x * 8, y * 8, 128, (x + y) * 4));
    QImage face(65, 41, QImage::Format_RGB32);
    face.fill(qRgb(236, 235, 231));
    const ButtonPictures::PictureTables tables;
    ButtonPictures::PictureBlend blend;
    blend.opacity = 200;
    blend.effect = tables.BrightenTable.data();
    std::printf("Picture, 32 x 32 with alpha, opacity 200, brighten (goal: blend <= 15 us)\n");
    std::printf("  blend (DrawAlphaPicture):       %8.2f us\n",
                microsecondsPerCall(n, [&] { ButtonPictures::DrawAlphaPicture(face, {16, 4}, picture, blend); }));
    styled->setButtonStyle(lumobutton::Rounded);
    styled->setPictureNormal(QPixmap::fromImage(picture));
    styled->setPictureOpacityOnOver(200);
    styled->setPictureEffectOnOver(lumobutton::Brighten);
    QCoreApplication::sendEvent(styled, &hover);
    std::printf("  RedrawButton, style 2 hot:      %8.2f us\n", microsecondsPerCall(n, [&] { styled->RedrawButton(); }));
    return themed->ButtonStyle() == 13 && rounded->ButtonStyle() == 2 ? 0 : 1;
}
