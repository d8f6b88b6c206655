#include "remotecontrol.h"

#include "clicktimer.h"
#include "form1.h"
#include "mtextbox.h"
#include "remotecontroladaptor.h"
#include "timer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>

QString remote::errorName(Refusal::Kind kind)
{
    return InterfaceName + (kind == Refusal::MissingInput ? ".Error.MissingInput" : ".Error.OutOfRange");
}

RemoteControl::RemoteControl(Form1& form)
    : QObject(&form)
    , form_(form)
{
    new RemoteControlAdaptor(this);
    countThrottle_.setSingleShot(true);
    countThrottle_.setInterval(100);
    connect(&countThrottle_, &QTimer::timeout, this, &RemoteControl::sendCountIfChanged);
    // Connected after the window's own tick handler, so the count has risen by now.
    connect(form.Timer1, &ClickTimer::fired, this, &RemoteControl::onTick);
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

std::optional<Refusal> RemoteControl::startClicking(const QString& interval)
{
    // An empty interval starts with what the box holds, as the start hot key does.
    if (const auto refusal = Form1::checkInterval(interval.isEmpty() ? form_.mTextBox3->Text() : interval))
        return refusal;
    if (!interval.isEmpty())
        form_.mTextBox3->setText(interval);
    form_.StartClicking();  // the box now passes its check: no message box
    return std::nullopt;
}

void RemoteControl::StartClicking(const QString& interval)
{
    replyRefusal(startClicking(interval));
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

void RemoteControl::onTick()
{
    if (!countThrottle_.isActive())
        sendCountIfChanged();
}

void RemoteControl::sendCountIfChanged()
{
    if (form_.ClickCount == sentCount_)
        return;
    sentCount_ = form_.ClickCount;
    emit ClickCountChanged(sentCount_);
    countThrottle_.start();
}
