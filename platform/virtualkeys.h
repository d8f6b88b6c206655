#pragma once
// The key a US keyboard has for each Windows virtual-key code, as an X keysym and its name
// (the names X, xkbcommon and the desktop portal's shortcut syntax share: "a", "F5",
// "Return", "KP_Add"). Used by the X11 grabs and by the Wayland shortcut services.

struct KeySymbol {
    unsigned keysym = 0;         // 0 when the code has no key of its own
    const char* name = nullptr;  // null likewise
};

KeySymbol keySymbolOf(int virtualKey);
