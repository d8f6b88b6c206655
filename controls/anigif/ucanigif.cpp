// The control's life cycle, its properties with their write rules and change notices, the
// stored form data, the colour-table methods and the mouse events.
#include "ucanigif.h"

#include "eventargs.h"
#include "form.h"
#include "timer.h"

#include <QBuffer>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A loop count is the written value's size, at most the largest 32-bit count; the most
// negative 64-bit value has no positive twin, so it is taken before negating.
static int32_t loopCountOf(int64_t value)
{
    if (value == INT64_MIN)
        return INT32_MAX;
    return int32_t(std::min<int64_t>(value < 0 ? -value : value, INT32_MAX));
}

ucAniGIF::ucAniGIF(QWidget* parent) : UserControl(parent), timer_(new Timer(this, 0, false))
{
    // No background of its own: where a frame is transparent the container shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(timer_, &Timer::fired, this, &ucAniGIF::onTimer);
    setMouseTracking(true);  // MouseMove also without a button held
}

ucAniGIF::~ucAniGIF()
{
    terminate();
}

void ucAniGIF::UserControl_Initialize()
{
    minFrameDelay_ = 50;
    stretch_ = 1;
    delayAnimation_ = 1;
}

void ucAniGIF::UserControl_Terminate()
{
    cancelRemote();
    UnloadGif();
}

// --- stored form data ---

void ucAniGIF::UserControl_WriteProperties(PropertyBag& bag)
{
    if (!GifData.empty())
        bag.WriteProperty("GIF", QByteArray(reinterpret_cast<const char*>(GifData.data()), qsizetype(GifData.size())));
    bag.WriteProperty("Delay", minFrameDelay_, 50);
    bag.WriteProperty("Stretch", stretch_, 1);
    bag.WriteProperty("Loops", loops_, 0);
    bag.WriteProperty("DelayLoad", delayAnimation_, 1);
    bag.WriteProperty("Mirror", mirrored_, 0);
    if (!mouseIcon_.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        mouseIcon_.save(&buffer, "PNG");
        bag.WriteProperty("MouseIcon", png);
    }
    bag.WriteProperty("MousePointer", mousePointer_, 0);
    bag.WriteProperty("Enabled", isEnabled(), true);
    bag.WriteProperty("OffsetX", offsetX_, 0);
    bag.WriteProperty("OffsetY", offsetY_, 0);
    bag.WriteProperty("BkgFill", qint64(solidBkgColor_), 0);
    bag.WriteProperty("BkgUsed", solidBkgColorUsed_, false);
    bag.WriteProperty("StepDelay", steppedDelay_, 0);
}

void ucAniGIF::UserControl_ReadProperties(const PropertyBag& bag)
{
    const QByteArray gif = bag.ReadProperty("GIF").toByteArray();
    GifData.assign(gif.begin(), gif.end());
    minFrameDelay_ = std::clamp(bag.ReadProperty("Delay", minFrameDelay_).toInt(), 10, 32700);
    const int stretch = bag.ReadProperty("Stretch", 1).toInt();
    stretch_ = stretch >= 0 && stretch <= 4 ? stretch : 1;
    const int delayLoad = bag.ReadProperty("DelayLoad", 1).toInt();
    delayAnimation_ = delayLoad >= 0 && delayLoad <= 3 ? delayLoad : 1;  // a stored -1 reads as 1
    const int mirror = bag.ReadProperty("Mirror", 0).toInt();
    mirrored_ = mirror >= 0 && mirror <= 3 ? mirror : 0;
    QWidget::setEnabled(bag.ReadProperty("Enabled", true).toBool());
    QPixmap icon;
    icon.loadFromData(bag.ReadProperty("MouseIcon").toByteArray(), "PNG");
    mouseIcon_ = icon;
    setMousePointer(bag.ReadProperty("MousePointer", 0).toInt());
    solidBkgColor_ = uint32_t(bag.ReadProperty("BkgFill", 0).toLongLong());
    solidBkgColorUsed_ = bag.ReadProperty("BkgUsed", false).toBool();
    steppedDelay_ = std::max(0, bag.ReadProperty("StepDelay", 0).toInt());
    offsetX_ = bag.ReadProperty("OffsetX", 0).toInt();
    offsetY_ = bag.ReadProperty("OffsetY", 0).toInt();
    if (LoadGifData() > 0) {
        loops_ = loopCountOf(bag.ReadProperty("Loops", loops_).toLongLong());
        loopsRemaining_ = loops_;
    }
}

// --- properties ---

void ucAniGIF::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    PropertyChanged("Enabled");
}

int ucAniGIF::ActualWidth() const
{
    return gif_.ExtentWidth * TwipsPerPixel;
}

int ucAniGIF::ActualHeight() const
{
    return gif_.ExtentHeight * TwipsPerPixel;
}

void ucAniGIF::setStretch(int value)
{
    if (value < 0 || value > 4 || value == stretch_)
        return;
    stretch_ = value;
    const int was = action_;
    setAction(2);
    UserControl_Resize();
    setAction(was);
    if (was != 1)
        update();
    PropertyChanged("Stretch");
}

void ucAniGIF::setMinFrameDelay(int value)
{
    value = std::clamp(value, 10, 32700);
    if (value == minFrameDelay_)
        return;
    minFrameDelay_ = value;
    PropertyChanged("Delay");
}

void ucAniGIF::setLoops(int64_t value)
{
    const int32_t loops = loopCountOf(value);
    if (loops == loops_)
        return;
    loops_ = loops;
    // The count still to play stays as it is where it fits the new count; after endless play
    // (nothing counted) or above the new count it starts over at the new count, so that it can
    // only run down to 0.
    if (loops_ != 0 && (loopsRemaining_ < 1 || loopsRemaining_ > loops_))
        loopsRemaining_ = loops_;
    PropertyChanged("Loops");
}

int32_t ucAniGIF::LoopsRemaining() const
{
    if (!loaded())
        return 0;
    if (loops_ == 0)
        return INT32_MAX;
    return int32_t(std::clamp<int64_t>(loopsRemaining_, INT32_MIN, INT32_MAX));
}

void ucAniGIF::setMirrored(int value)
{
    if (value < 0 || value > 3)
        return;
    if (!loaded()) {
        mirrored_ = value;
        return;
    }
    if (value == mirrored_)
        return;
    const int was = action_;
    setAction(2);
    MirrorFrames(mirrored_, value, 1, decodedFrames_);
    mirrored_ = value;
    recomposeCanvas();
    if (was == 1)
        setAction(1);
    else
        update();
    PropertyChanged("Mirrored");
}

void ucAniGIF::setDelayAnimation(int value)
{
    if (value < 0 || value > 3 || value == delayAnimation_)
        return;
    delayAnimation_ = value;
    PropertyChanged("DelayAnimation");
}

void ucAniGIF::setMouseIcon(const QPixmap& icon)
{
    mouseIcon_ = icon;
    if (icon.isNull())
        setMousePointer(0);
    else if (mousePointer_ == 99)
        setCursor(QCursor(icon));
    PropertyChanged("MouseIcon");
}

void ucAniGIF::setMousePointer(int value)
{
    mousePointer_ = value;
    switch (value) {
    case 1: setCursor(Qt::ArrowCursor); break;
    case 2: setCursor(Qt::CrossCursor); break;
    case 3: setCursor(Qt::IBeamCursor); break;
    case 11: setCursor(Qt::WaitCursor); break;
    case 13: setCursor(Qt::BusyCursor); break;
    case 99:
        if (!mouseIcon_.isNull())
            setCursor(QCursor(mouseIcon_));
        break;
    default: unsetCursor(); break;
    }
}

void ucAniGIF::setOffsetX(int value)
{
    offsetX_ = value;
    if (designMode() || action_ != 1)
        update();
}

void ucAniGIF::setOffsetY(int value)
{
    offsetY_ = value;
    if (designMode() || action_ != 1)
        update();
}

void ucAniGIF::setSolidBkgColor(uint32_t color)
{
    solidBkgColor_ = color;
    if (designMode() && solidBkgColorUsed_)
        update();
}

void ucAniGIF::setSolidBkgColorUsed(bool used)
{
    solidBkgColorUsed_ = used;
    if (designMode())
        update();
}

void ucAniGIF::setSteppedDelay(int value)
{
    steppedDelay_ = std::max(0, value);
}

// --- colour tables ---

bool ucAniGIF::GetPalette(int FrameIndex, std::vector<uint32_t>& paletteEntries) const
{
    if (!loaded() || FrameIndex < 0 || FrameIndex > gif_.frameCount())
        return false;
    const size_t table = FrameIndex == 0 ? 0 : size_t(frame(FrameIndex).ColorTableIndex);
    if ((FrameIndex > 0 && table == 0) || table >= gif_.ColorTables.size())
        return false;
    const anigif::ColorTable& colours = gif_.ColorTables[table];
    const uint32_t count = colours[anigif::ColorCountSlot];
    if (count == 0)
        return false;  // a stream without a global table
    paletteEntries.assign(colours.begin(), colours.begin() + count);
    return true;
}

bool ucAniGIF::SetPalette(int FrameIndex, const std::vector<uint32_t>& paletteEntries)
{
    if (!loaded() || paletteEntries.empty() || FrameIndex < 0 || FrameIndex > gif_.frameCount())
        return false;
    const size_t table = FrameIndex == 0 ? 0 : size_t(frame(FrameIndex).ColorTableIndex);
    if ((FrameIndex > 0 && table == 0) || table >= gif_.ColorTables.size())
        return false;
    anigif::ColorTable& colours = gif_.ColorTables[table];
    const uint32_t count = colours[anigif::ColorCountSlot];
    if (paletteEntries.size() < count)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        colours[i] = paletteEntries[i] & 0x00FFFFFFu;
    recomposeCanvas();
    update();
    return true;
}

bool ucAniGIF::CacheColorTables()
{
    if (tableCacheFilled_)
        return false;
    tableCache_ = gif_.ColorTables;
    tableCacheFilled_ = true;
    return true;
}

bool ucAniGIF::RestoreColorTables(bool bReleaseCache)
{
    if (!tableCacheFilled_)
        return false;
    gif_.ColorTables = tableCache_;
    recomposeCanvas();  // the canvas holds colours, not indices: compose it with the old ones
    if (bReleaseCache) {
        tableCache_.clear();
        tableCacheFilled_ = false;
    }
    return true;
}

// --- mouse: X and Y in the container's units (twips), rounded down ---

namespace {

void mouseArguments(const QMouseEvent* event, int& button, int& shift, float& x, float& y)
{
    button = buttonMaskFromQt(event->type() == QEvent::MouseMove ? event->buttons() : Qt::MouseButtons(event->button()));
    shift = shiftMaskFromQt(event->modifiers());
    x = std::floor(float(event->position().x()) * TwipsPerPixel);
    y = std::floor(float(event->position().y()) * TwipsPerPixel);
}

}  // namespace

void ucAniGIF::mousePressEvent(QMouseEvent* event)
{
    int button, shift;
    float x, y;
    mouseArguments(event, button, shift, x, y);
    emit MouseDown(button, shift, x, y);
}

void ucAniGIF::mouseReleaseEvent(QMouseEvent* event)
{
    int button, shift;
    float x, y;
    mouseArguments(event, button, shift, x, y);
    emit MouseUp(button, shift, x, y);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void ucAniGIF::mouseMoveEvent(QMouseEvent* event)
{
    int button, shift;
    float x, y;
    mouseArguments(event, button, shift, x, y);
    emit MouseMove(button, shift, x, y);
}
