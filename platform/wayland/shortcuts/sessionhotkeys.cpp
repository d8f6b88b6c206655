// The desktop's best hot keys in a Wayland session: KDE's shortcut service, else sway's own
// key bindings under sway, else the desktop portal's global shortcuts.
#include "../factories.h"

#include "kglobalaccelhotkeys.h"
#include "portalhotkeys.h"

#include <QtGlobal>

std::unique_ptr<HotKeyBackend> openSessionHotKeys(QString* why)
{
    // ZORVIKPELVANO_HOTKEYS=portal asks the portal first, also on KDE (for tests).
    if (qEnvironmentVariable("ZORVIKPELVANO_HOTKEYS") == QLatin1String("portal")) {
        if (auto portal = PortalHotKeys::open(why))
            return portal;
    }
    QStringList reasons;
    QString reason;
    if (auto kde = KGlobalAccelHotKeys::open(&reason))
        return kde;
    reasons << reason;
    // sway's own bindings first there: its portal offers no shortcuts, and asking the bus
    // for one may start it.
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        if (auto sway = openSwayHotKeys(&reason))
            return sway;
        reasons << reason;
    }
    if (auto portal = PortalHotKeys::open(&reason))
        return portal;
    reasons << reason;
    *why = QStringLiteral("this desktop offers programs no global hot keys (%1)").arg(reasons.join(QStringLiteral("; ")));
    return nullptr;
}
