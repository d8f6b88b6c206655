#pragma once
// The running program on the session bus: the main window's click engine, for the command
// line, desktop shortcuts and scripts. The interface is app/dbus/io.github.zorvikpelvano.
// ZorvikPelvano.xml; its adaptor is generated from that file and calls the slots below.

#include "refusal.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class Form1;

namespace remote {
inline const QString ServiceName = "io.github.zorvikpelvano.ZorvikPelvano";
inline const QString ObjectPath = "/io/github/zorvikpelvano/ZorvikPelvano";
inline const QString InterfaceName = "io.github.zorvikpelvano.ZorvikPelvano";
QString errorName(Refusal::Kind kind);
}  // namespace remote

class RemoteControl : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_PROPERTY(bool Clicking READ Clicking)
    Q_PROPERTY(bool Locked READ Locked)
    Q_PROPERTY(int ClickCount READ ClickCount)
    Q_PROPERTY(int Interval READ Interval)
public:
    // Lives as long as the main window it drives.
    explicit RemoteControl(Form1& form);

    // Puts the object on the session bus under the program's name. False, with a line on
    // standard error, where there is no session bus or another process holds the name:
    // the program then runs without remote control.
    bool registerOnSessionBus();

    bool Clicking() const;
    bool Locked() const;
    int ClickCount() const;
    int Interval() const;

    // The operations with their refusals as results, for callers off the bus.
    std::optional<Refusal> startClicking(const QString& interval);

public slots:
    void StartClicking(const QString& interval);
    void StopClicking();
    void LockToPoint(int x, int y);

signals:
    void ClickCountChanged(int count);

private:
    void replyRefusal(const std::optional<Refusal>& refusal);
    void onTick();
    void sendCountIfChanged();

    Form1& form_;
    // Holds back count signals to ten a second; the last count goes out when it runs down.
    QTimer countThrottle_;
    int sentCount_ = -1;
};
