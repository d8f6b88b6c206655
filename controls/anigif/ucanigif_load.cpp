// Loading: the load driver, decoding into the frame strip (frame 1 at once, the rest on the
// deferred-load timer), mirroring, and releasing a GIF.
#include "ucanigif.h"

#include <algorithm>

// Every source puts its bytes into GifData first. Returns the number of frames loaded.
int ucAniGIF::LoadGifData()
{
    UnloadGif();
    gif_.clear();
    scaleFactorX_ = scaleFactorY_ = 0;
    int n = 0;
    if (!GifData.empty() && GifData.size() <= anigif::MaxGifBytes && anigif::ParseGifStream(GifData, gif_) > 0)
        n = anigif::KeepFramesTheDataCanFill(GifData, gif_);
    loops_ = gif_.Loops;
    if (n > 0 && !BuildFrameStrip(true))
        n = 0;
    else if (n == 1 && !designMode()) {
        update();
        if (!(delayAnimation_ & 2))  // with bit 1 the finished load has already told
            raiseFrameChanged(1, false);
    }
    if (n == 0) {
        GifData.clear();
        UnloadGif();
        gif_.clear();
        loops_ = 0;
    }
    return n;
}

bool ucAniGIF::BuildFrameStrip(bool first)
{
    const int n = gif_.frameCount();
    if (!first) {
        anigif::DecodeFrames(GifData, gif_, strip_, 2, n);
        decodedFrames_ = n;
        FinishLoad();
        return true;
    }
    bool anyTransparent = false, restores = false, allRestoreToBackground = true;
    for (const anigif::FrameInfo& f : gif_.Frames) {
        anyTransparent |= f.Transparent != 0;
        restores |= f.Disposal >= 2;
        allRestoreToBackground &= f.Disposal == 2;
    }
    const bool animated = !designMode() && n > 1;
    // The strip checks its size before it is made; the canvas's size, the extent, was checked
    // with the frames.
    if (!anigif::CreateFrameStrip(gif_, animated ? n : 1, strip_))
        return false;
    if (animated && !allRestoreToBackground) {
        const anigif::FrameInfo& f1 = frame(1);
        const bool withMask = restores || f1.Transparent ||
                              (anyTransparent && (f1.Width != gif_.ExtentWidth || f1.Height != gif_.ExtentHeight));
        if (!composer_.create(gif_.ExtentWidth, gif_.ExtentHeight, withMask)) {
            strip_ = anigif::FrameStrip{};
            return false;
        }
    }
    anigif::DecodeFrames(GifData, gif_, strip_, 1, 1);
    decodedFrames_ = 1;
    currentFrame_ = 1;
    ComputeScale(width(), height());
    if (animated && delayAnimation_ != 0) {
        MirrorFrames(0, mirrored_, 1, 1);
        firstFrameMirrored_ = true;
        showCurrentFrame();
        SetAnimationTimer(2);
        return true;
    }
    if (animated)
        return BuildFrameStrip(false);
    FinishLoad();
    return true;
}

void ucAniGIF::LoadRemainingFrames()
{
    stopTimer();
    BuildFrameStrip(false);
}

void ucAniGIF::FinishLoad()
{
    const int from = firstFrameMirrored_ ? 2 : 1;
    firstFrameMirrored_ = false;
    MirrorFrames(0, mirrored_, from, decodedFrames_);
    recomposeCanvas();
    update();
    if (designMode())
        return;  // the stream stays: it is what the window stores
    GifData.clear();
    GifData.shrink_to_fit();
    if (delayAnimation_ & 2) {
        raiseFrameChanged(1, false);
        return;
    }
    loopsRemaining_ = loops_;
    SetAnimationTimer(1);
}

void ucAniGIF::UnloadGif()
{
    stopTimer();
    currentFrame_ = 0;
    decodedFrames_ = 0;
    firstFrameMirrored_ = false;
    strip_ = anigif::FrameStrip{};
    composer_.release();
    gif_.Frames.clear();
    gif_.ImageBlocks.clear();
    gif_.ColorTables.clear();
    tableCache_.clear();
    tableCacheFilled_ = false;
}

// Brings frames firstFrame..lastFrame from mirror style `from` to style `to` (bit 0 left-right,
// bit 1 upside down); each flip is its own inverse.
void ucAniGIF::MirrorFrames(int from, int to, int firstFrame, int lastFrame)
{
    const bool horizontal = ((from ^ to) & 1) != 0;
    const bool vertical = ((from ^ to) & 2) != 0;
    if (!horizontal && !vertical)
        return;
    lastFrame = std::min(lastFrame, gif_.frameCount());
    for (int k = firstFrame; k <= lastFrame; ++k)
        flipFrame(k, horizontal, vertical);
}

void ucAniGIF::flipFrame(int k, bool horizontal, bool vertical)
{
    anigif::FrameInfo& f = gif_.Frames[size_t(k - 1)];
    const int64_t column = f.StartPos;
    if (column < 0 || column + f.Width > strip_.Width || f.Height > strip_.Height)
        return;
    if (horizontal) {
        for (int y = 0; y < f.Height; ++y)
            std::reverse(strip_.row(y) + column, strip_.row(y) + column + f.Width);
        f.Left = gif_.ExtentWidth - f.Width - f.Left;
    }
    if (vertical) {
        for (int y = 0; y < f.Height / 2; ++y)
            std::swap_ranges(strip_.row(y) + column, strip_.row(y) + column + f.Width,
                             strip_.row(f.Height - 1 - y) + column);
        f.Top = gif_.ExtentHeight - f.Height - f.Top;
    }
}

bool ucAniGIF::loadArrayBytes(const uint8_t* data, size_t size)
{
    if (size > anigif::MaxGifBytes)
        return false;  // not copied at all; the control keeps what it shows
    discardRunModeStream();
    if (size > 0)
        GifData.assign(data, data + size);
    if (LoadGifData() == 0)
        return false;
    resizeAfterLoad();
    return true;
}

// In run mode the stream is kept only while frames 2..n still wait for their decoding; a new
// load that cannot read its bytes must not bring that half-loaded GIF back.
void ucAniGIF::discardRunModeStream()
{
    if (!designMode())
        GifData.clear();
}

// After a load from a file, an array or a download the control follows the image's size in the
// modes that size it.
void ucAniGIF::resizeAfterLoad()
{
    if (stretch_ == 1 || stretch_ == 3 || stretch_ == 4)
        UserControl_Resize();
}
