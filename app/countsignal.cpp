#include "countsignal.h"

#include "remotecontrol.h"

#include <dbus/dbus.h>

namespace {

constexpr int RestEveryMs = 50;
// A bus that takes nothing for so long is given up on; the next signal tries again.
constexpr int RestTries = 200;

}  // namespace

CountSignal::CountSignal(void* connection, QObject* parent)
    : QObject(parent), connection_(dbus_connection_ref(static_cast<DBusConnection*>(connection)))
{
    const QByteArray path = remote::ObjectPath.toUtf8(), interface = remote::InterfaceName.toUtf8();
    made_ = dbus_message_new_signal(path.constData(), interface.constData(), "ClickCountChanged");
    rest_.setInterval(RestEveryMs);
    connect(&rest_, &QTimer::timeout, this, &CountSignal::writeRest);
}

CountSignal::~CountSignal()
{
    if (made_)
        dbus_message_unref(made_);
    dbus_connection_unref(connection_);
}

bool CountSignal::send(int count)
{
    // A sent message is locked and keeps its serial: each count goes out in a fresh copy.
    DBusMessage* message = made_ ? dbus_message_copy(made_) : nullptr;
    if (!message)
        return false;
    const dbus_int32_t value = count;
    bool sent = dbus_message_append_args(message, DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID)
                && dbus_connection_send(connection_, message, nullptr);
    dbus_message_unref(message);
    // libdbus writes what the socket takes at once and queues the rest.
    if (sent && dbus_connection_has_messages_to_send(connection_)) {
        restTries_ = 0;
        rest_.start();
    }
    return sent;
}

void CountSignal::writeRest()
{
    // Never waits: a zero timeout writes and reads what the socket allows now. What it reads,
    // libdbus hands to Qt's connection thread through its dispatch status.
    const bool connected = dbus_connection_read_write(connection_, 0);
    if (!connected || !dbus_connection_has_messages_to_send(connection_) || ++restTries_ >= RestTries)
        rest_.stop();
}
