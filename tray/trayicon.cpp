#include "trayicon.h"

#include <QSystemTrayIcon>

namespace {

class DesktopTrayIcon : public TrayIcon {
public:
    DesktopTrayIcon()
    {
        connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                emit doubleClicked();
            else if (reason == QSystemTrayIcon::Context)
                emit rightClicked();
        });
    }
    void setPicture(const QIcon& picture) override { icon_.setIcon(picture); }
    void setToolTip(const QString& tip) override { icon_.setToolTip(tip); }
    void setShown(bool shown) override { icon_.setVisible(shown); }
    void showInfoBalloon(const QString& title, const QString& text, int timeoutMs) override
    {
        icon_.showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
    }
    // On X11 the answer is kept by Qt until the host's window is destroyed: asking again
    // costs no round trip to the display.
    bool hostAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

private:
    QSystemTrayIcon icon_;
};

TrayIconFactory& factorySlot()
{
    static TrayIconFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<TrayIcon> newTrayIcon()
{
    if (factorySlot())
        return factorySlot()();
    return std::make_unique<DesktopTrayIcon>();
}

void setTrayIconFactory(TrayIconFactory factory)
{
    factorySlot() = std::move(factory);
}
