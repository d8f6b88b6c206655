#pragma once
// The running program on the session bus: the main window's click engine, for the command
// line, desktop shortcuts and scripts. The interface is app/dbus/io.github.zorvikpelvano.
// ZorvikPelvano.xml; its adaptor is generated from that file and calls the slots below.

#include "clickoptions.h"
#include "refusal.h"
#include "startoverrides.h"

#include <QDBusContext>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <cstdint>
#include <optional>

class CountSignal;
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
    Q_PROPERTY(QString Button READ Button)
    Q_PROPERTY(QString Kind READ Kind)
    Q_PROPERTY(int PressMs READ PressMs)
    Q_PROPERTY(int Jitter READ Jitter)
    Q_PROPERTY(qlonglong StopAfterClicks READ StopAfterClicks)
    Q_PROPERTY(qlonglong StopAfterSeconds READ StopAfterSeconds)
    Q_PROPERTY(bool RoundOn READ RoundOn)
    Q_PROPERTY(int PointCount READ PointCount)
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
    QString Button() const;
    QString Kind() const;
    int PressMs() const { return options().pressMs; }
    int Jitter() const { return options().jitterMs; }
    qlonglong StopAfterClicks() const { return options().stopAfterClicks; }
    qlonglong StopAfterSeconds() const { return options().stopAfterSeconds; }
    bool RoundOn() const { return options().roundOn; }
    int PointCount() const { return int(options().points.size()); }

    // The operations with their refusals as results, for callers off the bus. They never
    // open a message box: what the window would say comes back.
    std::optional<Refusal> startClicking(const QString& interval, const StartOverrides& overrides = {});
    // Interval texts longer than this are refused before they reach the interval box.
    static constexpr int MaxIntervalText = 64;

public slots:
    void StartClicking(const QString& interval);
    void StartClickingWith(const QString& interval, const QVariantMap& options);
    void StopClicking();
    void LockToPoint(int x, int y);

signals:
    void ClickCountChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ClickOptions& options() const;
    std::optional<Refusal> putIntervalInBox(const QString& interval);
    void applyForThisRun(const StartOverrides& overrides);
    void replyRefusal(const std::optional<Refusal>& refusal);
    void offerCount();
    void sendCount();
    qint64 holdLeftNs() const;

    Form1& form_;
    // Count signals come at most ten a second: each holds the next back for 100 ms. A count
    // held back while the clicks go on rides on the next count news after the hold, so the
    // hold's end wakes nobody; the timer stands behind that, and sends the last count of a run.
    QElapsedTimer sinceSent_;
    CountSignal* countSignal_ = nullptr;  // while on the bus
    QTimer countThrottle_;
    int sentCount_ = -1;
    // The choices a start with overrides replaced; they come back when the run stops.
    std::optional<ClickOptions> beforeOverrides_;
};
