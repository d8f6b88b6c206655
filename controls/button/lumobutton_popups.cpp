// lumobutton: its own tooltip and its drop-down menu.
#include "lumobutton.h"

#include "syscolors.h"
#include "widgets.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace {

// The popup flags of the menu call: right- and bottom-aligned at the anchor, or centred.
constexpr int AlignCenter = 4, AlignRight = 8, AlignVCenter = 16, AlignBottom = 32;

// The top-left corner of a menu of `size` whose anchor is `anchor`, by the popup flags.
QPoint menuTopLeft(QPoint anchor, QSize size, int flags)
{
    QPoint p = anchor;
    if (flags & AlignRight)
        p.rx() -= size.width();
    else if (flags & AlignCenter)
        p.rx() -= size.width() / 2;
    if (flags & AlignBottom)
        p.ry() -= size.height();
    else if (flags & AlignVCenter)
        p.ry() -= size.height() / 2;
    return p;
}

}  // namespace

void lumobutton::ShowToolTip()
{
    if (!enabled_ || menuOpen_ || drawState_ == Pressed)
        return;
    // A new window each time the button turns hot; the old one goes.
    delete toolTipWindow_.data();
    ToolTipLook look;
    look.text = toolTip_;
    look.title = tooltipTitle_;
    look.icon = toolTipIcon_;
    look.balloon = toolTipType_ == Balloon;
    look.rightToLeft = rightToLeft_;
    if (tooltipBackColor_ != 0)  // 0 keeps the system's colour
        look.backColor = colorFromBgr(OleTranslateColor(tooltipBackColor_));
    toolTipWindow_ = new ButtonToolTip(this, look);
    toolTipWindow_->watchFromNow();
}

void lumobutton::SetPopupMenu(QObject* menu, int Align, int Flags, QObject* DefaultMenu)
{
    auto* popup = qobject_cast<QMenu*>(menu);
    if (!popup)
        return;
    popupMenu_ = popup;
    popupAlign_ = Align;
    popupFlags_ = Flags;
    defaultMenu_ = qobject_cast<QAction*>(DefaultMenu);
    menuSet_ = true;
}

void lumobutton::UnsetPopupMenu()
{
    popupMenu_ = nullptr;
    defaultMenu_ = nullptr;
    menuSet_ = false;
    menuOpen_ = false;
}

void lumobutton::ShowDropDownMenu()
{
    const int w = surface().width(), h = surface().height();
    menuShowing_ = true;
    int flags = popupFlags_;
    QPoint anchor;
    switch (popupAlign_) {
    case 0: anchor = {0, h}; break;                             // below, left edges together
    case 1: anchor = {0, 0}; flags = AlignBottom; break;         // above, left edges together
    case 2: anchor = {0, 0}; flags |= AlignRight; break;         // left, tops together
    case 3: anchor = {w, 0}; break;                              // right, tops together
    case 4: anchor = {0, 0}; flags = AlignRight | AlignBottom; break;  // left and above
    case 5: anchor = {0, h}; flags |= AlignRight; break;         // left, top at the bottom
    case 6: anchor = {w, 0}; flags = AlignBottom; break;         // right and above
    case 7: anchor = {w, h}; break;                              // right, top at the bottom
    default:
        menuShowing_ = false;
        return;
    }
    if (!popupMenu_) {
        menuShowing_ = false;
        return;
    }
    QPointer<lumobutton> self(this);
    QMenu* menu = popupMenu_;
    if (defaultMenu_ && menu->actions().contains(defaultMenu_.data()))
        menu->setDefaultAction(defaultMenu_);
    menu->ensurePolished();
    menu->exec(menuTopLeft(mapToGlobal(anchor), menu->sizeHint(), flags));
    if (!self)
        return;  // a menu command closed the window

    if (QApplication::widgetAt(QCursor::pos()) == this) {
        menuOpen_ = true;
        return;
    }
    mouseDown_ = false;
    mouseOver_ = false;
    spaceDown_ = false;
    drawState_ = Normal;
    menuOpen_ = false;
    menuShowing_ = false;
    RedrawButton();
}
