// Playback: one timer per control, armed for one frame's delay at a time, and the Action
// commands. The same timer runs the deferred decoding of frames 2..n after a load.
#include "ucanigif.h"

#include "timer.h"

#include <algorithm>

int ucAniGIF::frameInterval(int k) const
{
    if (steppedDelay_ != 0)
        return steppedDelay_;
    const int delay = k >= 1 && k <= gif_.frameCount() ? frame(k).DelayMs : 0;
    return std::max(delay, minFrameDelay_);
}

void ucAniGIF::stopTimer()
{
    timer_->setEnabled(false);
    timerMode_ = TimerMode::None;
    action_ = 0;
}

// Mode 0 stops, 1 plays from the current frame, 2 starts the deferred decoding.
bool ucAniGIF::SetAnimationTimer(int mode)
{
    if (mode == 0) {
        stopTimer();
        return false;
    }
    if (action_ == 1)
        return false;
    action_ = 0;
    if (!loaded() || designMode() || (mode == 1 && gif_.frameCount() < 2))
        return false;
    timerMode_ = mode == 1 ? TimerMode::Animation : TimerMode::DeferredLoad;
    timer_->setInterval(mode == 1 ? frameInterval(currentFrame_) : 20);
    timer_->setEnabled(true);
    action_ = 1;
    return true;
}

void ucAniGIF::onTimer()
{
    if (timerMode_ == TimerMode::DeferredLoad)
        LoadRemainingFrames();
    else if (timerMode_ == TimerMode::Animation)
        AnimationTimerProc();
}

void ucAniGIF::AnimationTimerProc()
{
    // The timer keeps running through the tick: the next frame usually has the same delay, and a
    // periodic timer keeps its deadlines without being armed again.
    const int n = gif_.frameCount();
    bool wrapped = false;
    if (++currentFrame_ > n) {
        currentFrame_ = 1;
        wrapped = true;
    }
    bool stopped = false;
    if (n == 1) {
        loopsRemaining_ = 0;
        stopped = true;
    } else if (wrapped && loops_ != 0) {
        stopped = loopsRemaining_ <= 1;
        loopsRemaining_ = std::max<int64_t>(loopsRemaining_ - 1, 0);
    }
    if (stopped)
        stopTimer();
    showCurrentFrame();
    raiseFrameChanged(currentFrame_, true);
    if (stopped) {
        emit LoopsEnded();
        return;
    }
    // A handler may have paused, stopped, restarted or replaced the GIF, each of which set the
    // timer as it needs: only a control still playing on this timer gets the new frame's delay.
    if (action_ == 1 && timerMode_ == TimerMode::Animation && timer_->Enabled() &&
        timer_->Interval() != frameInterval(currentFrame_))
        timer_->setInterval(frameInterval(currentFrame_));
}

void ucAniGIF::raiseFrameChanged(int k, bool viaTimer)
{
    emit FrameChanged(k, viaTimer);
}

// A command that stops or pauses while frames 2..n still wait for their decoding decodes them
// now, so that no frame is left blank when playback resumes.
void ucAniGIF::finishDeferredLoadNow()
{
    if (timerMode_ != TimerMode::DeferredLoad)
        return;
    stopTimer();
    const int keep = delayAnimation_;
    delayAnimation_ |= 2;  // finish without starting playback or telling of frame 1 again
    {
        QSignalBlocker quiet(this);
        BuildFrameStrip(false);
    }
    delayAnimation_ = keep;
    loopsRemaining_ = loops_;
    action_ = keep & 2 ? 0 : 1;  // the command that follows acts on a playing control
}

void ucAniGIF::setAction(int command)
{
    if (!loaded() || designMode() || command < 0 || command > 4)
        return;
    if (command != 1)
        finishDeferredLoadNow();
    switch (command) {
    case 0:
        SetAnimationTimer(0);
        loopsRemaining_ = loops_;
        currentFrame_ = 1;
        showCurrentFrame();
        raiseFrameChanged(1, false);
        break;
    case 1:
        SetAnimationTimer(1);
        break;
    case 2:
        if (action_ != 0) {
            SetAnimationTimer(0);
            action_ = 2;
        }
        break;
    case 3:
        SetAnimationTimer(0);
        if (++currentFrame_ > gif_.frameCount())
            currentFrame_ = 1;
        action_ = 2;
        showCurrentFrame();
        raiseFrameChanged(currentFrame_, false);
        break;
    case 4:
        setAction(0);
        setAction(1);
        break;
    }
}

void ucAniGIF::UserControl_Hide()
{
    setAction(2);
}

void ucAniGIF::UserControl_Show()
{
    if (action_ == 2)
        SetAnimationTimer(1);
}
