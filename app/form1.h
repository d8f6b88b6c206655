#pragma once
// The main window: start-up, the click engine, the cursor-position display, and the
// controls the other windows reach into.

#include "clickoptions.h"
#include "clicktimer.h"
#include "countlabel.h"
#include "form.h"
#include "refusal.h"
#include "input.h"
#include "locktimer.h"

#include <cstdint>
#include <optional>
#include <functional>
#include <mutex>

class CheckBox;
class Form6;
class Image;
class Label;
class OnSystray;
class QAction;
class QMenu;
class TextBox;
class Timer;
class UserControl1;
class lumobutton;
class mTextBox;

class Form1 : public Form {
    Q_OBJECT
public:
    Form1();

    // The click engine.
    void StartClicking();
    void StopClicking();
    int32_t ClickCount = 0;
    // What the next StartClicking does beyond the interval. Single and Double follow
    // "双击模式" both ways; clickOptionsChanged() tells when the box changed the kind.
    void setClickOptions(const ClickOptions& options);
    const ClickOptions& clickOptions() const { return clickOptions_; }
    // End-to-end tests choose the click options through the environment; they win over the
    // stored ones, so the program takes them after those.
    void takeTestClickOptions();
    // What StartClicking would refuse in this interval text; nothing when it starts.
    static std::optional<Refusal> checkInterval(const QString& text);

    // The cursor lock: holds the cursor on the typed point until StopClicking. window is
    // the window whose tray icon shows the warning balloon, tooltip that icon's tooltip.
    void LockToPoint(QWidget* window, const QString& tooltip);

    // From a hot key's own thread, the moment it is pressed: what StartClicking and
    // LockToPoint do to the clicking thread, done there when this window found beforehand
    // that the press needs nothing else first (no message to show, no run under way, a
    // desktop that clicks from any thread); true when done. This thread then finishes the
    // press with startedAtOnce() or lockedAtOnce(), in place of StartClicking or LockToPoint.
    void prepareForPressesAtOnce();
    bool startClickingAtOnce();
    void startedAtOnce();
    bool lockAtOnce(std::chrono::steady_clock::time_point pressedAt = std::chrono::steady_clock::now());
    void lockedAtOnce(QWidget* window, const QString& tooltip);
    // The hot-key dialog lives in a folder built on this one; the program hands this
    // window the way to open it ("设置热键") and to unload it at start.
    static inline std::function<void()> showHotKeyDialog;
    static inline std::function<void()> unloadHotKeyDialog;
    // The "高级设置" dialog, from the same folder; its menu item is on the background menu,
    // the floating box's menu and the tray icon's menu.
    static inline std::function<void()> showAdvancedDialog;

    // Controls, named as the other windows know them.
    Image* Image1;
    Label* Label8;
    Label* Label1;
    Label* Label4;
    Label* Label2;
    mTextBox* mTextBox1;
    Label* Label3;
    mTextBox* mTextBox2;
    lumobutton* lumobutton3;
    Image* Image3;
    Label* Label5;
    mTextBox* mTextBox3;
    Label* Label6;
    CountLabel* Label9;
    CheckBox* Check1;
    CheckBox* Check2;
    CheckBox* Check3;
    CheckBox* Check4;
    CheckBox* Check5;
    lumobutton* lumobutton1;
    lumobutton* lumobutton2;
    Image* Image2;
    Label* Label7;
    UserControl1* UserControl11;
    OnSystray* OnSystray1;
    ClickTimer* Timer1;  // the click timer, a thread of its own
    Timer* Timer2;
    LockTimer* Timer3;  // the cursor lock, on the click timer's thread
    Timer* Timer4;
    QMenu* menu;            // right-click on the background, and the tray icon's menu
    QAction* advanced;      // "高级设置"

    // Handlers, public so that tests can run one tick at a time.
    // One tick on the calling thread, as the click timer's thread makes them: the clicks, the
    // count and both labels.
    void Timer1_Timer();
    // The click timer's news: the run has made clicks so far.
    void Timer1_Fired(qint64 clicks);
    void Timer1_Finished();
    void Check5_Click();
    void Timer2_Timer();
    void followPositionSight();
    void inputLost(const QString& why);
    void tellInputLimitationOnce();
    static QString mouseCaption(int buttons);
    void Check1_Click();
    void lumobutton3_Click();
    void Image3_Click();
    void Timer3_Timer();
    void Image1_Click();
    void Image2_Click();
    void UserControl11_LinkClick();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void OnSystray1_DoubleClick();
    void OnSystray1_HostLost();
    void OnSystray1_RightButtonUp();
    // The floating box, loaded (hidden) at the first touch.
    Form6& floatingBox();

signals:
    void clickOptionsChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void showCount();
    void showPosition(const std::optional<ScreenPoint>& p);
    void catchUpPosition();
    void resumePositionTick();
    void restPositionTick();
    void countRun(std::int64_t clicks);
    void planAtOnce();
    void showRunStarted();
    void createControls();
    void loadStoredProperties();
    void createTimers();
    void createMenu();
    static void openAdvancedDialog();
    void bindEvents();
    bool pointTyped() const;
    std::optional<ScreenPoint> typedPoint() const;
    void moveCursorToTypedPoint();
    void bindFloatingBox(Form6& box);
    void returnFromFloatingBox();
    void refuseTrayWithoutHost();
    bool trayRefusalTold_ = false;  // the user hears once per run why the box will not stay ticked
    // What the position labels show: nothing before the first tick; an empty point when
    // the desktop does not tell.
    std::optional<std::optional<ScreenPoint>> positionShown_;
    unsigned long long coverageWatched_ = 0;  // the native window whose coverage we hear
    bool positionSeen_ = false;  // a position label can be seen
    QMetaObject::Connection positionTick_;  // the position tick's handler, while seen and not at rest
    std::unique_ptr<PointerMoves> pointerMoves_;  // while seen, where the desktop tells every move
    Form6* boundBox_ = nullptr;                 // the floating box whose events reach us
    ClickOptions clickOptions_;
    int32_t countBeforeRun_ = 0;  // ClickCount when the running run started
    std::optional<QString> trayToolTip_;  // the icon's own tooltip while it tells of a limit

    // What a hot key's thread may do at once, worked out here whenever what StartClicking
    // and LockToPoint check changes. The mutex also orders this thread's starts, stops and
    // locks against that thread's.
    struct StartPlan {
        int interval = 0;
        ClickOptions options;
        bool doubleClicks = false;
    };
    std::mutex atOnceMutex_;
    std::optional<StartPlan> startPlan_;  // guarded; none: a start goes the usual way
    bool lockPlanned_ = false;            // guarded
    bool startedAtOnce_ = false;          // guarded: a run started at once whose press this thread has not finished
};
