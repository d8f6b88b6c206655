#pragma once
// For checks of controls the X server draws: the screen's pixels where a widget is, paint
// events counted, and a window that covers others.
#include "serverpictures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <memory>

// The root window's pixels: what the screen shows, whichever window shows it.
inline std::unique_ptr<ServerPictures> screenPictures()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return nullptr;
    return ServerPictures::forWindow(xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root);
}

inline QImage onScreen(ServerPictures& screen, const QWidget* widget)
{
    return screen.windowPixels(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

class PaintCount : public QObject {
public:
    explicit PaintCount(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// A red window over `area`, above the others, shown.
inline std::unique_ptr<QWidget> redCover(const QRect& area)
{
    auto cover = std::make_unique<QWidget>();
    cover->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover->setGeometry(area);
    QPalette red = cover->palette();
    red.setColor(QPalette::Window, Qt::red);
    cover->setPalette(red);
    cover->show();
    return cover;
}
