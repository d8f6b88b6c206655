#pragma once
// The count's D-Bus signal, sent straight on the program's session bus connection through
// libdbus. Sent through Qt, each signal would be handed to Qt's connection thread, and waking
// that thread for every count cost more than the send itself. Sent on the interface thread only.

#include <QObject>
#include <QTimer>

struct DBusConnection;
struct DBusMessage;

class CountSignal : public QObject {
public:
    // connection: the DBusConnection behind a QDBusConnection (its internalPointer()).
    CountSignal(void* connection, QObject* parent);
    ~CountSignal() override;

    // False when the message could not be made or queued.
    bool send(int count);

private:
    void writeRest();

    DBusConnection* connection_;
    DBusMessage* made_;  // the signal without its count, made once
    // What the socket did not take at once goes out from here: Qt's write watch can be switched
    // only on its own thread, so without this the rest would wait for the next signal.
    QTimer rest_;
    int restTries_ = 0;
};
