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
#include <X11/keysym.h>

#include <functional>

namespace {

constexpr int VkF5 = 116, VkA = 65, ModCtrl = 2, ModAlt = 1;

// A second client: the keyboard, and another program that may hold a key.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr)) {}
    ~OtherClient() { XCloseDisplay(display_); }
    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down, 0);
        XFlush(display_);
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

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
