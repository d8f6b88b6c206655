#pragma once
// A holding window with buttons on it, loaded from the main window's stored settings, and a
// log of the events they raise.

#include "lumobutton.h"
#include "mainwindowbag.h"
#include "syscolors.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Style 13 falls back to style 2 while this lives (for buttons created meanwhile).
struct NoVisualStyle {
    NoVisualStyle() { qputenv("ZP_NO_VISUAL_STYLE", "1"); }
    ~NoVisualStyle() { qunsetenv("ZP_NO_VISUAL_STYLE"); }
};

class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
    }

    // A button on the window (or in `container`), loaded from `bag` and shown.
    lumobutton* addButton(const PropertyBag& bag, QRect geometry = {10, 10, 65, 41}, QWidget* container = nullptr)
    {
        auto* b = new lumobutton(container ? container : window.get());
        b->setGeometry(geometry);
        b->loadProperties(bag);
        window->show();
        b->show();
        return b;
    }

    lumobutton* addButton(QRect geometry = {10, 10, 65, 41})
    {
        return addButton(mainWindowBag("开始点击"), geometry);
    }

    void record(lumobutton* b)
    {
        QObject::connect(b, &lumobutton::Click, [this] { log.push_back("Click"); });
        QObject::connect(b, &lumobutton::DblClick, [this] { log.push_back("DblClick"); });
        QObject::connect(b, &lumobutton::MouseEnter, [this] { log.push_back("MouseEnter"); });
        QObject::connect(b, &lumobutton::MouseLeave, [this] { log.push_back("MouseLeave"); });
        QObject::connect(b, &lumobutton::MouseDown, [this](int& button, int&, float&, float&) {
            log.push_back("MouseDown" + std::to_string(button));
        });
        QObject::connect(b, &lumobutton::MouseUp, [this](int& button, int&, float&, float&) {
            log.push_back("MouseUp" + std::to_string(button));
        });
        QObject::connect(b, &lumobutton::KeyDown, [this](int& key, int&) { log.push_back("KeyDown" + std::to_string(key)); });
        QObject::connect(b, &lumobutton::KeyUp, [this](int& key, int&) { log.push_back("KeyUp" + std::to_string(key)); });
        QObject::connect(b, &lumobutton::KeyPress, [this](int& ascii) { log.push_back("KeyPress" + std::to_string(ascii)); });
    }

    static void moveMouse(lumobutton* b, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
    {
        QMouseEvent e(QEvent::MouseMove, pos, b->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(b, &e);
    }

    static void sendLeave(lumobutton* b)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(b, &e);
    }

    void sendToWindow(QEvent::Type type)
    {
        QEvent e(type);
        QCoreApplication::sendEvent(window.get(), &e);
    }

    std::unique_ptr<QWidget> window;
    std::vector<std::string> log;
};

// Pixel as RGB (red in the low byte).
inline quint32 pixelAt(const lumobutton* b, int x, int y)
{
    return ButtonDrawing::fromPixel(b->surface().pixel(x, y));
}
