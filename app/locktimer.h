#pragma once
// The cursor lock's timer as the main window knows it: while enabled, the cursor goes back to
// the point every 50 ms. Its ticks run on the click timer's thread, so the lock holds on time
// however busy the interface thread is; the first move comes one period after the lock.

#include "clicktimer.h"
#include "input.h"

#include <QObject>

#include <optional>

class LockTimer : public QObject {
    Q_OBJECT
public:
    LockTimer(ClickTimer& clicking, QObject* parent) : QObject(parent), clicking_(clicking) {}

    bool Enabled() const { return clicking_.cursorLocked(); }
    // A lock already on keeps its period. The moves go through the desktop's input.
    void setEnabled(bool enabled);
    // Turns the lock on with its first move one period after pressedAt (the lock hot key's
    // press), so that the time the press took to reach the program does not delay it.
    void enableSince(std::chrono::steady_clock::time_point pressedAt);
    int Interval() const { return 50; }
    // The point the next moves go to; nothing leaves the cursor where it is.
    void setPoint(std::optional<ScreenPoint> point) { clicking_.setLockPoint(point); }

private:
    ClickTimer& clicking_;
};
