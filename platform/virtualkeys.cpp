#include "virtualkeys.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

struct KeyRow {
    int virtualKey;
    KeySymbol symbol;
};
#define KEY(vk, sym) KeyRow{vk, {XK_##sym, #sym}}

// The keys outside the letter, digit and function-key runs.
constexpr KeyRow keyTable[] = {
    KEY(0x08, BackSpace), KEY(0x09, Tab), KEY(0x0C, KP_Begin), KEY(0x0D, Return),
    KEY(0x10, Shift_L), KEY(0x11, Control_L), KEY(0x12, Alt_L), KEY(0x13, Pause),
    KEY(0x14, Caps_Lock), KEY(0x1B, Escape), KEY(0x20, space), KEY(0x21, Prior), KEY(0x22, Next),
    KEY(0x23, End), KEY(0x24, Home), KEY(0x25, Left), KEY(0x26, Up), KEY(0x27, Right),
    KEY(0x28, Down), KEY(0x2C, Print), KEY(0x2D, Insert), KEY(0x2E, Delete), KEY(0x2F, Help),
    KEY(0x5B, Super_L), KEY(0x5C, Super_R), KEY(0x5D, Menu),
    KEY(0x60, KP_0), KEY(0x61, KP_1), KEY(0x62, KP_2), KEY(0x63, KP_3), KEY(0x64, KP_4),
    KEY(0x65, KP_5), KEY(0x66, KP_6), KEY(0x67, KP_7), KEY(0x68, KP_8), KEY(0x69, KP_9),
    KEY(0x6A, KP_Multiply), KEY(0x6B, KP_Add), KEY(0x6C, KP_Separator), KEY(0x6D, KP_Subtract),
    KEY(0x6E, KP_Decimal), KEY(0x6F, KP_Divide), KEY(0x90, Num_Lock), KEY(0x91, Scroll_Lock),
    KEY(0xBA, semicolon), KEY(0xBB, equal), KEY(0xBC, comma), KEY(0xBD, minus),
    KEY(0xBE, period), KEY(0xBF, slash), KEY(0xC0, grave), KEY(0xDB, bracketleft),
    KEY(0xDC, backslash), KEY(0xDD, bracketright), KEY(0xDE, apostrophe),
};
#undef KEY

// The names of the runs, built once: "a".."z", "0".."9", "F1".."F24".
struct RunNames {
    std::array<char[2], 26> letters{};
    std::array<char[2], 10> digits{};
    std::array<char[4], 24> functions{};
    RunNames()
    {
        for (int i = 0; i < 26; ++i)
            letters[i][0] = char('a' + i);
        for (int i = 0; i < 10; ++i)
            digits[i][0] = char('0' + i);
        for (int i = 0; i < 24; ++i)
            std::snprintf(functions[i], sizeof functions[i], "F%d", i + 1);
    }
};

}  // namespace

KeySymbol keySymbolOf(int vk)
{
    static const RunNames runs;
    if (vk >= 'A' && vk <= 'Z')
        return {unsigned(XK_a + (vk - 'A')), runs.letters[vk - 'A']};
    if (vk >= '0' && vk <= '9')
        return {unsigned(XK_0 + (vk - '0')), runs.digits[vk - '0']};
    if (vk >= 0x70 && vk <= 0x87)
        return {unsigned(XK_F1 + (vk - 0x70)), runs.functions[vk - 0x70]};
    const auto row = std::find_if(std::begin(keyTable), std::end(keyTable),
                                  [vk](const KeyRow& r) { return r.virtualKey == vk; });
    return row == std::end(keyTable) ? KeySymbol{} : row->symbol;
}
