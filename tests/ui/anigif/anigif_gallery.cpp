// The feedback form's banner and a few variants of it playing side by side in one window, for a
// look by eye: anigif_gallery [OUT.png] waits until each has played a few frames, saves a
// screenshot of the window (default build/anigif_gallery.png) and, with --stay, keeps playing.
#include "ucanigif.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFile file(BANNER_GIF);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray banner = file.readAll();

    QWidget window;
    window.setWindowTitle("ucAniGIF");
    window.setStyleSheet("background: #e8e8e0");
    auto* layout = new QVBoxLayout(&window);
    struct Variant {
        const char* caption;
        int stretch;
        int mirrored;
        QSize size;
    } const variants[] = {{"Stretch 1, 146 x 33 (feedback form)", 1, 0, {146, 33}},
                          {"Stretch 2, 292 x 50", 2, 0, {292, 50}},
                          {"Mirrored 1", 1, 1, {146, 33}},
                          {"Mirrored 2, Stretch 1 at 292 x 66", 1, 2, {292, 66}}};
    std::vector<ucAniGIF*> controls;
    for (const Variant& v : variants) {
        layout->addWidget(new QLabel(v.caption));
        auto* gif = new ucAniGIF;
        PropertyBag bag;
        bag.WriteProperty("GIF", banner);
        bag.WriteProperty("Stretch", v.stretch, 1);
        bag.WriteProperty("Mirror", v.mirrored, 0);
        gif->setFixedSize(v.size);
        gif->loadProperties(bag);
        layout->addWidget(gif);
        controls.push_back(gif);
    }
    window.resize(320, 300);
    window.show();
    const QString out = argc > 1 && QString(argv[1]) != "--stay" ? argv[1] : "anigif_gallery.png";
    const bool stay = app.arguments().contains("--stay");
    // Saves once the banner has moved on a few frames.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (controls.front()->CurrentFrame() < 6)
            return;
        poll.stop();
        window.grab().save(out);
        if (!stay)
            app.quit();
    });
    poll.start(20);
    return app.exec();
}
