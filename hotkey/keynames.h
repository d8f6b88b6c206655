#pragma once
// The name a Windows English keyboard gives each key, by virtual-key code: "F5", "A",
// "Space", "Page Up", "Num 7". A punctuation key is named by the character it types on the
// layout in use when that is given ("ß" on a German layout), else as on a US keyboard.
// Empty for a key without a name.

#include <QString>

QString keyNameOfVirtualKey(int virtualKey, char32_t character = 0);
