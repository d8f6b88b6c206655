#include "mousebuttons.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Mouse buttons are the key codes BTN_LEFT (0x110) to BTN_TASK (0x117).
constexpr int firstMouseButton = 0x110;
constexpr int mouseButtonCodes = 8;

// "B: KEY=" gives the key bitmap as hexadecimal 64-bit words, the highest first.
int buttonsInKeyBitmap(std::string_view words)
{
    std::vector<uint64_t> lowFirst;
    std::istringstream in{std::string(words)};
    std::string word;
    while (in >> word) {
        try {
            lowFirst.insert(lowFirst.begin(), std::stoull(word, nullptr, 16));
        } catch (...) {
            return 0;  // not a bitmap this reader understands
        }
    }
    const size_t index = firstMouseButton / 64;
    if (index >= lowFirst.size())
        return 0;
    const uint64_t buttons = (lowFirst[index] >> (firstMouseButton % 64)) & ((1u << mouseButtonCodes) - 1);
    return std::popcount(buttons);
}

}  // namespace

int mouseButtonsInDeviceList(std::string_view deviceList)
{
    int most = 0;
    bool isMouse = false;
    int buttons = 0;
    auto endDevice = [&] {
        if (isMouse)
            most = std::max(most, buttons);
        isMouse = false;
        buttons = 0;
    };
    std::istringstream in{std::string(deviceList)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            endDevice();
        } else if (line.rfind("H: Handlers=", 0) == 0) {
            std::istringstream handlers(line.substr(12));
            std::string h;
            while (handlers >> h)
                isMouse = isMouse || h.rfind("mouse", 0) == 0;
        } else if (line.rfind("B: KEY=", 0) == 0) {
            buttons = buttonsInKeyBitmap(std::string_view(line).substr(7));
        }
    }
    endDevice();
    return most;
}

std::optional<int> kernelMouseButtonCount(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return mouseButtonsInDeviceList(text.str());
}
