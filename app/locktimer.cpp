#include "locktimer.h"

#include "desktop.h"

void LockTimer::setEnabled(bool enabled)
{
    if (enabled)
        clicking_.lockCursor(desktopInput(), std::chrono::milliseconds(Interval()));
    else
        clicking_.unlockCursor();
}

void LockTimer::enableSince(std::chrono::steady_clock::time_point pressedAt)
{
    clicking_.lockCursor(desktopInput(), std::chrono::milliseconds(Interval()), pressedAt);
}
