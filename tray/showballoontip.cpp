#include "showballoontip.h"

#include "trayicon.h"

#include <QHash>
#include <QWidget>

namespace {

constexpr int BalloonTimeoutMs = 12000;

// The icons added so far, one per window; a window that goes takes its icon with it.
QHash<QWidget*, TrayIcon*>& balloonIcons()
{
    static QHash<QWidget*, TrayIcon*> icons;
    return icons;
}

}  // namespace

void ShowBalloonTip(QWidget* window, const QString& text, const QString& title, const QString& tooltip)
{
    if (!window || balloonIcons().contains(window))
        return;
    TrayIcon* icon = newTrayIcon().release();
    icon->setParent(window);
    balloonIcons().insert(window, icon);
    QObject::connect(window, &QObject::destroyed, [window] { balloonIcons().remove(window); });
    icon->setPicture(window->windowIcon());
    icon->setToolTip(tooltip);
    icon->setShown(true);
    icon->showInfoBalloon(title, text, BalloonTimeoutMs);
}
