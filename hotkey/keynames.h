#pragma once
// The name a Windows English (US) keyboard gives each key, by virtual-key code: "F5", "A",
// "Space", "Page Up", "Num 7". Empty for a key without a name.

#include <QString>

QString keyNameOfVirtualKey(int virtualKey);
