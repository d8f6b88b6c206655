// gifrender FILE OUTDIR: loads FILE into the GIF control offscreen and writes every composed
// frame as the control draws it at its natural size, without background fill, as
// OUTDIR/frame-K.png (RGBA, clear where nothing is drawn; K from 1). Prints the frame count,
// extent and loop count, then one line per frame with its delay in milliseconds.
// Exit codes: 0 done, 1 unreadable or no usable GIF, 2 usage.
#include "ucanigif.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>

namespace {

QImage renderFrame(ucAniGIF& control)
{
    QImage image(control.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    control.RenderCurrentFrame(painter);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: gifrender FILE OUTDIR\n");
        return 2;
    }
    ucAniGIF control;
    control.loadProperties(PropertyBag{});
    control.setStretch(4);         // the image's own size
    control.setDelayAnimation(0);  // every frame decoded by the load
    control.resize(1, 1);
    if (!control.LoadAnimatedGIF_File(args[1])) {
        std::fprintf(stderr, "gifrender: no usable GIF in %s\n", qPrintable(args[1]));
        return 1;
    }
    if (!QDir().mkpath(args[2])) {
        std::fprintf(stderr, "gifrender: cannot make %s\n", qPrintable(args[2]));
        return 1;
    }
    control.setAction(0);  // stopped on frame 1
    const int frames = control.FrameCount();
    std::printf("frames %d extent %d %d loops %d\n", frames, control.width(), control.height(), control.Loops());
    for (int k = 1; k <= frames; ++k) {
        const QString path = QDir(args[2]).filePath(QString("frame-%1.png").arg(k));
        if (!renderFrame(control).save(path, "PNG")) {
            std::fprintf(stderr, "gifrender: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%d %d\n", k, control.FrameDelayMs(k));
        control.setAction(3);  // the next frame
    }
    return 0;
}
