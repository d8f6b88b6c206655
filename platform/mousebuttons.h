#pragma once
// The buttons of the mice the kernel knows, for desktops that do not tell a program about
// its input devices (Wayland). Read from /proc/bus/input/devices, which every user may read.

#include <optional>
#include <string>
#include <string_view>

// The most buttons any mouse in the listing has (left, right, middle and the side buttons;
// wheels not counted); 0 with no mouse listed.
int mouseButtonsInDeviceList(std::string_view deviceList);

// The same for this machine; nothing when the listing cannot be read.
std::optional<int> kernelMouseButtonCount(const std::string& path = "/proc/bus/input/devices");
