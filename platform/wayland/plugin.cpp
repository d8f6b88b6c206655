#include "plugin.h"

#include "factories.h"
#include "inputchoice.h"

extern "C" {

InputBackend* zorvikpelvanoWaylandInput(int kind, QString* why)
{
    switch (InputKind(kind)) {
    case InputKind::Portal:
        return openPortalInput(why).release();
    case InputKind::Mutter:
        return openMutterInput(why).release();
    case InputKind::Wlroots:
        return openWlrootsInput(why).release();
    case InputKind::X11:
        break;
    }
    return nullptr;
}

HotKeyBackend* zorvikpelvanoWaylandHotKeys(QString* why)
{
    return openSessionHotKeys(why).release();
}

}
