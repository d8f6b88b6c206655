// The X11 hot-key backend on the display of $DISPLAY: grabs made on the toolkit's own
// connection, keys pressed through XTest on another one, as a user's keyboard would.
#include "hotkeys.h"
#include "x11/x11hotkeys.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>
// Xlib's macros (None, Bool) would rename names of the test framework: it comes first.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>
#include <functional>
#include <string>

namespace {

constexpr int VkF5 = 116, VkA = 65, VkQ = 81, VkEnd = 0x23, VkNumpad1 = 0x61, VkVolumeUp = 0xAF, ModCtrl = 2, ModAlt = 1;
// X key codes of a pc105 keyboard (the kernel's key numbers + 8).
constexpr unsigned KeyControl = 37, KeyAtUsQ = 24, KeyAtUsA = 38, KeyNumLock = 77, KeyKeypad1 = 87, KeyEnd = 115;

void setLayout(const char* name)
{
    const std::string command = std::string("setxkbmap ") + name;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A second client: the keyboard, and another program that may hold a key.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr)) {}
    ~OtherClient() { XCloseDisplay(display_); }
    void key(KeySym sym, bool down) { keycode(XKeysymToKeycode(display_, sym), down); }
    // A physical key, whatever the layout makes of it.
    void keycode(unsigned code, bool down)
    {
        XTestFakeKeyEvent(display_, code, down, 0);
        XFlush(display_);
    }
    void pressKeycodes(std::initializer_list<unsigned> chord)
    {
        for (unsigned c : chord)
            keycode(c, true);
        for (auto c = std::rbegin(chord); c != std::rend(chord); ++c)
            keycode(*c, false);
    }
    void press(std::initializer_list<KeySym> chord)
    {
        for (KeySym s : chord)
            key(s, true);
        for (auto s = std::rbegin(chord); s != std::rend(chord); ++s)
            key(*s, false);
    }
    bool grab(KeySym sym, unsigned modifiers)
    {
        refused_ = false;
        auto old = XSetErrorHandler([](Display*, XErrorEvent* e) {
            refused_ = refused_ || e->error_code == BadAccess;
            return 0;
        });
        XGrabKey(display_, XKeysymToKeycode(display_, sym), modifiers, DefaultRootWindow(display_), True,
                 GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
        XSetErrorHandler(old);
        return !refused_;
    }
    void ungrab(KeySym sym, unsigned modifiers)
    {
        XUngrabKey(display_, XKeysymToKeycode(display_, sym), modifiers, DefaultRootWindow(display_));
        XSync(display_, False);
    }

private:
    Display* display_;
    static inline bool refused_ = false;
};

bool processUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

// Runs the event loop a while for presses that should not come.
void settle()
{
    QDeadlineTimer deadline(500);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

TEST(X11HotKeys, APressReachesTheGrabWhateverLocksAreOn)
{
    auto hotKeys = X11HotKeys::create();
    ASSERT_NE(hotKeys, nullptr);
    int pressed = 0;
    const int id = hotKeys->grab(VkF5, ModCtrl, [&] { ++pressed; });
    ASSERT_NE(id, 0);
    OtherClient keyboard;
    keyboard.press({XK_Control_L, XK_F5});
    EXPECT_TRUE(processUntil([&] { return pressed == 1; }));

    const std::pair<KeySym, const char*> locks[] = {{XK_Num_Lock, "Num Lock"}, {XK_Caps_Lock, "Caps Lock"}};
    for (const auto& [lock, name] : locks) {
        SCOPED_TRACE(name);
        keyboard.press({lock});
        keyboard.press({XK_Control_L, XK_F5});
        EXPECT_TRUE(processUntil([&, expected = pressed + 1] { return pressed == expected; }));
    }
    keyboard.press({XK_Num_Lock});
    keyboard.press({XK_Caps_Lock});

    keyboard.press({XK_F5});  // without Ctrl: not the hot key
    keyboard.press({XK_Alt_L, XK_F5});
    const int before = pressed;
    settle();
    EXPECT_EQ(pressed, before);

    hotKeys->release(id);
    keyboard.press({XK_Control_L, XK_F5});
    settle();
    EXPECT_EQ(pressed, before);
}

TEST(X11HotKeys, ACombinationHeldElsewhereOrAlreadyOursIsRefused)
{
    auto hotKeys = X11HotKeys::create();
    OtherClient other;
    ASSERT_TRUE(other.grab(XK_a, Mod1Mask));
    EXPECT_EQ(hotKeys->grab(VkA, ModAlt, [] {}), 0);
    other.ungrab(XK_a, Mod1Mask);
    const int first = hotKeys->grab(VkA, ModAlt, [] {});
    EXPECT_NE(first, 0);
    EXPECT_EQ(hotKeys->grab(VkA, ModAlt, [] {}), 0) << "two grabs of one combination inside the program";
    EXPECT_FALSE(other.grab(XK_a, Mod1Mask | LockMask)) << "every lock variant is held";
    hotKeys->release(first);
    EXPECT_TRUE(other.grab(XK_a, Mod1Mask)) << "released grabs are free for others";
    other.ungrab(XK_a, Mod1Mask);
    EXPECT_EQ(hotKeys->grab(0xFF, 0, [] {}), 0) << "a key this keyboard lacks";
}

TEST(X11HotKeys, EachAutoRepeatedPressCounts)
{
    auto hotKeys = X11HotKeys::create();
    int pressed = 0;
    ASSERT_NE(hotKeys->grab(VkF5, ModCtrl, [&] { ++pressed; }), 0);
    OtherClient keyboard;
    keyboard.key(XK_Control_L, true);
    keyboard.key(XK_F5, true);
    // The server repeats a held key (after 660 ms, 25 a second by default).
    const bool repeated = processUntil([&] { return pressed >= 4; }, 5000);
    keyboard.key(XK_F5, false);
    keyboard.key(XK_Control_L, false);
    EXPECT_TRUE(repeated) << "presses seen: " << pressed;
}

// Keypad End (Num Lock off) is End: a hot key on End fires from both keys, and keypad 1
// with Num Lock on stays free for a hot key of its own.
TEST(X11HotKeys, AHotKeyFiresFromEveryKeyThatGivesItsCode)
{
    auto hotKeys = X11HotKeys::create();
    int end = 0, keypad1 = 0;
    ASSERT_NE(hotKeys->grab(VkEnd, 0, [&] { ++end; }), 0);
    ASSERT_NE(hotKeys->grab(VkNumpad1, 0, [&] { ++keypad1; }), 0) << "the two share a key in different lock states";
    OtherClient keyboard;
    keyboard.pressKeycodes({KeyKeypad1});
    EXPECT_TRUE(processUntil([&] { return end == 1; })) << "keypad End";
    keyboard.pressKeycodes({KeyEnd});
    EXPECT_TRUE(processUntil([&] { return end == 2; })) << "End";
    keyboard.pressKeycodes({KeyNumLock});
    keyboard.pressKeycodes({KeyKeypad1});
    EXPECT_TRUE(processUntil([&] { return keypad1 == 1; })) << "keypad 1 with Num Lock on";
    keyboard.pressKeycodes({KeyNumLock});
    settle();
    EXPECT_EQ(end, 2);
    EXPECT_EQ(keypad1, 1);
}

TEST(X11HotKeys, AVolumeKeyIsGrabbed)
{
    auto hotKeys = X11HotKeys::create();
    int pressed = 0;
    EXPECT_TRUE(hotKeys->hasKey(VkVolumeUp));
    ASSERT_NE(hotKeys->grab(VkVolumeUp, 0, [&] { ++pressed; }), 0);
    OtherClient keyboard;
    keyboard.press({XF86XK_AudioRaiseVolume});
    EXPECT_TRUE(processUntil([&] { return pressed == 1; }));
    EXPECT_FALSE(hotKeys->hasKey(0x2B)) << "this keyboard has no Execute key";
}

// After a layout switch a hot key lies on the key that gives its code now: Ctrl+Q moves to
// the French "q" key, where a US keyboard has "a".
TEST(X11HotKeys, AfterALayoutSwitchAHotKeyMovesToItsNewKey)
{
    auto hotKeys = X11HotKeys::create();
    int pressed = 0;
    ASSERT_NE(hotKeys->grab(VkQ, ModCtrl, [&] { ++pressed; }), 0);
    OtherClient keyboard;
    setLayout("fr");
    bool moved = false;
    for (int attempt = 0; attempt < 20 && !moved; ++attempt) {  // the switch reaches us as events
        keyboard.pressKeycodes({KeyControl, KeyAtUsA});
        moved = processUntil([&] { return pressed >= 1; }, 250);
    }
    EXPECT_TRUE(moved) << "the French q key did not fire";
    const int before = pressed;
    keyboard.pressKeycodes({KeyControl, KeyAtUsQ});  // the French "a"
    settle();
    EXPECT_EQ(pressed, before);
    setLayout("us");
    moved = false;
    for (int attempt = 0; attempt < 20 && !moved; ++attempt) {
        keyboard.pressKeycodes({KeyControl, KeyAtUsQ});
        moved = processUntil([&] { return pressed > before; }, 250);
    }
    EXPECT_TRUE(moved) << "back on the US q key";
}

// Another program grabs Ctrl and the key that gives "q" on a French layout; after the switch
// our Ctrl+Q cannot move there: it is lost as a whole, its owner is told once, and none of
// its keys stays grabbed, also after switching back.
TEST(X11HotKeys, AHotKeyThatCannotMoveAfterALayoutSwitchIsLostAndSaid)
{
    auto hotKeys = X11HotKeys::create();
    int pressed = 0, lost = 0;
    const int id = hotKeys->grab(VkQ, ModCtrl, [&] { ++pressed; });
    ASSERT_NE(id, 0);
    hotKeys->whenLost(id, [&] { ++lost; });
    {
        OtherClient other;
        ASSERT_TRUE(other.grab(XK_a, ControlMask));  // US "a" is the French "q"
        setLayout("fr");
        EXPECT_TRUE(processUntil([&] { return lost == 1; })) << "the loss was not told";
        setLayout("us");
        settle();
        other.ungrab(XK_a, ControlMask);
    }
    EXPECT_EQ(lost, 1);
    OtherClient keyboard;  // a new connection knows the US layout
    for (unsigned locks : {0u, unsigned(LockMask), unsigned(Mod2Mask)}) {
        EXPECT_TRUE(keyboard.grab(XK_q, ControlMask | locks)) << "a grab of the lost hot key stayed, locks " << locks;
        keyboard.ungrab(XK_q, ControlMask | locks);
    }
    keyboard.pressKeycodes({KeyControl, KeyAtUsQ});
    settle();
    EXPECT_EQ(pressed, 0);
    hotKeys->release(id);  // the owner's release of a lost id does nothing
}

// The work a press may do at once runs on the backend's own thread the moment the key goes
// down, while the interface thread is busy; the interface thread then hears done for it, or
// the press when the work was not done, once each and in order.
TEST(X11HotKeys, WorkAtOnceRunsOffTheInterfaceThreadWhileItIsBusyAndDoneOrThePressFollows)
{
    auto hotKeys = X11HotKeys::create();
    ASSERT_NE(hotKeys, nullptr);
    std::vector<std::string> told;
    const int id = hotKeys->grab(VkF5, ModCtrl, [&] { told.push_back("pressed"); });
    ASSERT_NE(id, 0);
    std::atomic<int> atOnce{0};
    std::atomic<bool> onInterfaceThread{false};
    const std::thread::id interfaceThread = std::this_thread::get_id();
    hotKeys->actAtOnce(id, [&](auto) {
        onInterfaceThread = onInterfaceThread || std::this_thread::get_id() == interfaceThread;
        return ++atOnce % 2 == 1;  // the first press's work is done, the second's not
    }, [&] { told.push_back("done"); });
    OtherClient keyboard;
    keyboard.press({XK_Control_L, XK_F5});
    // Busy: no event loop runs here for a second, as an interface thread painting or blocked.
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (atOnce == 0 && std::chrono::steady_clock::now() < busyUntil)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(atOnce, 1) << "the work waited for the interface thread";
    EXPECT_TRUE(told.empty());
    keyboard.press({XK_Control_L, XK_F5});
    EXPECT_TRUE(processUntil([&] { return told.size() == 2; }));
    settle();
    EXPECT_EQ(told, (std::vector<std::string>{"done", "pressed"}));
    EXPECT_FALSE(onInterfaceThread);
}

// A press whose work could be done at once does not overtake one still on its way to the busy
// interface thread (a stop before a start): it follows it there, and the next one, with nothing
// on its way, is done at once again.
TEST(X11HotKeys, NoPressOvertakesOneOnItsWayToTheInterfaceThread)
{
    auto hotKeys = X11HotKeys::create();
    std::vector<std::string> told;
    const int stop = hotKeys->grab(VkF5, ModCtrl, [&] { told.push_back("stop"); });
    const int start = hotKeys->grab(VkQ, ModCtrl, [&] { told.push_back("start"); });
    ASSERT_NE(stop, 0);
    ASSERT_NE(start, 0);
    std::atomic<int> atOnce{0};
    hotKeys->actAtOnce(start, [&](auto) { return ++atOnce > 0; }, [&] { told.push_back("started at once"); });
    OtherClient keyboard;
    keyboard.press({XK_Control_L, XK_F5});
    keyboard.press({XK_Control_L, XK_q});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // busy: no event loop
    EXPECT_EQ(atOnce, 0);
    EXPECT_TRUE(processUntil([&] { return told.size() == 2; }));
    keyboard.press({XK_Control_L, XK_q});
    EXPECT_TRUE(processUntil([&] { return told.size() == 3; }));
    EXPECT_EQ(told, (std::vector<std::string>{"stop", "start", "started at once"}));
    EXPECT_EQ(atOnce, 1);
}

// The work done at once is told when the key went down, by the server's stamp, not when the
// thread got round to it: a press that waited behind a slow one keeps its own moment.
TEST(X11HotKeys, WorkAtOnceIsToldTheMomentOfThePress)
{
    using namespace std::chrono;
    auto hotKeys = X11HotKeys::create();
    const int id = hotKeys->grab(VkF5, ModCtrl, [] {});
    ASSERT_NE(id, 0);
    std::mutex mutex;
    std::vector<std::pair<steady_clock::time_point, steady_clock::time_point>> seen;  // pressed at, run at
    hotKeys->actAtOnce(id, [&](steady_clock::time_point pressedAt) {
        const bool first = [&] {
            std::lock_guard lock(mutex);
            seen.emplace_back(pressedAt, steady_clock::now());
            return seen.size() == 1;
        }();
        if (first)
            std::this_thread::sleep_for(milliseconds(300));  // the second press waits behind this one
        return true;
    }, [] {});
    OtherClient keyboard;
    const steady_clock::time_point beforeFirst = steady_clock::now();
    keyboard.press({XK_Control_L, XK_F5});
    ASSERT_TRUE(processUntil([&] { std::lock_guard lock(mutex); return seen.size() == 1; }));
    const steady_clock::time_point beforeSecond = steady_clock::now();
    keyboard.press({XK_Control_L, XK_F5});
    ASSERT_TRUE(processUntil([&] { std::lock_guard lock(mutex); return seen.size() == 2; }));
    std::lock_guard lock(mutex);
    for (const auto& [before, press] : {std::pair{beforeFirst, seen[0]}, std::pair{beforeSecond, seen[1]}}) {
        EXPECT_GE(press.first, before);
        EXPECT_LE(press.first, press.second);
    }
    EXPECT_GE(seen[1].second - seen[1].first, milliseconds(100)) << "the moment is when the thread ran";
}

TEST(ServerStampMoment, ReadsTheServersMillisecondsOnThisMachinesClock)
{
    using namespace std::chrono;
    const steady_clock::time_point nowOnMs(milliseconds(5'000'123));
    const steady_clock::time_point now = nowOnMs + microseconds(400);
    const steady_clock::time_point wrapped(milliseconds(0x1'0000'0002LL) + microseconds(400));  // stamps wrapped
    const struct {
        const char* what;
        std::uint32_t stamp;
        steady_clock::time_point now, moment;
    } cases[] = {
        {"30 ms ago", 5'000'093, now, nowOnMs - milliseconds(29)},
        {"within this millisecond", 5'000'123, now, now},
        {"before the stamps wrapped", 0xFFFF'FFFE, wrapped, steady_clock::time_point(milliseconds(0x1'0000'0002LL - 3))},
        {"a second and more ago", 5'000'123 - 1001, now, now},
        {"ahead of this clock", 5'000'200, now, now},
        {"another machine's clock", 77, now, now},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serverStampMoment(c.stamp, c.now), c.moment) << c.what;
}

// A release waits for work under way and nothing of the grab runs after it.
TEST(X11HotKeys, NothingOfAGrabRunsAfterItsRelease)
{
    auto hotKeys = X11HotKeys::create();
    int told = 0;
    const int id = hotKeys->grab(VkF5, ModCtrl, [&] { ++told; });
    ASSERT_NE(id, 0);
    std::atomic<bool> working{false}, finished{false};
    hotKeys->actAtOnce(id, [&](auto) {
        working = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        finished = true;
        return false;
    }, [&] { ++told; });
    OtherClient keyboard;
    keyboard.press({XK_Control_L, XK_F5});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!working && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(working);
    hotKeys->release(id);
    EXPECT_TRUE(finished) << "the release returned while the work ran";
    keyboard.press({XK_Control_L, XK_F5});
    settle();
    EXPECT_EQ(told, 0);
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
