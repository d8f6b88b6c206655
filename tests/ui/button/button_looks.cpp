// Look book of the styled button: saves a PNG of every look (normal, hot, pressed, disabled,
// default, focused, checked) of every style in every colour scheme (the themed style once,
// as the visual style draws it), plus one sheet with all of them enlarged twice.
//
//   button_looks [output folder]     (default: button-looks next to the executable)
//   button_looks --demo              a window with the main window's three buttons; each
//                                    click prints "Click <caption>", and the start button
//                                    disables itself as starting the clicks does; above
//                                    them a button with a balloon tooltip and one with a
//                                    drop-down menu
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (the demo needs a display).
#include "lumobutton.h"
#include "mainwindowbag.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <cstdio>

namespace {

const char* const lookNames[] = {"normal", "hot", "pressed", "disabled", "default", "focused", "checked"};
constexpr int lookCount = 7;
const char* const schemeNames[] = {"blue", "olive", "silver", "custom"};
const char* const styleNames[] = {"Classic", "SoftEdge", "Rounded", "BlueGlass", "FlatHighlight", "OrangeGlow",
                                  "SilverBar", "SkyHover", "Gel", "ShadedRound", "Gloss", "FlatRaised",
                                  "FlatThin", "SystemTheme"};

// One look of one button kind; style 13 is drawn by the visual style, every other style
// without one (so style 13 never stands in for them).
QImage render(int style, int scheme, int look)
{
    if (style != lumobutton::SystemTheme)
        qputenv("ZP_NO_VISUAL_STYLE", "1");
    QWidget window;
    window.resize(100, 60);
    auto* b = new lumobutton(&window);
    b->setGeometry(10, 10, 65, 41);
    b->loadProperties(mainWindowBag("开始点击"));
    qunsetenv("ZP_NO_VISUAL_STYLE");
    window.show();
    if (style != lumobutton::SystemTheme) {
        b->setButtonStyle(style);
        if (scheme == lumobutton::Custom)
            b->setBackColor(0x00C8E0A0);  // RGB(160, 224, 200)
        else
            b->setColorScheme(scheme);
    }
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
    case 5: {
        // A click leaves the focus on the button; the dots show where the style draws them.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activate);
        b->setShowFocusRect(true);
        QTest::mouseClick(b, Qt::LeftButton, {}, centre);
        break;
    }
    case 6:
        b->setMode(lumobutton::CheckButton);
        b->setValue(true);
        break;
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

// A 16 x 16 picture: a soft-edged disc with alpha, or the same disc on the default mask
// colour without alpha.
QPixmap samplePicture(bool withAlpha)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(withAlpha ? QColor(0, 0, 0, 0) : QColor(224, 224, 224));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, withAlpha);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 120, 220));
    p.drawEllipse(1, 1, 14, 14);
    p.setBrush(QColor(250, 200, 40));
    p.drawRect(5, 5, 6, 6);
    p.end();
    return QPixmap::fromImage(withAlpha ? img : img.convertToFormat(QImage::Format_RGB32));
}

const char* const pictureLookNames[] = {"normal", "hot brighten", "pressed darken", "disabled faded",
                                        "disabled greyed", "shadow", "lifted on hover"};

// One look of a picture button (style 2, Blue, caption beside the picture).
QImage renderPicture(bool withAlpha, int look)
{
    qputenv("ZP_NO_VISUAL_STYLE", "1");
    QWidget window;
    window.resize(100, 60);
    auto* b = new lumobutton(&window);
    b->setGeometry(10, 10, 65, 41);
    b->loadProperties(mainWindowBag("开始"));
    qunsetenv("ZP_NO_VISUAL_STYLE");
    window.show();
    b->setPictureNormal(samplePicture(withAlpha));
    b->setPictureEffectOnOver(lumobutton::Brighten);
    b->setPictureEffectOnDown(lumobutton::Darken);
    const QPoint centre(32, 20);
    QMouseEvent move(QEvent::MouseMove, centre, b->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    switch (look) {
    case 1: QCoreApplication::sendEvent(b, &move); break;
    case 2: QTest::mousePress(b, Qt::LeftButton, {}, centre); break;
    case 3: b->setEnabled(false); break;
    case 4: b->setDisabledPictureMode(lumobutton::Greyed); b->setEnabled(false); break;
    case 5: b->setPictureShadow(true); break;
    case 6: b->setPicturePushOnHover(true); QCoreApplication::sendEvent(b, &move); break;
    default: break;
    }
    return b->surface().copy();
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

    // A button with a balloon tooltip, and one with a drop-down menu (its first item the
    // default, in bold); a chosen item prints "Menu <text>".
    auto* tipButton = new lumobutton(&window);
    tipButton->setGeometry(20, 20, 90, 30);
    tipButton->loadProperties(mainWindowBag("提示按钮"));
    tipButton->setToolTip("按下开始点击后，鼠标会在当前位置反复点击。");
    tipButton->setTooltipTitle("提示");
    tipButton->setToolTipIcon(lumobutton::InfoIcon);
    tipButton->setToolTipType(lumobutton::Balloon);
    auto* menuButton = new lumobutton(&window);
    menuButton->setGeometry(130, 20, 90, 30);
    menuButton->loadProperties(mainWindowBag("菜单"));
    menuButton->setDropDownSymbol(6);
    auto* menu = new QMenu(&window);
    QAction* defaultItem = menu->addAction("单击模式");
    menu->addAction("双击模式");
    QObject::connect(menu, &QMenu::triggered, [](QAction* item) {
        std::printf("Menu %s\n", qPrintable(item->text()));
        std::fflush(stdout);
    });
    menuButton->SetPopupMenu(menu, 0, 0, defaultItem);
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

    struct Kind { int style, scheme; QString name; };
    std::vector<Kind> kinds{{lumobutton::SystemTheme, 0, "style13"}};
    for (int style = 0; style < lumobutton::SystemTheme; ++style)
        for (int scheme = 0; scheme < 4; ++scheme)
            kinds.push_back({style, scheme, QString("style%1-%2").arg(style).arg(schemeNames[scheme])});
    constexpr int scale = 2, cellW = 65 * scale + 12, cellH = 41 * scale + 10, labelW = 170;
    const int pictureRowsTop = 30 + int(kinds.size()) * cellH + 30;
    QImage sheet(labelW + lookCount * cellW, pictureRowsTop + 2 * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    for (int look = 0; look < lookCount; ++look)
        p.drawText(labelW + look * cellW, 20, lookNames[look]);
    int row = 0;
    for (const Kind& kind : kinds) {
        const QString label = kind.style == lumobutton::SystemTheme
            ? QString("13 SystemTheme")
            : QString("%1 %2 %3").arg(kind.style).arg(styleNames[kind.style], schemeNames[kind.scheme]);
        p.drawText(5, 30 + row * cellH + 45, label);
        for (int look = 0; look < lookCount; ++look) {
            const QImage shot = render(kind.style, kind.scheme, look);
            shot.save(QString("%1/%2-%3.png").arg(folder, kind.name, lookNames[look]));
            p.drawImage(labelW + look * cellW, 30 + row * cellH, shot.scaled(shot.size() * scale));
        }
        ++row;
    }
    // Pictures and their effects.
    for (int look = 0; look < 7; ++look)
        p.drawText(labelW + look * cellW, pictureRowsTop - 8, pictureLookNames[look]);
    for (int alphaRow = 0; alphaRow < 2; ++alphaRow) {
        const bool withAlpha = alphaRow == 0;
        p.drawText(5, pictureRowsTop + alphaRow * cellH + 45, withAlpha ? "picture, alpha" : "picture, mask colour");
        for (int look = 0; look < 7; ++look) {
            const QImage shot = renderPicture(withAlpha, look);
            shot.save(QString("%1/picture-%2-%3.png").arg(folder, withAlpha ? "alpha" : "mask").arg(look));
            p.drawImage(labelW + look * cellW, pictureRowsTop + alphaRow * cellH, shot.scaled(shot.size() * scale));
        }
    }
    p.end();
    const QString sheetFile = folder + "/sheet.png";
    sheet.save(sheetFile);
    std::printf("%s\n", qPrintable(sheetFile));
    return 0;
}
