#include "remotecontrol.h"

#include "clicktimer.h"
#include "clickoptionstext.h"
#include "conversions.h"
#include "countsignal.h"
#include "form1.h"
#include "lumobutton.h"
#include "mtextbox.h"
#include "remotecontroladaptor.h"
#include "timer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEvent>
#include <algorithm>
#include <cstdio>

QString remote::errorName(Refusal::Kind kind)
{
    switch (kind) {
    case Refusal::MissingInput:
        return InterfaceName + ".Error.MissingInput";
    case Refusal::OutOfRange:
        return InterfaceName + ".Error.OutOfRange";
    default:
        return "org.freedesktop.DBus.Error.InvalidArgs";
    }
}

namespace {

// The adaptor of the interface without its relay of the object's signals: the one signal goes
// out through CountSignal.
class SignalsSentHere : public RemoteControlAdaptor {
public:
    explicit SignalsSentHere(RemoteControl* remote) : RemoteControlAdaptor(remote) { setAutoRelaySignals(false); }
};

}  // namespace

RemoteControl::RemoteControl(Form1& form)
    : QObject(&form)
    , form_(form)
{
    new SignalsSentHere(this);
    countThrottle_.setSingleShot(true);
    countThrottle_.setInterval(100);
    // A coarse timer may end up to 5 % early, which would let eleven counts through in a second.
    countThrottle_.setTimerType(Qt::PreciseTimer);
    connect(&countThrottle_, &QTimer::timeout, this, &RemoteControl::offerCount);
    // Connected after the window's own tick handler, so the count has risen by now.
    connect(form.Timer1, &ClickTimer::fired, this, &RemoteControl::offerCount);
    // The start button comes back when a run stops, however it stops.
    form.lumobutton1->installEventFilter(this);
}

bool RemoteControl::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "zorvikpelvano: no session bus; running without remote control\n");
        return false;
    }
    if (!bus.registerObject(remote::ObjectPath, this)) {
        std::fprintf(stderr, "zorvikpelvano: could not register the remote-control object\n");
        return false;
    }
    const auto reply = bus.interface()->registerService(remote::ServiceName,
        QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "zorvikpelvano: the bus name %s is taken; running without remote control\n",
                     qPrintable(remote::ServiceName));
        bus.unregisterObject(remote::ObjectPath);
        return false;
    }
    countSignal_ = new CountSignal(bus.internalPointer(), this);
    return true;
}

bool RemoteControl::Clicking() const
{
    return form_.Timer1->Enabled();
}

bool RemoteControl::Locked() const
{
    return form_.Timer3->Enabled();
}

int RemoteControl::ClickCount() const
{
    return form_.ClickCount;
}

int RemoteControl::Interval() const
{
    return form_.Timer1->Interval();
}

const ClickOptions& RemoteControl::options() const
{
    return form_.clickOptions();
}

QString RemoteControl::Button() const
{
    return clicktext::buttonName(options().button);
}

QString RemoteControl::Kind() const
{
    return clicktext::kindName(options().kind);
}

std::optional<Refusal> RemoteControl::startClicking(const QString& interval, const StartOverrides& overrides)
{
    if (interval.size() > MaxIntervalText)
        return Refusal{Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"};
    // An empty interval starts with what the box holds, as the start hot key does.
    const QString text = interval.isEmpty() ? form_.mTextBox3->Text() : interval;
    if (const auto refusal = Form1::checkInterval(text))
        return refusal;
    if (const auto refusal = checkJitter(overrides, *textToInt32(text)))
        return refusal;
    if (const auto refusal = putIntervalInBox(interval))
        return refusal;
    applyForThisRun(overrides);
    form_.StartClicking();  // the box passes its check: no message box
    return std::nullopt;
}

// The box must hold exactly what was checked, or StartClicking would check something else
// and answer with a message box that nobody on the bus sees.
std::optional<Refusal> RemoteControl::putIntervalInBox(const QString& interval)
{
    if (interval.isEmpty())
        return std::nullopt;
    const QString before = form_.mTextBox3->Text();
    form_.mTextBox3->setText(interval);
    if (form_.mTextBox3->Text() == interval && !Form1::checkInterval(interval))
        return std::nullopt;
    form_.mTextBox3->setText(before);
    return Refusal{Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"};
}

void RemoteControl::applyForThisRun(const StartOverrides& overrides)
{
    if (overrides.empty())
        return;
    if (!beforeOverrides_)
        beforeOverrides_ = form_.clickOptions();
    form_.setClickOptions(overrides.appliedTo(form_.clickOptions()));
}

bool RemoteControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && watched == form_.lumobutton1 && form_.lumobutton1->isEnabled()) {
        offerCount();  // the run's last count: no news follows it
        if (beforeOverrides_) {
            ClickOptions restored = *beforeOverrides_;
            beforeOverrides_.reset();
            form_.setClickOptions(restored);
        }
    }
    return QObject::eventFilter(watched, event);
}

void RemoteControl::StartClicking(const QString& interval)
{
    replyRefusal(startClicking(interval));
}

void RemoteControl::StartClickingWith(const QString& interval, const QVariantMap& options)
{
    const auto overrides = overridesFromBus(options);
    if (const auto* refusal = std::get_if<Refusal>(&overrides))
        return replyRefusal(*refusal);
    replyRefusal(startClicking(interval, std::get<StartOverrides>(overrides)));
}

void RemoteControl::StopClicking()
{
    form_.StopClicking();
}

void RemoteControl::LockToPoint(int x, int y)
{
    // The point goes where the user types it, and the lock reads it from there on every tick.
    form_.mTextBox1->setText(QString::number(x));
    form_.mTextBox2->setText(QString::number(y));
    form_.LockToPoint(&form_, "PelvanoV3.0");  // as the lock image does
}

void RemoteControl::replyRefusal(const std::optional<Refusal>& refusal)
{
    if (refusal && calledFromDBus())
        sendErrorReply(remote::errorName(refusal->kind), refusal->text);
}

namespace {

constexpr qint64 HoldNs = 100'000'000;
// While the clicks go on, count news comes at least every 100 ms (a period, or the news's own
// 33 ms), so the next news after a hold comes within this of its end.
constexpr int NewsWithinMs = 150;

}  // namespace

qint64 RemoteControl::holdLeftNs() const
{
    return sinceSent_.isValid() ? std::max<qint64>(0, HoldNs - sinceSent_.nsecsElapsed()) : 0;
}

void RemoteControl::offerCount()
{
    if (form_.ClickCount == sentCount_) {
        countThrottle_.stop();
        return;
    }
    const qint64 left = holdLeftNs();
    if (left == 0)
        return sendCount();
    const int leftMs = int((left + 999'999) / 1'000'000);
    countThrottle_.start(leftMs + (form_.Timer1->Enabled() ? NewsWithinMs : 0));
}

void RemoteControl::sendCount()
{
    countThrottle_.stop();
    sentCount_ = form_.ClickCount;
    emit ClickCountChanged(sentCount_);
    if (countSignal_)
        countSignal_->send(sentCount_);
    sinceSent_.start();  // from the signal's end: no listener sees two closer than the hold
}
