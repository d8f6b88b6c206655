// The GNOME backend: GNOME's own remote-desktop service, where it is on the session bus.
#include "../factories.h"
#include "muttersession.h"
#include "remotedesktopinput.h"

std::unique_ptr<InputBackend> openMutterInput(QString* why)
{
    if (!MutterSession::serviceAvailable()) {
        *why = QStringLiteral("GNOME's remote-desktop service (org.gnome.Mutter.RemoteDesktop) is not on the session bus");
        return nullptr;
    }
    return std::make_unique<RemoteDesktopInput>(std::make_unique<MutterSession>());
}
