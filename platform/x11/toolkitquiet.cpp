#include "toolkitquiet.h"

#include <QGuiApplication>
#include <xcb/xcb.h>
// The XKB header names a field after a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

void quietToolkitPointerButtonNotices()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    // Keep every state detail the toolkit selected except the pointer buttons.
    const uint16_t keep = XCB_XKB_STATE_PART_MODIFIER_STATE | XCB_XKB_STATE_PART_MODIFIER_BASE |
                          XCB_XKB_STATE_PART_MODIFIER_LATCH | XCB_XKB_STATE_PART_MODIFIER_LOCK |
                          XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_BASE |
                          XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK |
                          XCB_XKB_STATE_PART_COMPAT_STATE | XCB_XKB_STATE_PART_GRAB_MODS |
                          XCB_XKB_STATE_PART_COMPAT_GRAB_MODS | XCB_XKB_STATE_PART_LOOKUP_MODS |
                          XCB_XKB_STATE_PART_COMPAT_LOOKUP_MODS;
    xcb_xkb_select_events_details_t details{};
    details.affectState = XCB_XKB_STATE_PART_POINTER_BUTTONS | keep;
    details.stateDetails = keep;
    xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0, &details);
    xcb_flush(c);
}
