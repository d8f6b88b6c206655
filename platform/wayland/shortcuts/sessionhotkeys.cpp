// The desktop's best hot keys in a Wayland session: KDE's shortcut service, else the desktop
// portal's global shortcuts, else sway's own key bindings.
#include "../factories.h"

#include "kglobalaccelhotkeys.h"
#include "portalhotkeys.h"

#include <QtGlobal>

std::unique_ptr<HotKeyBackend> openSessionHotKeys(QString* why)
{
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
