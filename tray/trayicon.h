#pragma once
// One icon in the desktop's notification area. The real one is a QSystemTrayIcon, which
// speaks to XEmbed hosts (trayer, most panels) and to StatusNotifier hosts; unit tests put
// a recording one in its place.

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TrayIcon : public QObject {
    Q_OBJECT
public:
    virtual void setPicture(const QIcon& picture) = 0;
    virtual void setToolTip(const QString& tip) = 0;
    // Adds the icon to the notification area (true) or takes it away (false).
    virtual void setShown(bool shown) = 0;
    // A balloon with the information symbol beside the icon.
    virtual void showInfoBalloon(const QString& title, const QString& text, int timeoutMs) = 0;
    // Whether the desktop has a notification area to show the icon in now.
    virtual bool hostAvailable() const = 0;

signals:
    void doubleClicked();
    // The hosts report a right click as one event; it stands for the button's release.
    void rightClicked();
};

using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>()>;

// A new icon, not yet shown.
std::unique_ptr<TrayIcon> newTrayIcon();
// Tests replace the desktop's icons; an empty function restores them.
void setTrayIconFactory(TrayIconFactory factory);
