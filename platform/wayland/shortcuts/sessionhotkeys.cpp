// The desktop's best hot keys in a Wayland session: KDE's shortcut service, else the desktop
// portal's global shortcuts, else sway's own key bindings.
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
    QString kdeWhy;
    if (auto kde = KGlobalAccelHotKeys::open(&kdeWhy))
        return kde;
    QString portalWhy;
    if (auto portal = PortalHotKeys::open(&portalWhy))
        return portal;
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK"))
        return openSwayHotKeys(why);
    *why = QStringLiteral("this desktop offers programs no global hot keys (%1; %2)").arg(kdeWhy, portalWhy);
    return nullptr;
}
