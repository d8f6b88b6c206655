#include "form6.h"

#include "application.h"
#include "conversions.h"
#include "formdata.h"
#include "pointers.h"
#include "progressbar.h"
#include "timer.h"
#include "widgets.h"
#include "windowhints.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <utility>

namespace {

constexpr double Opacity = 200.0 / 255.0;

Image* pictureControl(QWidget* parent, const QString& picture, const QString& tip)
{
    auto* image = new Image(parent);
    image->setPicture(ownPicture(picture));
    image->setToolTip(tip);
    image->setCursor(handCursor());
    return image;
}

}  // namespace

Form6::Form6(const std::string& meminfoPath)
    : meminfoPath_(meminfoPath), memory_(std::make_unique<PhysicalMemory>(meminfoPath))
{
    setObjectName("Form6");
    // A tool window: small title bar with only a close button, no taskbar button, on top.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setCaption("悬浮框");
    setIconPng(":/assets/floatbox.png");
    setClientSizeTwips(3195, 1380);
    setPlaceTwips(7830, 645);
    createControls();
    createMenu();
    // The memory tick's period; the reading itself runs on a thread of its own (watchMemory).
    Timer1 = new Timer(this, 100, true);
    bindEvents();
}

Form6::~Form6() = default;

void Form6::createControls()
{
    Shape1 = placed("Shape1", new QFrame(this), 0, 0, 3255, 1455);
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(2);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);  // a shape takes no clicks
    Label2 = placed("Label2", new Label({}, this), 120, 120, 2175, 210);
    Label3 = placed("Label3", new Label({}, this), 1440, 120, 1695, 210);
    Label3->setLaidOutOnlyWhenShown(true);  // the click count, written while the box is hidden too
    Label1 = placed("Label1", new Label("11111111111111", this), 120, 360, 2175, 210);
    Label1->setForeColor(0x000000FF);
    Image1 = placed("Image1", pictureControl(this, ":/assets/start.png", "开始点击"), 480, 600, 240, 300);
    Image2 = placed("Image2", pictureControl(this, ":/assets/stop.png", "停止点击/解锁"), 2040, 600, 240, 300);
    ProgressBar1 = placed("ProgressBar1", new ProgressBar(this), 120, 1080, 3015, 255);
    ProgressBar1->loadProperties(FormData::load(":/assets/forms/Form6.frm").bag("ProgressBar1"));
}

void Form6::createMenu()
{
    menu = new QMenu("菜单", this);
    main = menu->addAction("返回主界面");
    advanced = menu->addAction("高级设置");
    exit = menu->addAction("退出");
}

void Form6::bindEvents()
{
    connect(Image1, &Image::Click, this, &Form6::StartClickingRequested);
    connect(Image2, &Image::Click, this, &Form6::StopClickingRequested);
    connect(main, &QAction::triggered, this, &Form6::main_Click);
    connect(advanced, &QAction::triggered, this, &Form6::AdvancedSettingsRequested);
    connect(exit, &QAction::triggered, this, [] { App::EndAtOnce(0); });
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
    connect(this, &Form::seenChanged, this, &Form6::watchMemory);
}

void Form6::Form_Load()
{
    showScreenResolution();
    setWindowOpacity(Opacity);  // shows where a compositing manager runs; opaque elsewhere
    if (const auto status = memory_->read()) {
        ProgressBar1->setMin(0);
        ProgressBar1->setMax(memoryUnits(status->totalPhys));
    }
    Timer1_Timer();
}

void Form6::showScreenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    Label1->setCaption("屏幕解析度是" + doubleToText(float(pixels.width())) + " * " +
                       doubleToText(float(pixels.height())));
}

// The memory in use. A bar whose value has not moved is not drawn again.
void Form6::Timer1_Timer()
{
    if (const auto status = memory_->read())
        showMemory(*status);
}

void Form6::showMemory(const MemoryStatus& status)
{
    const int used = memoryUnits(status.totalPhys - status.availPhys);
    if (used != ProgressBar1->Value())
        ProgressBar1->setValue(used);
}

void Form6::showEvent(QShowEvent* event)
{
    keepOutOfTaskbar(winId());  // no taskbar button, each time it is mapped again
    if (std::exchange(coverageWatched_, winId()) != winId())
        watchCoverage(this, winId(), [this](bool covered) { setCovered(covered); });
    Form::showEvent(event);
}

// The bar is read only while the box can be seen: hidden, minimised or covered, nothing reads
// it; seen again, it is brought up to date at once. Each tick reads on the watch's own thread
// and wakes this one only for a figure the bar does not show yet: the interface thread's
// round of events costs far more than the reading.
void Form6::watchMemory(bool seen)
{
    const bool ticking = seen && Timer1->Enabled() && Timer1->Interval() > 0;
    if (ticking == bool(memoryTick_))
        return;
    memoryTick_.reset();
    if (!ticking)
        return;
    Timer1_Timer();
    memoryTick_ = std::make_unique<MemoryWatch>(meminfoPath_, std::chrono::milliseconds(Timer1->Interval()), this,
                                                [this](const MemoryStatus& status) { showMemory(status); });
}

void Form6::Form_Unload(bool&)
{
    App::EndAtOnce(0);
}

void Form6::MouseUp(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        menu->popup(QCursor::pos());
}

void Form6::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases that reach the window from a child (the bar) are not over its background.
    if (!childAt(event->position().toPoint()))
        MouseUp(event->button());
}

bool Form6::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == Label1 || watched == Label2))
        MouseUp(static_cast<QMouseEvent*>(event)->button());
    return Form::eventFilter(watched, event);
}

void Form6::main_Click()
{
    emit MainWindowRequested();
    hide();
}
