// The portal backend: offered where the desktop portal has both halves of a remote-desktop
// session, a pointer and a screen cast.
#include "../factories.h"
#include "portalsession.h"
#include "remotedesktopinput.h"

#include <QDBusConnection>

std::unique_ptr<InputBackend> openPortalInput(QString* why)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *why = QStringLiteral("no D-Bus session bus, so no desktop portal");
        return nullptr;
    }
    const uint remoteDesktopVersion =
        PortalSession::interfaceVersion(bus, QStringLiteral("org.freedesktop.portal.RemoteDesktop"));
    if (remoteDesktopVersion == 0 ||
        PortalSession::interfaceVersion(bus, QStringLiteral("org.freedesktop.portal.ScreenCast")) == 0) {
        *why = QStringLiteral("the desktop portal offers no remote desktop with screen cast");
        return nullptr;
    }
    if (!PortalSession::offersPointer(bus)) {
        *why = QStringLiteral("the desktop portal's remote desktop has no pointer");
        return nullptr;
    }
    return std::make_unique<RemoteDesktopInput>(std::make_unique<PortalSession>(remoteDesktopVersion));
}
