#pragma once

#include "hotkeys.h"

#include <chrono>
#include <cstdint>
#include <memory>

// The moment of an event the X server stamped serverMs, on this machine's steady clock. A server
// running here stamps with the same monotonic clock in whole milliseconds (cut to 32 bits); the
// moment given is the end of the stamp's millisecond, so not before the event, and never after
// now. A stamp that reads as no moment of the last second (a server on another machine) gives now.
std::chrono::steady_clock::time_point serverStampMoment(std::uint32_t serverMs,
                                                        std::chrono::steady_clock::time_point now);

// Hot keys as passive key grabs on the root window, made on an X connection of their own whose
// events a thread of their own reads, so that a press is seen at once however busy the
// interface thread is; that thread runs a grab's work that cannot wait (actAtOnce). A hot key grabs every key that gives its virtual-key code on the layout in use
// (End and keypad End), once for every state of the lock keys (Caps Lock, Num Lock, Scroll
// Lock), so it works whatever locks are on; after a layout switch it moves to the keys that
// give the code then, or is lost, and its owner told, when it cannot have them all.
class X11HotKeys : public HotKeyBackend {
public:
    // Null when the toolkit does not run on X11.
    static std::unique_ptr<X11HotKeys> create();
    ~X11HotKeys() override;

    int grab(int virtualKey, int modifiers, Pressed pressed) override;
    void release(int id) override;
    void whenLost(int id, Lost lost) override;
    void actAtOnce(int id, AtOnce atOnce, Pressed done) override;
    bool hasKey(int virtualKey) const override;
    bool reachesEveryWindow() const override;

private:
    struct State;
    explicit X11HotKeys(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
