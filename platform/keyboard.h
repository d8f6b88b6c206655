#pragma once
// The keyboard of the display the program's windows are on, in virtual-key codes: which
// code the key behind a toolkit key event gives on the layout in use.

#include <QtGlobal>

#include <optional>

struct PressedKey {
    int virtualKey = 0;      // 0 when the key has no code (no hot key can be made of it)
    char32_t character = 0;  // what the key types without modifiers; 0 for none
};

// The key of a key event, from its native key code and modifier state; nullopt where the
// toolkit's events carry no key codes of a keymap we can read (no X11 display), and the
// toolkit's own key values must serve.
std::optional<PressedKey> pressedKeyOf(quint32 nativeKeycode, quint32 nativeModifiers);
