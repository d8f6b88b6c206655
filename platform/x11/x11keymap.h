#pragma once
// The keymap of the toolkit's X display (XWayland included), read on first use and again
// whenever the keyboard mapping changes (setxkbmap, another layout group, a new keyboard),
// so that hot keys follow the layout in use.

#include "virtualkeys.h"

#include <cstdint>
#include <functional>
#include <memory>

class X11Keymap {
public:
    // The display's keymap; null when the toolkit does not run on X11.
    static X11Keymap* instance();
    ~X11Keymap();

    const VirtualKeyMap& keys() const;
    // The modifier bit that Num Lock sets; 0 when no modifier holds it.
    uint16_t numLockMask() const;
    // Likewise Scroll Lock (Caps Lock's is always the Lock bit).
    uint16_t scrollLockMask() const;
    // Runs `changed` after each new reading, until forgotten by the id returned.
    int onChange(std::function<void()> changed);
    void forget(int listener);

private:
    struct State;
    explicit X11Keymap(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
