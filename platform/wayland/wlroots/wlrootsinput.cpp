#include "wlrootsinput.h"

#include "../factories.h"
#include "mousebuttons.h"
#include "virtualpointer.h"

#include <QSocketNotifier>

#include <linux/input-event-codes.h>
#include <QTimer>

namespace {

const char* const lostText = "桌面断开了连接，本程序无法再点击或移动鼠标。";

}  // namespace

WlrootsInput::WlrootsInput(std::unique_ptr<VirtualPointer> pointer) : pointer_(std::move(pointer))
{
    watch();
}

WlrootsInput::~WlrootsInput() = default;

void WlrootsInput::watch()
{
    notifier_ = std::make_unique<QSocketNotifier>(pointer_->fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &WlrootsInput::readEvents);
}

void WlrootsInput::readEvents()
{
    if (!pointer_->readEvents())
        lose();
}

// Told once per connection, and never from inside a click: the caller may be the timer that
// the listener stops.
void WlrootsInput::lose()
{
    if (notifier_)
        notifier_->setEnabled(false);
    if (lossReported_)
        return;
    lossReported_ = true;
    QTimer::singleShot(0, this, [this] { reportLost(QString::fromUtf8(lostText)); });
}

namespace {

uint32_t buttonCode(MouseButton button)
{
    return button == MouseButton::Right ? BTN_RIGHT : button == MouseButton::Middle ? BTN_MIDDLE : BTN_LEFT;
}

}  // namespace

void WlrootsInput::press(MouseButton button, bool down)
{
    if (!pointer_->press(buttonCode(button), down))
        lose();
}

// The left click keeps its one write for both events.
void WlrootsInput::click(MouseButton button)
{
    if (button != MouseButton::Left)
        return InputBackend::click(button);
    if (!pointer_->leftClick())
        lose();
}

void WlrootsInput::setCursorPos(ScreenPoint p)
{
    if (!pointer_->moveTo(p.x, p.y))
        lose();
}

void WlrootsInput::renew()
{
    if (pointer_->alive())
        return;
    QString why;
    auto fresh = VirtualPointer::open(&why);
    if (!fresh) {
        // Still gone: the start of clicking that asked is stopped again.
        lossReported_ = false;
        lose();
        return;
    }
    notifier_.reset();
    pointer_ = std::move(fresh);
    lossReported_ = false;
    watch();
}

int WlrootsInput::mouseButtonCount()
{
    return kernelMouseButtonCount().value_or(-1);
}

int WlrootsInput::screenWidth()
{
    return pointer_->layout().width();
}

int WlrootsInput::screenHeight()
{
    return pointer_->layout().height();
}

std::unique_ptr<InputBackend> openWlrootsInput(QString* why)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        *why = QStringLiteral("wlroots: not in a Wayland session (WAYLAND_DISPLAY is not set)");
        return nullptr;
    }
    auto pointer = VirtualPointer::open(why);
    if (!pointer)
        return nullptr;
    return std::make_unique<WlrootsInput>(std::move(pointer));
}
