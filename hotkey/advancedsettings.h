#pragma once
// The click options in the settings file "setting.ini", section "Advanced", beside the hot
// keys and under the same rules. The one place that reads and writes them.

#include "clickoptions.h"

// What the file holds; a missing file or a value that does not read loads as the default.
ClickOptions loadClickOptions();
// False when the file could not be written.
bool saveClickOptions(const ClickOptions& options);
