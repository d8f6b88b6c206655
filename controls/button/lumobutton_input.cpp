// lumobutton: input. Mouse, keys, access keys, focus, ambient changes and the activation
// of the holding window move DrawState, redraw and raise the control's events.
#include "lumobutton.h"

#include "application.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) | (mods & Qt::AltModifier ? 4 : 0);
}

// The Windows virtual-key code of a Qt key, 0 where there is none.
int virtualKeyCode(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------- helpers

void lumobutton::setDrawStateAndRedraw(int state)
{
    if (drawState_ == state)
        return;
    drawState_ = state;
    RedrawButton();
}

bool lumobutton::pointIsOnControl(QPointF pos) const
{
    const QPoint p(int(std::floor(pos.x())), int(std::floor(pos.y())));
    if (!rect().contains(p))
        return false;
    return mask().isEmpty() || mask().contains(p);
}

// ---------------------------------------------------------------- mouse

void lumobutton::handleMouseDown(int button, int shift, float x, float y)
{
    lastButton_ = button;
    lastShift_ = shift;
    lastX_ = x;
    lastY_ = y;
    if (!menuOpen_ && button != 1)
        return;
    hasFocus_ = true;
    mouseDown_ = true;
    if (!spaceDown_ && drawState_ != Pressed) {
        drawState_ = Pressed;
        RedrawButton();
    }
    if (!menuSet_)
        emit MouseDown(button, shift, x, y);
    else if (!menuOpen_)
        ShowDropDownMenu();
}

void lumobutton::handleMouseUp(int button, int shift, float x, float y)
{
    if (menuSet_) {
        mouseDown_ = false;
        menuOpen_ = false;
        drawState_ = Normal;
        RedrawButton();
        return;
    }
    QPointer<lumobutton> self(this);
    if (button == 1) {
        mouseDown_ = false;
        const QSize scale = surface().size();
        if (x > 0 && x < scale.width() && y > 0 && y < scale.height()) {
            if (mode_ == CheckButton) {
                value_ = !value_;
                RedrawButton();
            } else if (mode_ == OptionButton) {
                ClearOptionGroup();
                value_ = true;
            }
            drawState_ = Normal;
            RedrawButton();
            emit Click();
            if (!self)
                return;  // the handler closed the window
        }
    }
    emit MouseUp(button, shift, x, y);
}

void lumobutton::handleDoubleClick()
{
    if (lastButton_ != 1)
        return;
    // The double click is the second press: the button is already held on the control.
    drawState_ = Pressed;
    RedrawButton();
    QPointer<lumobutton> self(this);
    handleMouseDown(lastButton_, lastShift_, lastX_, lastY_);
    if (!self)
        return;
    // With a menu the mouse-down handling above has opened it already; opening it again
    // here would bring back a menu the user has just closed or chosen from.
    if (!menuSet_)
        emit DblClick();
}

void lumobutton::mousePressEvent(QMouseEvent* event)
{
    handleMouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(event->position().x()),
                    float(event->position().y()));
    event->accept();
}

void lumobutton::mouseReleaseEvent(QMouseEvent* event)
{
    handleMouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), float(event->position().x()),
                  float(event->position().y()));
    event->accept();
}

void lumobutton::mouseDoubleClickEvent(QMouseEvent* event)
{
    handleDoubleClick();
    event->accept();
}

void lumobutton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    mouseOver_ = pointIsOnControl(event->position());
    if (mouseOver_) {
        TrackMouseLeave();
        QPointer<lumobutton> self(this);
        emit MouseEnter();
        if (!self)
            return;  // the handler deleted the button
    }
    if (spaceDown_)
        return;
    if (mouseOver_ && !mouseDown_) {
        if (drawState_ == Hot)
            return;
        drawState_ = Hot;
        RedrawButton();
        if (drawState_ != Pressed)  // a checked button stays pressed and shows no tip
            ShowToolTip();
        return;
    }
    setDrawStateAndRedraw(mouseOver_ && mouseDown_ ? Pressed : Normal);
}

void lumobutton::handleMouseLeave()
{
    mouseOver_ = false;
    if (menuSet_) {
        if (menuShowing_) {
            menuShowing_ = false;
            menuOpen_ = true;
            return;
        }
        menuOpen_ = false;
    }
    if (spaceDown_)
        return;
    setDrawStateAndRedraw(Normal);
    emit MouseLeave();
}

// ---------------------------------------------------------------- keyboard

void lumobutton::handleKeyDown(int keyCode, int shift)
{
    QPointer<lumobutton> self(this);
    switch (keyCode) {
    case 13:
        emit Click();
        if (!self)
            return;
        break;
    case 32:
        if (shift == 4)
            return;  // Alt+Space belongs to the window menu
        if (mouseDown_) {
            setDrawStateAndRedraw(mouseOver_ ? Pressed : Normal);
        } else {
            spaceDown_ = true;
            if (mode_ == CheckButton) {
                value_ = !value_;
            } else if (mode_ == OptionButton) {
                ClearOptionGroup();
                value_ = true;
            }
            setDrawStateAndRedraw(Pressed);
        }
        // While the space bar is held the mouse stays with the button.
        if (mouseGrabber() != this && isVisible())
            grabMouse();
        break;
    case 37:
    case 38:
        focusNextPrevChild(false);
        break;
    case 39:
    case 40:
        focusNextPrevChild(true);
        break;
    default:
        if (spaceDown_) {
            spaceDown_ = false;
            drawState_ = Normal;
            RedrawButton();
        }
        break;
    }
    emit KeyDown(keyCode, shift);
}

void lumobutton::handleKeyUp(int keyCode, int shift)
{
    if (keyCode != 32)
        return;
    if (mouseGrabber() == this)
        releaseMouse();
    QPointer<lumobutton> self(this);
    if (mouseOver_ && mouseDown_) {
        setDrawStateAndRedraw(Pressed);
    } else {
        setDrawStateAndRedraw(mouseOver_ ? Hot : Normal);
        if (!mouseDown_ && spaceDown_) {
            emit Click();
            if (!self)
                return;
        }
    }
    emit KeyUp(keyCode, shift);
    if (!self)
        return;
    spaceDown_ = false;
    mouseDown_ = false;
}

void lumobutton::keyPressEvent(QKeyEvent* event)
{
    QPointer<lumobutton> self(this);
    const int shift = shiftCode(event->modifiers());
    handleKeyDown(virtualKeyCode(event->key()), shift);
    // A character follows its key, as the system's character message follows the key's.
    const QString text = event->text();
    if (self && !text.isEmpty() && !(shift & 4)) {
        int keyAscii = text.front().unicode();
        emit KeyPress(keyAscii);
    }
    event->accept();
}

void lumobutton::keyReleaseEvent(QKeyEvent* event)
{
    // Key repeat sends press-release pairs; only the real release counts. The release of
    // Alt+Space belongs to the window menu, as its press did; but a space press that took
    // the mouse (Alt went down only while it was held) must end with it.
    const bool altSpace = event->key() == Qt::Key_Space && (event->modifiers() & Qt::AltModifier) && !spaceDown_
                       && mouseGrabber() != this;
    if (!event->isAutoRepeat() && !altSpace)
        handleKeyUp(virtualKeyCode(event->key()), shiftCode(event->modifiers()));
    event->accept();
}

void lumobutton::UserControl_AccessKeyPress(int keyAscii)
{
    if (!enabled_)
        return;
    if (spaceDown_) {
        spaceDown_ = false;
        mouseDown_ = false;
    }
    if (mode_ == CheckButton) {
        if (keyAscii == 13 || keyAscii == 27)
            return;
        const bool wasChecked = value_;
        value_ = !value_;
        if (wasChecked)
            drawState_ = Normal;
        RedrawButton();
    } else if (mode_ == OptionButton) {
        if (keyAscii == 13 || keyAscii == 27)
            return;
        ClearOptionGroup();
        value_ = true;
        RedrawButton();
    }
    // Let the new look reach the screen before the handler runs.
    QPointer<lumobutton> self(this);
    App::DoEvents();
    if (self)
        emit Click();
}

// ---------------------------------------------------------------- focus, ambient, hooks

void lumobutton::focusInEvent(QFocusEvent* event)
{
    // The focus look shows at once, however the focus came (Tab, a click, code).
    hasFocus_ = true;
    RedrawButton();
    event->accept();
}

void lumobutton::focusOutEvent(QFocusEvent* event)
{
    hasFocus_ = false;
    mouseDown_ = false;
    spaceDown_ = false;
    if (mouseGrabber() == this)
        releaseMouse();
    drawState_ = parentActive_ && mouseOver_ ? Hot : Normal;
    RedrawButton();
    UserControl::focusOutEvent(event);
}

void lumobutton::UserControl_AmbientChanged(const QString& name)
{
    isDefault_ = ambient().displayAsDefault;
    if (name == "DisplayAsDefault" || name == "BackColor")
        RedrawButton();
}

bool lumobutton::event(QEvent* event)
{
    if (hooked_) {
        switch (event->type()) {
        case QEvent::Leave: {
            QPointer<lumobutton> self(this);
            handleMouseLeave();
            if (!self)
                return true;  // the MouseLeave handler deleted the button
            break;
        }
        case QEvent::StyleChange:
            RedrawButton();
            break;
        case QEvent::PaletteChange:
            if (sysColorHooked_)
                RedrawButton();
            break;
        default:
            break;
        }
    }
    return UserControl::event(event);
}

// The holding window's activation reaches every button on it; each button's filter is one
// link of the chain and comes off on its own.
void lumobutton::hookHoldingWindow()
{
    if (hooked_)
        return;
    holdingWindow_ = window();
    if (holdingWindow_)
        holdingWindow_->installEventFilter(this);
    hooked_ = true;
}

void lumobutton::unhookHoldingWindow()
{
    if (!hooked_)
        return;
    if (holdingWindow_)
        holdingWindow_->removeEventFilter(this);
    hooked_ = false;
}

bool lumobutton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == holdingWindow_ && hooked_) {
        if (event->type() == QEvent::WindowActivate)
            handleParentActivation(true);
        else if (event->type() == QEvent::WindowDeactivate)
            handleParentActivation(false);
    }
    return false;  // the window handles every message as usual
}

void lumobutton::handleParentActivation(bool active)
{
    if (active) {
        parentActive_ = true;
        // The window system delivers a press that activates the window before the
        // activation: a button held down keeps its pressed look.
        drawState_ = mouseDown_ ? Pressed : Normal;
        if (isDefault_)
            RedrawButton();
    } else {
        mouseDown_ = false;
        spaceDown_ = false;
        hasFocus_ = false;
        parentActive_ = false;
        drawState_ = Normal;
    }
    RedrawButton();
}

void lumobutton::ClearOptionGroup()
{
    QWidget* holder = holdingWindow_ ? holdingWindow_.data() : window();
    for (lumobutton* other : holder->findChildren<lumobutton*>()) {
        if (other != this && other->parentWidget() == parentWidget() && other->mode_ == OptionButton)
            other->setValue(false);
    }
}

void lumobutton::UpdateAccessKey()
{
    accessKey_ = QChar();
    const QString& c = caption_;
    auto finish = [this] { setAccessKeys(accessKey_.isNull() ? QString() : QString(accessKey_)); };
    if (c.size() < 2)
        return finish();
    int p = c.indexOf('&');
    if (p < 0 || p == c.size() - 1)
        return finish();
    int k = p + 1;
    if (c[k] == '&') {
        // A doubled ampersand shows one "&": the next single one marks the key.
        const int next = c.indexOf('&', p + 2);
        if (next < 0)
            return finish();
        k = next + 1;
        if (k < c.size() && c[k] == '&')
            return finish();
    }
    if (k < c.size())
        accessKey_ = c[k].toLower();
    finish();
}
