// Look book of the styled button: saves a PNG of every look (normal, hot, pressed, disabled,
// default/focused) of the themed style and of the rounded fall-back in each colour scheme,
// plus one sheet with all of them enlarged three times.
//
//   button_looks [output folder]     (default: button-looks next to the executable)
//   button_looks --demo              a window with the main window's three buttons; each
//                                    click prints "Click <caption>", and the start button
//                                    disables itself as starting the clicks does
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (the demo needs a display).
#include "lumobutton.h"
#include "mainwindowbag.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <cstdio>

namespace {

const char* const lookNames[] = {"normal", "hot", "pressed", "disabled", "default"};

// Renders one look of one button kind; scheme < 0 is the themed style.
QImage render(int scheme, int look)
{
    if (scheme >= 0)
        qputenv("ZP_NO_VISUAL_STYLE", "1");
    QWidget window;
    window.resize(100, 60);
    auto* b = new lumobutton(&window);
    b->setGeometry(10, 10, 65, 41);
    b->loadProperties(mainWindowBag("开始点击"));
    qunsetenv("ZP_NO_VISUAL_STYLE");
    window.show();
    if (scheme == lumobutton::Custom)
        b->setBackColor(0x00C8E0A0);  // RGB(160, 224, 200)
    else if (scheme >= 0)
        b->setColorScheme(scheme);
    const QPoint centre(32, 20);
    switch (look) {
    case 1: {
        QMouseEvent move(QEvent::MouseMove, centre, b->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(b, &move);
        break;
    }
    case 2: QTest::mousePress(b, Qt::LeftButton, {}, centre); break;
    case 3: b->setEnabled(false); break;
    case 4: {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activate);
        b->setAmbientDisplayAsDefault(true);
        break;
    }
    default: break;
    }
    QImage shot = b->surface().copy();
    // Outside the window shape the holding window shows through.
    if (!b->mask().isEmpty()) {
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!b->mask().contains(QPoint(x, y)))
                    shot.setPixel(x, y, window.palette().window().color().rgb());
    }
    return shot;
}

}  // namespace

int runDemo()
{
    QWidget window;
    window.setWindowTitle("lumobutton demo");
    window.resize(330, 360);
    struct Place { const char* caption; int left, top, width, height; };
    const Place places[] = {{"移到该坐标", 3360, 1680, 1095, 375},
                            {"开始点击", 840, 4200, 975, 615},
                            {"停止点击/解锁", 2400, 4200, 975, 615}};
    std::vector<lumobutton*> buttons;
    for (const Place& p : places) {
        auto* b = new lumobutton(&window);
        b->setGeometry(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
        b->loadProperties(mainWindowBag(QString::fromUtf8(p.caption)));
        QObject::connect(b, &lumobutton::Click, [b] {
            std::printf("Click %s\n", qPrintable(b->Caption()));
            std::fflush(stdout);
        });
        buttons.push_back(b);
    }
    QObject::connect(buttons[1], &lumobutton::Click, [&] { buttons[1]->setEnabled(false); });
    QObject::connect(buttons[2], &lumobutton::Click, [&] { buttons[1]->setEnabled(true); });
    window.show();
    return QApplication::exec();
}

int main(int argc, char** argv)
{
    const bool demo = argc > 1 && QByteArray(argv[1]) == "--demo";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !demo)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (demo)
        return runDemo();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : app.applicationDirPath() + "/button-looks";
    QDir().mkpath(folder);

    const struct { int scheme; const char* name; } kinds[] = {
        {-1, "style13"}, {0, "style2-blue"}, {1, "style2-olive"}, {2, "style2-silver"}, {3, "style2-custom"}};
    constexpr int scale = 3, cellW = 65 * scale + 20, cellH = 41 * scale + 30, labelW = 130;
    QImage sheet(labelW + 5 * cellW, 30 + 5 * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    for (int look = 0; look < 5; ++look)
        p.drawText(labelW + look * cellW, 20, lookNames[look]);
    int row = 0;
    for (const auto& kind : kinds) {
        p.drawText(5, 30 + row * cellH + 60, kind.name);
        for (int look = 0; look < 5; ++look) {
            const QImage shot = render(kind.scheme, look);
            const QString file = QString("%1/%2-%3.png").arg(folder, kind.name, lookNames[look]);
            shot.save(file);
            p.drawImage(labelW + look * cellW, 30 + row * cellH, shot.scaled(shot.size() * scale));
        }
        ++row;
    }
    p.end();
    const QString sheetFile = folder + "/sheet.png";
    sheet.save(sheetFile);
    std::printf("%s\n", qPrintable(sheetFile));
    return 0;
}
