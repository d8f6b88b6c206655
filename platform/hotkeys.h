#pragma once
// System-wide hot keys in the program's own words: grab this virtual-key code with this
// modifier mask (Windows values: Alt 1, Ctrl 2, Shift 4, Win 8) for the whole desktop,
// whichever window has the focus; each press, auto-repeats included, is delivered on the
// interface thread. One backend per OS; the X11 one lives in x11/.

#include <chrono>
#include <functional>
#include <memory>

class VirtualKeyMap;

class HotKeyBackend {
public:
    using Pressed = std::function<void()>;
    using Lost = std::function<void()>;
    // Given the moment the key went down, as near as the backend knows it.
    using AtOnce = std::function<bool(std::chrono::steady_clock::time_point pressedAt)>;
    virtual ~HotKeyBackend() = default;
    // Grabs the combination. Returns its id (above 0), or 0 when refused: another program
    // or another grab of this one holds it, or this keyboard has no such key.
    virtual int grab(int virtualKey, int modifiers, Pressed pressed) = 0;
    // Releases a grab; an unknown id does nothing.
    virtual void release(int id) = 0;
    // lost runs on the interface thread, once, when the grab could not be made again after a
    // layout switch (another program took a key meanwhile, or the layout lacks it): the
    // grab is then gone and its id released. Not called after release(id).
    virtual void whenLost(int id, Lost lost) { (void)id, (void)lost; }
    // For a press whose work cannot wait for the interface thread: a backend that reads the
    // presses on a thread of its own runs atOnce there at each press of the grab, first; when
    // it says it did the press's work, done runs on the interface thread in place of pressed.
    // A press never overtakes another: while one is on its way to the interface thread, the
    // next takes the usual way too.
    // Once release(id) returns, atOnce is not running and never runs again. Backends that
    // read presses on the interface thread ignore it and tell pressed as before.
    virtual void actAtOnce(int id, AtOnce atOnce, Pressed done) { (void)id, (void)atOnce, (void)done; }
    // False when no key of the keyboard in use gives the code (a media key the layout lacks):
    // a grab of it is refused for that, not because another program holds it.
    virtual bool hasKey(int virtualKey) const { return virtualKey != 0; }
    // The keymap in use, for a backend that cannot read it itself (a Wayland desktop's
    // shortcut service): the keys of a code are looked up there from now on, and the grabs
    // made so far move to them (or are lost, as above). Given again after each change.
    virtual void setKeymap(const VirtualKeyMap& keys) { (void)keys; }
    // False when presses reach the grabs only from some windows: X11 grabs under a Wayland
    // session see only keys typed into other X11 windows.
    virtual bool reachesEveryWindow() const { return true; }
};

// Runs first on a backend's own thread that reads the presses: the program raises its
// priority there, as the clicking thread's. Set before the first use of desktopHotKeys().
void setHotKeyThreadStart(std::function<void()> start);
std::function<void()> hotKeyThreadStart();

// The desktop's hot keys, made on first use; null without a desktop that offers them.
HotKeyBackend* desktopHotKeys();
// Puts another backend in place for the whole program (a unit test's recorder); null
// brings back the desktop's.
void setDesktopHotKeys(std::unique_ptr<HotKeyBackend> backend);
