#include "form1.h"

#include <QSettings>
#include <QTimer>

#include "application.h"
#include "checkbox.h"
#include "clicktimer.h"
#include "testclickoptions.h"
#include "conversions.h"
#include "desktop.h"
#include "fetchnotice.h"
#include "form2.h"
#include "form6.h"
#include "formdata.h"
#include "lumobutton.h"
#include "makerserver.h"
#include "messagebox.h"
#include "mtextbox.h"
#include "pointers.h"
#include "onsystray.h"
#include "showballoontip.h"
#include "timer.h"
#include "usercontrol1.h"
#include "weblink.h"
#include "widgets.h"
#include "windowhints.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWindow>
#include <utility>

#include <cstdio>
#include <random>

namespace {

const QString CountWords = QStringLiteral("已点击的次数:");

// The count changes up to thirty times a second while clicking. A label of fixed size asks
// for no layout pass when its caption changes, and an opaque one is drawn alone, without the
// window beneath it; the window's own colour keeps it looking as before.
void repaintsOnlyItself(Label* label)
{
    label->setFixedSize(label->size());
    label->setAutoFillBackground(true);
}

Image* pictureControl(QWidget* parent, const QString& picture, const QString& tip)
{
    auto* image = new Image(parent);
    image->setPicture(ownPicture(picture));
    image->setToolTip(tip);
    image->setCursor(handCursor());
    return image;
}

}  // namespace

Form1::Form1()
{
    setObjectName("Form1");
    setCaption("ZorvikPelvanoV4.0");
    setIconPng(":/assets/icon.png");
    setClientSizeTwips(4665, 5235);
    setPlaceTwips(8280, 2190);
    createControls();
    loadStoredProperties();
    createTimers();
    createMenu();
    bindEvents();
}

void Form1::createControls()
{
    Image1 = placed("Image1", pictureControl(this, ":/assets/banner.png", "Oskren作品"), 0, 0, 4650, 975);
    Label8 = placed("Label8", new Label({}, this), 120, 1200, 1815, 255);
    Label1 = placed("Label1", new Label({}, this), 2520, 1200, 1575, 255);
    Label1->setForeColor(0x000000FF);
    Label4 = placed("Label4", new Label("指定坐标点击", this), 0, 1800, 1095, 375);
    Label2 = placed("Label2", new Label("X", this), 1200, 1800, 135, 255);
    mTextBox1 = placed("mTextBox1", new mTextBox(this), 1440, 1680, 615, 330);
    Label3 = placed("Label3", new Label("Y", this), 2160, 1800, 255, 255);
    mTextBox2 = placed("mTextBox2", new mTextBox(this), 2400, 1680, 615, 330);
    lumobutton3 = placed("lumobutton3", new lumobutton(this), 3360, 1680, 1095, 375);
    Image3 = placed("Image3", pictureControl(this, ":/assets/lock.png", "锁定到该坐标"), 2107, 2160, 480, 480);
    Label5 = placed("Label5", new Label("鼠标点击频率", this), 0, 2880, 1215, 255);
    mTextBox3 = placed("mTextBox3", new mTextBox(this), 1440, 2760, 615, 330);
    // Screen points and intervals run to four digits; a point left of or above the screen
    // has a minus.
    for (mTextBox* box : {mTextBox1, mTextBox2, mTextBox3})
        box->setFitTexts({"0000", "8888", "9999", "-999"});
    Label6 = placed("Label6", new Label("毫秒", this), 2280, 2880, 495, 255);
    Label9 = placed("Label9", new CountLabel(CountWords, this), 2880, 2760, 1815, 255);
    repaintsOnlyItself(Label9);
    Check1 = placed("Check1", new CheckBox("显示鼠标坐标", this), 120, 3360, 1455, 180);
    Check2 = placed("Check2", new CheckBox("窗口置顶", this), 1800, 3360, 1095, 180);
    Check3 = placed("Check3", new CheckBox("最小化到托盘", this), 3000, 3360, 1695, 180);
    Check4 = placed("Check4", new CheckBox("开启悬浮框", this), 120, 3600, 1335, 255);
    Check5 = placed("Check5", new CheckBox("双击模式", this), 1800, 3600, 1095, 375);
    lumobutton1 = placed("lumobutton1", new lumobutton(this), 840, 4200, 975, 615);
    lumobutton2 = placed("lumobutton2", new lumobutton(this), 2400, 4200, 975, 615);
    Image2 = placed("Image2", pictureControl(this, ":/assets/about.png", "关于"), 4440, 4080, 240, 240);
    Label7 = placed("Label7", new Label("设置热键", this), 3600, 4560, 735, 255);
    QFont linkFont("宋体");
    linkFont.setPointSizeF(9);
    linkFont.setUnderline(true);
    Label7->setFont(linkFont);
    Label7->setCursor(handCursor());
    UserControl11 = placed("UserControl11", new UserControl1(this), 120, 5000, 4335, 255);
    OnSystray1 = new OnSystray(this);  // no place in the window: only its icon shows
    OnSystray1->setObjectName("OnSystray1");
    OnSystray1->hide();
}

// The user controls take their design-time properties from the window's stored form data.
void Form1::loadStoredProperties()
{
    const FormData data = FormData::load(":/assets/forms/Form1.frm");
    for (UserControl* control : std::initializer_list<UserControl*>{
             mTextBox1, mTextBox2, mTextBox3, lumobutton1, lumobutton2, lumobutton3, UserControl11,
             OnSystray1})
        control->loadProperties(data.bag(control->objectName()));
}

void Form1::createTimers()
{
    Timer1 = new ClickTimer(this);
    Timer2 = new Timer(this, 50, false);
    Timer2->setSharesWakeups(true);  // with the notice's movement and the floating box's memory tick
    Timer3 = new LockTimer(*Timer1, this);
    Timer4 = new Timer(this, 200, true);  // has no handler: it never did anything
}

void Form1::createMenu()
{
    menu = new QMenu("菜单", this);
    advanced = menu->addAction("高级设置");
}

void Form1::openAdvancedDialog()
{
    if (showAdvancedDialog)
        showAdvancedDialog();
}

void Form1::bindEvents()
{
    connect(lumobutton1, &lumobutton::Click, this, &Form1::StartClicking);
    connect(lumobutton2, &lumobutton::Click, this, &Form1::StopClicking);
    connect(Timer1, &ClickTimer::fired, this, &Form1::Timer1_Fired);
    connect(Timer1, &ClickTimer::finished, this, &Form1::Timer1_Finished);
    connect(Check5, &CheckBox::Click, this, &Form1::Check5_Click);
    connect(this, &Form::seenChanged, this, &Form1::followPositionSight);
    connect(Check1, &CheckBox::Click, this, &Form1::Check1_Click);
    connect(lumobutton3, &lumobutton::Click, this, &Form1::lumobutton3_Click);
    connect(Image3, &Image::Click, this, &Form1::Image3_Click);
    // The lock's ticks read the boxes on the clicking thread through their last numbers.
    for (mTextBox* box : {mTextBox1, mTextBox2})
        connect(box, &mTextBox::Change, this, [this] { Timer3->setPoint(typedPoint()); });
    connect(Image1, &Image::Click, this, &Form1::Image1_Click);
    connect(Image2, &Image::Click, this, &Form1::Image2_Click);
    connect(UserControl11, &UserControl1::LinkClick, this, &Form1::UserControl11_LinkClick);
    connect(Check2, &CheckBox::Click, this, &Form1::Check2_Click);
    connect(Check3, &CheckBox::Click, this, &Form1::Check3_Click);
    connect(Check4, &CheckBox::Click, this, &Form1::Check4_Click);
    connect(OnSystray1, &OnSystray::DoubleClick, this, &Form1::OnSystray1_DoubleClick);
    connect(OnSystray1, &OnSystray::HostLost, this, &Form1::OnSystray1_HostLost);
    connect(OnSystray1, &OnSystray::RightButtonUp, this, &Form1::OnSystray1_RightButtonUp);
    connect(advanced, &QAction::triggered, this, &Form1::openAdvancedDialog);
    connect(Label7, &Label::Click, this, [] {
        if (showHotKeyDialog)
            showHotKeyDialog();
    });
    for (mTextBox* box : {mTextBox1, mTextBox2, mTextBox3})
        connect(box, &mTextBox::Change, this, &Form1::planAtOnce);
    planAtOnce();
}

void Form1::Form_Load()
{
    // Each step stands alone: one that cannot be done leaves its control as it was.
    if (InputBackend* input = desktopInput()) {
        Label8->setCaption(mouseCaption(input->mouseButtonCount()));
        input->onLost([this](const QString& why) { inputLost(why); });
        QTimer::singleShot(0, this, &Form1::tellInputLimitationOnce);  // once the window is up
    }
    QString noLock;
    switch (App::PrevInstance(&noLock)) {
    case App::Instance::AnotherRuns:
        MsgBox(nullptr, "本程序已经运行了，请勿重复运行！", MsgInformation, "请勿重复运行");
        App::EndAtOnce();
    case App::Instance::Unknown:  // a copy may run already: two would click at once
        MsgBox(nullptr, noLock + "\n为避免同时运行两份，本程序不会启动。", MsgCritical, "无法启动");
        App::EndAtOnce(1);
    case App::Instance::OnlyCopy:
        break;
    }
    // Ending at once (the floating box's "退出") skips every handler; a held button still goes up.
    App::beforeEndingAtOnce([form = QPointer<Form1>(this)] {
        if (!form)
            return;
        form->Timer1->stop();
        // Presses handed to this thread (desktops whose input only this thread may use) go
        // out now: no event loop runs after an end at once.
        QCoreApplication::sendPostedEvents(form->Timer1, QEvent::MetaCall);
    });
    Timer1->stop();
    Check1->setValue(1);
    FetchNotice(*UserControl11);
    VisitStatisticsPage();
}

// End-to-end tests choose the click options through the environment.
void Form1::takeTestClickOptions()
{
    const QString text = qEnvironmentVariable("ZORVIKPELVANO_TEST_CLICK_OPTIONS");
    if (text.isEmpty())
        return;
    QString why;
    if (const auto options = parseTestClickOptions(text, &why))
        setClickOptions(*options);
    else
        std::fprintf(stderr, "zorvikpelvano: ZORVIKPELVANO_TEST_CLICK_OPTIONS: %s\n", qPrintable(why));
}

// The desktop took away the way to click: clicking and the lock stop, and the user learns
// why; the next start asks the desktop again.
void Form1::inputLost(const QString& why)
{
    const bool wasWorking = Timer1->Enabled() || Timer3->Enabled();
    StopClicking();
    if (wasWorking)
        MsgBox(this, why + "\n连点已停止，再次开始时会重新向桌面申请。", MsgExclamation, "无法点击");
}

// A count the desktop cannot give shows as "?" rather than as a mouse without buttons.
QString Form1::mouseCaption(int buttons)
{
    return QString("你的鼠标是 %1 键鼠标").arg(buttons < 0 ? QString("?") : QString::number(buttons));
}

// Told once per user: a desktop that lets clicks reach only some windows says so at every
// start otherwise.
void Form1::tellInputLimitationOnce()
{
    const QString limitation = desktopInput() ? desktopInput()->limitation() : QString();
    if (limitation.isEmpty())
        return;
    QSettings told("zorvikpelvano", "notices");
    if (told.value("inputLimitation").toString() == limitation)
        return;
    told.setValue("inputLimitation", limitation);
    MsgBox(this, limitation, MsgInformation, "提示");
}

void Form1::Form_Unload(bool&)
{
    {
        std::lock_guard lock(atOnceMutex_);
        startPlan_.reset();  // no hot key starts anything from now on
        lockPlanned_ = false;
        Timer1->stop();  // a held button goes up before the program ends
    }
    if (Form2* about = FormInstance<Form2>::ifLoaded())
        about->Unload();
    if (unloadHotKeyDialog)
        unloadHotKeyDialog();  // releases its grabs
    if (Form6* box = FormInstance<Form6>::ifLoaded())
        box->Unload();  // ends the program at once, so it comes last
}

void Form1::Image1_Click()
{
    openWebLink(MakerServer::makerPageUrl());
}

void Form1::Image2_Click()
{
    FormInstance<Form2>::get().Show();
}

// Only a web link opens; a notice entry naming a file or a program opens nothing.
void Form1::UserControl11_LinkClick()
{
    openWebLink(UserControl11->href());
}

void Form1::StartClicking()
{
    const QString text = mTextBox3->Text();
    if (const auto refusal = checkInterval(text)) {
        MsgBox(this, refusal->text, MsgInformation, refusal->title());
        return;
    }
    const int interval = *textToInt32(text);  // 1 to 5000 always converts
    {
        std::lock_guard lock(atOnceMutex_);
        if (Timer1->Enabled()) {
            Timer1->setInterval(interval);  // the run goes on: its count, its hold, its limits
            return;
        }
        InputBackend* input = desktopInput();
        if (input)
            input->renew();  // a session the desktop closed is asked for again
        countBeforeRun_ = ClickCount;
        Timer1->setDoubleClicks(Check5->Value() == 1);
        Timer1->start(interval, clickOptions_, std::random_device{}(), input);
    }
    showRunStarted();
}

void Form1::showRunStarted()
{
    if (trayToolTip_) {  // the last run's end is old news
        OnSystray1->setToolTipText(*trayToolTip_);
        trayToolTip_.reset();
    }
    lumobutton1->setEnabled(false);
}

// Worked out again whenever the interval, the options, the double-click box or the point
// changes: the checks of StartClicking and LockToPoint, so that a hot key's thread knows at
// its press whether it may start or lock at once.
void Form1::planAtOnce()
{
    std::optional<StartPlan> plan;
    if (!checkInterval(mTextBox3->Text()))
        plan = StartPlan{*textToInt32(mTextBox3->Text()), clickOptions_, Check5->Value() == 1};
    const bool lock = pointTyped();
    std::lock_guard guard(atOnceMutex_);
    startPlan_ = std::move(plan);
    lockPlanned_ = lock;
}

// The clicking thread is made ahead: its first run then costs a press no thread's start.
void Form1::prepareForPressesAtOnce()
{
    std::lock_guard lock(atOnceMutex_);
    Timer1->prepare();
}

// The count of the run before is final by now: every stop counts it holding the mutex.
bool Form1::startClickingAtOnce()
{
    std::lock_guard lock(atOnceMutex_);
    InputBackend* input = desktopInput();
    if (!startPlan_ || Timer1->Enabled() || (input && !input->pressesFromAnyThread()))
        return false;
    countBeforeRun_ = ClickCount;
    Timer1->setDoubleClicks(startPlan_->doubleClicks);
    Timer1->start(startPlan_->interval, startPlan_->options, std::random_device{}(), input);
    startedAtOnce_ = true;
    return true;
}

void Form1::startedAtOnce()
{
    {
        std::lock_guard lock(atOnceMutex_);
        if (!std::exchange(startedAtOnce_, false))
            return;  // a stop came first and finished it
    }
    showRunStarted();
}

bool Form1::lockAtOnce(std::chrono::steady_clock::time_point pressedAt)
{
    // A lock already on takes the usual way, which keeps its period.
    std::lock_guard lock(atOnceMutex_);
    if (!lockPlanned_ || Timer3->Enabled())
        return false;
    Timer3->enableSince(pressedAt);
    return true;
}

void Form1::lockedAtOnce(QWidget* window, const QString& tooltip)
{
    ShowBalloonTip(window, "您已锁定鼠标，为了防止鼠标丢失请务必设置好热键！", "温馨提示", tooltip);
}

// A run that reached its limit stops as the stop button does; the tray icon's tooltip says
// so until the next start, for a user whose window waits in the tray.
void Form1::Timer1_Finished()
{
    StopClicking();
    if (!trayToolTip_)
        trayToolTip_ = OnSystray1->ToolTipText();
    OnSystray1->setToolTipText(*trayToolTip_ + " - 已达到停止条件，" + Label9->Caption());
}

std::optional<Refusal> Form1::checkInterval(const QString& text)
{
    if (text.isEmpty())
        return Refusal{Refusal::MissingInput, "请输入鼠标点击频率！"};
    const auto interval = textToNumber(text);
    if (!interval || *interval < 1 || *interval > 5000)
        return Refusal{Refusal::OutOfRange, "鼠标频率应该设置在1-5000范围内！"};
    return std::nullopt;
}

void Form1::StopClicking()
{
    bool startToFinish = false;
    {
        // Counted before the mutex is let go: a start at once takes the count as it stands.
        std::lock_guard lock(atOnceMutex_);
        startToFinish = std::exchange(startedAtOnce_, false);
        if (Timer1->Enabled()) {
            Timer1->stop();
            countRun(Timer1->clicks());  // the clicks made since the last news
        }
        Timer3->setEnabled(false);
    }
    if (startToFinish)
        showRunStarted();  // the start this stop ends was made at once and not yet shown
    lumobutton1->setEnabled(true);
}

void Form1::Timer1_Timer()
{
    if (InputBackend* input = desktopInput()) {
        ClickRun tick(clickOptions_, Timer1->Interval(), 0);
        tick.begin(*input);
        // One tick on this thread: a press that lasts would hold it, so it is let go at once.
        tick.tick(*input, Check5->Value() == 1, [](ClickRun::Milliseconds) { return false; });
        tick.end(*input);
    }
    // The count stops at the largest 32-bit value; the clicks go on.
    if (ClickCount < INT32_MAX)
        ++ClickCount;
    showCount();
}

void Form1::Timer1_Fired(qint64 clicks)
{
    countRun(clicks);
}

// The count stops at the largest 32-bit value; the clicks go on.
void Form1::countRun(std::int64_t clicks)
{
    const int32_t count = int32_t(std::min<std::int64_t>(INT32_MAX, countBeforeRun_ + clicks));
    if (count == ClickCount)
        return;
    ClickCount = count;
    showCount();
}

void Form1::showCount()
{
    const QString count = CountWords + QString::number(ClickCount);
    Label9->setCaption(count);
    floatingBox().Label3->setCaption(count);
}

// "双击模式" is the kind's switch between single and double; a held button is neither.
void Form1::Check5_Click()
{
    const bool doubleClicks = Check5->Value() == 1;
    Timer1->setDoubleClicks(doubleClicks);
    const ClickOptions::Kind kind = doubleClicks                                        ? ClickOptions::Kind::Double
                                    : clickOptions_.kind == ClickOptions::Kind::Double ? ClickOptions::Kind::Single
                                                                                        : clickOptions_.kind;
    if (kind == clickOptions_.kind) {
        planAtOnce();
        return;
    }
    clickOptions_.kind = kind;
    planAtOnce();
    emit clickOptionsChanged();
}

void Form1::setClickOptions(const ClickOptions& options)
{
    clickOptions_ = options;
    const int doubleClicks = options.kind == ClickOptions::Kind::Double ? 1 : 0;
    if (Check5->Value() != doubleClicks)
        Check5->setValue(doubleClicks);  // its handler finds the kind already set
    planAtOnce();
}

void Form1::Timer2_Timer()
{
    // The moves are taken before the question, so a move after it is news at the next tick.
    const bool moved = !pointerMoves_ || pointerMoves_->takeMoves();
    // At most one tick old, and the tick never waits on the display server.
    const std::optional<ScreenPoint> p = desktopInput() ? desktopInput()->knownCursorPos() : ScreenPoint{};
    showPosition(p);
    // Nothing moved since the last tick's question: its answer, shown now, holds until a move.
    if (!moved)
        restPositionTick();
}

void Form1::showPosition(const std::optional<ScreenPoint>& p)
{
    if (positionShown_ && *positionShown_ == p && FormInstance<Form6>::ifLoaded())
        return;  // both labels show it already: an idle tick costs only the query
    positionShown_ = p;
    // Where the desktop does not tell the cursor's place, the labels say so rather than
    // show a point that may no longer hold.
    const QString text = p ? QString("X: %1 Y: %2").arg(p->x).arg(p->y) : QString("X: ? Y: ?");
    Label1->setCaption(text);
    floatingBox().Label2->setCaption(text);
}

// The position labels are read only while the display is on and the user can see one: this
// window's or the floating box's. Unseen, the position tick has no handler and wakes
// nobody; seen again, the labels show where the cursor is at once. Where the desktop tells
// every move, the tick also rests while the cursor does.
void Form1::followPositionSight()
{
    const Form6* box = FormInstance<Form6>::ifLoaded();
    const bool seen = Timer2->Enabled() && ((isSeen() && Label1->isVisibleTo(this)) || (box && box->isSeen()));
    if (seen == positionSeen_)
        return;
    positionSeen_ = seen;
    if (!seen) {
        disconnect(positionTick_);
        positionTick_ = {};
        pointerMoves_.reset();  // the desktop keeps no news for a watch nobody reads
        return;
    }
    if (InputBackend* input = desktopInput())
        pointerMoves_ = input->watchPointerMoves();
    resumePositionTick();
}

void Form1::resumePositionTick()
{
    if (!positionTick_)
        positionTick_ = connect(Timer2, &Timer::fired, this, &Form1::Timer2_Timer);
    catchUpPosition();
}

void Form1::restPositionTick()
{
    if (!pointerMoves_)
        return;
    disconnect(positionTick_);
    positionTick_ = {};
    pointerMoves_->onNextMove([this] { resumePositionTick(); });
}

// The last poll's answer may be as old as the time nobody looked: the tick after it asks
// the desktop anew and waits for the answer, once.
void Form1::catchUpPosition()
{
    if (InputBackend* input = desktopInput()) {
        input->knownCursorPos();
        showPosition(input->knownCursorPos());
    } else {
        showPosition(ScreenPoint{});
    }
}

void Form1::Check1_Click()
{
    const bool on = Check1->Value() == 1;
    Timer2->setEnabled(on);
    Label1->setVisible(on);
    followPositionSight();
}

bool Form1::pointTyped() const
{
    return !mTextBox1->Text().isEmpty() && !mTextBox2->Text().isEmpty();
}

// A box that holds no number leaves the cursor where it is; a lock goes on holding and
// picks the point up again once the box reads as a number.
void Form1::moveCursorToTypedPoint()
{
    const std::optional<ScreenPoint> p = typedPoint();
    if (p && desktopInput())
        desktopInput()->setCursorPos(*p);
}

std::optional<ScreenPoint> Form1::typedPoint() const
{
    const auto x = textToInt32(mTextBox1->Text());
    const auto y = textToInt32(mTextBox2->Text());
    if (!x || !y)
        return std::nullopt;
    return ScreenPoint{*x, *y};
}

void Form1::lumobutton3_Click()
{
    if (pointTyped())
        moveCursorToTypedPoint();
    else
        MsgBox(this, "请输入鼠标点击的坐标！", MsgInformation, "错误");
}

void Form1::LockToPoint(QWidget* window, const QString& tooltip)
{
    if (!pointTyped()) {
        MsgBox(this, "请输入鼠标点击的坐标！", MsgInformation, "错误");
        return;
    }
    {
        // The cursor moves at the first tick, not now; a lock already on keeps its period.
        std::lock_guard lock(atOnceMutex_);
        if (!Timer3->Enabled())
            Timer3->setEnabled(true);
    }
    lockedAtOnce(window, tooltip);  // the lock's warning, as after a lock made at once
}

void Form1::Image3_Click()
{
    LockToPoint(this, "PelvanoV3.0");
}

// One lock tick on the calling thread, as the clicking thread makes them. While a round of
// points runs, the cursor is the round's.
void Form1::Timer3_Timer()
{
    if (Timer1->Enabled() && clickOptions_.roundOn && !clickOptions_.points.empty())
        return;
    moveCursorToTypedPoint();
}

Form6& Form1::floatingBox()
{
    Form6& box = FormInstance<Form6>::get();
    if (&box != boundBox_)
        bindFloatingBox(box);
    return box;
}

void Form1::bindFloatingBox(Form6& box)
{
    boundBox_ = &box;
    connect(&box, &Form::seenChanged, this, &Form1::followPositionSight);
    connect(&box, &Form6::StartClickingRequested, this, &Form1::StartClicking);
    connect(&box, &Form6::StopClickingRequested, this, &Form1::StopClicking);
    connect(&box, &Form6::MainWindowRequested, this, &Form1::returnFromFloatingBox);
    connect(&box, &Form6::AdvancedSettingsRequested, this, &Form1::openAdvancedDialog);
}

// Only the native window's flag changes: changing the widget's flags would re-create the
// window, which blinks and may move it.
void Form1::Check2_Click()
{
    const bool onTop = Check2->Value() == 1;
    overrideWindowFlags(onTop ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void Form1::Check3_Click()
{
    if (Check3->Value() == 1) {
        if (!OnSystray1->HostAvailable()) {
            refuseTrayWithoutHost();
            return;
        }
        Hide();
        OnSystray1->letVisible(true);
    } else {
        OnSystray1->letVisible(false);
        Show();
    }
}

// Without a notification area no icon would stand in for the hidden window, and nothing
// could bring it back.
void Form1::refuseTrayWithoutHost()
{
    Check3->setValue(0);
    if (std::exchange(trayRefusalTold_, true))
        return;
    MsgBox(this, "桌面没有通知区域（系统托盘），最小化到托盘后窗口将无法找回，所以窗口保持显示。",
           MsgInformation, "无法最小化到托盘");
}

// The host went away with the icon: the window comes back in its place.
void Form1::OnSystray1_HostLost()
{
    if (Check3->Value() == 1)
        Check3->setValue(0);
}

void Form1::OnSystray1_DoubleClick()
{
    Show();
    Check3->setValue(0);  // its handler takes the icon away
}

void Form1::Check4_Click()
{
    if (Check4->Value() == 1) {
        Hide();
        floatingBox().Show();  // the box keeps itself above other windows
    } else {
        Show();
    }
}

void Form1::returnFromFloatingBox()
{
    Show();
    Check4->setValue(0);
}

void Form1::showEvent(QShowEvent* event)
{
    if (std::exchange(coverageWatched_, winId()) != winId())
        watchCoverage(this, winId(), [this](bool covered) { setCovered(covered); });
    Form::showEvent(event);
}

// The background's own menu: a release of the right button over no control.
void Form1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && !childAt(event->position().toPoint()))
        menu->popup(event->globalPosition().toPoint());
    Form::mouseReleaseEvent(event);
}

void Form1::OnSystray1_RightButtonUp()
{
    menu->popup(QCursor::pos());
}
