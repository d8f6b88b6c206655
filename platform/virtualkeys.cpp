#include "virtualkeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace {

struct KeyRow {
    int virtualKey;
    KeySymbol symbol;
};
#define KEY(vk, sym) KeyRow{vk, {XK_##sym, #sym}}
#define XF86(vk, sym) KeyRow{vk, {XF86XK_##sym, "XF86" #sym}}

// Keys that are the same key on every layout. Several keysyms may give one code (End and
// keypad End, Return and keypad Enter); the first row of a code is its US key.
constexpr KeyRow fixedKeys[] = {
    KEY(0x08, BackSpace), KEY(0x09, Tab), KEY(0x09, ISO_Left_Tab), KEY(0x0C, KP_Begin),
    KEY(0x0C, Clear), KEY(0x0D, Return), KEY(0x0D, KP_Enter),
    KEY(0x10, Shift_L), KEY(0x10, Shift_R), KEY(0x11, Control_L), KEY(0x11, Control_R),
    KEY(0x12, Alt_L), KEY(0x12, Alt_R), KEY(0x12, Meta_L), KEY(0x12, Meta_R),
    KEY(0x12, ISO_Level3_Shift), KEY(0x12, Mode_switch),
    KEY(0x13, Pause), KEY(0x13, Break), KEY(0x14, Caps_Lock), KEY(0x1B, Escape),
    KEY(0x20, space), KEY(0x20, KP_Space),
    KEY(0x21, Prior), KEY(0x21, KP_Prior), KEY(0x22, Next), KEY(0x22, KP_Next),
    KEY(0x23, End), KEY(0x23, KP_End), KEY(0x24, Home), KEY(0x24, KP_Home),
    KEY(0x25, Left), KEY(0x25, KP_Left), KEY(0x26, Up), KEY(0x26, KP_Up),
    KEY(0x27, Right), KEY(0x27, KP_Right), KEY(0x28, Down), KEY(0x28, KP_Down),
    KEY(0x29, Select), KEY(0x2B, Execute), KEY(0x2C, Print), KEY(0x2C, Sys_Req),
    KEY(0x2D, Insert), KEY(0x2D, KP_Insert), KEY(0x2E, Delete), KEY(0x2E, KP_Delete),
    KEY(0x2F, Help), KEY(0x5B, Super_L), KEY(0x5C, Super_R), KEY(0x5D, Menu),
    XF86(0x5F, Sleep),
    KEY(0x60, KP_0), KEY(0x61, KP_1), KEY(0x62, KP_2), KEY(0x63, KP_3), KEY(0x64, KP_4),
    KEY(0x65, KP_5), KEY(0x66, KP_6), KEY(0x67, KP_7), KEY(0x68, KP_8), KEY(0x69, KP_9),
    KEY(0x6A, KP_Multiply), KEY(0x6B, KP_Add), KEY(0x6C, KP_Separator), KEY(0x6D, KP_Subtract),
    KEY(0x6E, KP_Decimal), KEY(0x6F, KP_Divide), KEY(0x90, Num_Lock), KEY(0x91, Scroll_Lock),
    XF86(0xA6, Back), XF86(0xA7, Forward), XF86(0xA8, Refresh), XF86(0xA8, Reload),
    XF86(0xA9, Stop), XF86(0xAA, Search), XF86(0xAB, Favorites), XF86(0xAC, HomePage),
    XF86(0xAD, AudioMute), XF86(0xAE, AudioLowerVolume), XF86(0xAF, AudioRaiseVolume),
    XF86(0xB0, AudioNext), XF86(0xB1, AudioPrev), XF86(0xB2, AudioStop), XF86(0xB3, AudioPlay),
    XF86(0xB3, AudioPause), XF86(0xB4, Mail), XF86(0xB5, AudioMedia), XF86(0xB6, MyComputer),
    XF86(0xB6, Explorer), XF86(0xB7, Calculator),
};

// The punctuation keys of a US keyboard, by what they type without Shift; and, as on
// Windows, a key that types "+" is the plus key on any layout.
constexpr KeyRow usPunctuation[] = {
    KEY(0xBA, semicolon), KEY(0xBB, equal), KEY(0xBC, comma), KEY(0xBD, minus),
    KEY(0xBE, period), KEY(0xBF, slash), KEY(0xC0, grave), KEY(0xDB, bracketleft),
    KEY(0xDC, backslash), KEY(0xDD, bracketright), KEY(0xDE, apostrophe), KEY(0xBB, plus),
};
#undef KEY
#undef XF86

// The code of the key at each place of the main block on a US keyboard, by X key code (the
// kernel's key numbers + 8, the same on every X server and XWayland of today's desktops).
struct PlaceRow {
    int keycode;
    int virtualKey;
};
constexpr PlaceRow usPlaces[] = {
    {49, 0xC0}, {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'},
    {17, '8'}, {18, '9'}, {19, '0'}, {20, 0xBD}, {21, 0xBB},
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},
    {32, 'O'}, {33, 'P'}, {34, 0xDB}, {35, 0xDD}, {51, 0xDC},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
    {46, 'L'}, {47, 0xBA}, {48, 0xDE},
    {94, 0xE2}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
    {59, 0xBC}, {60, 0xBE}, {61, 0xBF},
};

// The codes Windows' own French and German layouts give their punctuation keys (Microsoft's
// published tables, scan code + 8 = X key code), so that a settings file shared with the
// Windows program names the same key: German "ß" is VK_OEM_4, French ";" VK_OEM_PERIOD. A
// key takes its row's code only while it types the row's keysym there, whatever the layout
// is called.
struct WindowsKeyRow {
    int keycode;
    unsigned plain;
    int virtualKey;
};
constexpr WindowsKeyRow windowsLayoutKeys[] = {
    // German (KBDGR)
    {49, XK_dead_circumflex, 0xDC}, {20, XK_ssharp, 0xDB}, {21, XK_dead_acute, 0xDD}, {34, XK_udiaeresis, 0xBA},
    {35, XK_plus, 0xBB}, {51, XK_numbersign, 0xBF}, {47, XK_odiaeresis, 0xC0}, {48, XK_adiaeresis, 0xDE},
    {59, XK_comma, 0xBC},
    // French (KBDFR)
    {49, XK_twosuperior, 0xDE}, {20, XK_parenright, 0xDB}, {21, XK_equal, 0xBB}, {34, XK_dead_circumflex, 0xDD},
    {35, XK_dollar, 0xBA}, {51, XK_asterisk, 0xDC}, {48, XK_ugrave, 0xC0}, {58, XK_comma, 0xBC},
    {59, XK_semicolon, 0xBE}, {60, XK_colon, 0xBF}, {61, XK_exclam, 0xDF}, {94, XK_less, 0xE2},
};

int windowsCodeOf(int keycode, const KeyLevels& key)
{
    for (const WindowsKeyRow& row : windowsLayoutKeys)
        if (row.keycode == keycode && row.plain == key.plain)
            return row.virtualKey;
    return 0;
}

bool isPunctuationCode(int code)
{
    return (code >= 0xBA && code <= 0xC0) || (code >= 0xDB && code <= 0xDF) || code == 0xE2;
}

// Codes a main-block key takes when the one at its US place is already given by another.
constexpr int spareCodes[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD,
                              0xDE, 0xDF, 0xE2, 0xE1, 0xE3, 0xE4};

// The names of the runs, built once: "a".."z", "0".."9", "F1".."F24".
struct RunNames {
    std::array<char[2], 26> letters{};
    std::array<char[2], 10> digits{};
    std::array<char[16], 24> functions{};  // room for any int, so the compiler sees no cut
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

template <std::size_t N>
const KeyRow* rowOfCode(const KeyRow (&table)[N], int vk)
{
    const auto row = std::find_if(std::begin(table), std::end(table), [vk](const KeyRow& r) { return r.virtualKey == vk; });
    return row == std::end(table) ? nullptr : row;
}

template <std::size_t N>
int codeOfKeysym(const KeyRow (&table)[N], unsigned keysym)
{
    const auto row = std::find_if(std::begin(table), std::end(table),
                                  [keysym](const KeyRow& r) { return r.symbol.keysym == keysym; });
    return row == std::end(table) ? 0 : row->virtualKey;
}

int letterCodeOf(unsigned keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return int('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return int(keysym);
    return 0;
}

int digitCodeOf(unsigned keysym)
{
    return keysym >= XK_0 && keysym <= XK_9 ? int(keysym) : 0;
}

// The code a key takes from what it types, whatever its place; 0 when that says nothing.
int codeOfKey(const KeyLevels& key)
{
    const unsigned plain = key.plain ? key.plain : key.shifted;
    if (const int code = virtualKeyOfFixedKeysym(plain))
        return code;
    if (const int code = letterCodeOf(plain))
        return code;
    if (const int code = digitCodeOf(plain) ? digitCodeOf(plain) : digitCodeOf(key.shifted))
        return code;
    return codeOfKeysym(usPunctuation, plain);
}

int usPlaceCodeOf(int keycode)
{
    const auto row = std::find_if(std::begin(usPlaces), std::end(usPlaces), [keycode](const PlaceRow& r) { return r.keycode == keycode; });
    return row == std::end(usPlaces) ? 0 : row->virtualKey;
}

// The spacing forms of the dead keys, which type nothing by themselves (French "^",
// German "´").
constexpr char32_t deadKeyCharacters[] = {U'`', U'\u00B4', U'^', U'~', U'\u00AF', U'\u02D8', U'\u02D9',
                                          U'\u00A8', U'\u00B0', U'\u02DD', U'\u02C7', U'\u00B8'};

bool isKeypadKeysym(unsigned keysym)
{
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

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
    if (const KeyRow* row = rowOfCode(fixedKeys, vk))
        return row->symbol;
    if (const KeyRow* row = rowOfCode(usPunctuation, vk))
        return row->symbol;
    return {};
}

int virtualKeyOfFixedKeysym(unsigned keysym)
{
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return int(0x70 + (keysym - XK_F1));
    return codeOfKeysym(fixedKeys, keysym);
}

char32_t characterOfKeysym(unsigned keysym)
{
    char32_t c = 0;
    if (keysym >= XK_dead_grave && keysym < XK_dead_grave + std::size(deadKeyCharacters))
        return deadKeyCharacters[keysym - XK_dead_grave];
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        c = keysym;  // Latin-1 keysyms are their characters
    else if (keysym >= 0x01000100 && keysym <= 0x0110FFFF)
        c = keysym - 0x01000000;
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return control || surrogate ? 0 : c;
}

VirtualKeyMap::VirtualKeyMap(const Keymap& keymap)
    : keymap_(keymap), offCodes_(keymap.keys.size(), 0), onCodes_(keymap.keys.size(), 0)
{
    std::vector<bool> given(256, false);
    // Keys Windows' own layout tables name come first; a punctuation code they give is
    // no other key's.
    std::vector<bool> fromTable(256, false);
    for (std::size_t i = 0; i < keymap_.keys.size(); ++i) {
        const int code = windowsCodeOf(keymap_.firstKeycode + int(i), keymap_.keys[i]);
        offCodes_[i] = fromTable[code] ? 0 : code;  // one key a code, also where a keymap mixes layouts
        fromTable[offCodes_[i]] = offCodes_[i] != 0;
    }
    for (std::size_t i = 0; i < keymap_.keys.size(); ++i) {
        if (offCodes_[i] == 0) {
            const int code = codeOfKey(keymap_.keys[i]);
            offCodes_[i] = isPunctuationCode(code) && fromTable[code] ? 0 : code;
        }
        given[offCodes_[i]] = true;
    }
    // The rest of the main block: the US place's code, else a spare one, each given once.
    for (std::size_t i = 0; i < keymap_.keys.size(); ++i) {
        const KeyLevels& key = keymap_.keys[i];
        const int place = usPlaceCodeOf(keymap_.firstKeycode + int(i));
        if (offCodes_[i] != 0 || place == 0 || (key.plain == 0 && key.shifted == 0))
            continue;
        int code = place;
        if (given[code]) {
            const auto spare = std::find_if(std::begin(spareCodes), std::end(spareCodes), [&given](int c) { return !given[c]; });
            code = spare == std::end(spareCodes) ? 0 : *spare;
        }
        offCodes_[i] = code;
        given[code] = code != 0;
    }
    // Num Lock turns the keypad's navigation keys into its digits.
    for (std::size_t i = 0; i < keymap_.keys.size(); ++i) {
        const KeyLevels& key = keymap_.keys[i];
        const bool turns = key.numLocked != key.plain && isKeypadKeysym(key.numLocked);
        onCodes_[i] = turns ? virtualKeyOfFixedKeysym(key.numLocked) : offCodes_[i];
    }
}

const KeyLevels* VirtualKeyMap::levelsAt(int keycode) const
{
    const long index = long(keycode) - keymap_.firstKeycode;
    return index >= 0 && index < long(keymap_.keys.size()) ? &keymap_.keys[std::size_t(index)] : nullptr;
}

int VirtualKeyMap::virtualKeyOf(int keycode, bool numLock) const
{
    if (!levelsAt(keycode))
        return 0;
    const std::size_t index = std::size_t(keycode - keymap_.firstKeycode);
    return numLock ? onCodes_[index] : offCodes_[index];
}

std::vector<KeyPlace> VirtualKeyMap::placesOf(int virtualKey) const
{
    std::vector<KeyPlace> places;
    if (virtualKey == 0)
        return places;
    for (std::size_t i = 0; i < offCodes_.size(); ++i) {
        const bool off = offCodes_[i] == virtualKey, on = onCodes_[i] == virtualKey;
        if (off || on)
            places.push_back({keymap_.firstKeycode + int(i),
                              off && on ? NumLockState::Either : off ? NumLockState::Off : NumLockState::On});
    }
    return places;
}

// A key that gives the code whatever the locks (End) before one that needs Num Lock off
// (keypad End).
const KeyPlace* VirtualKeyMap::mainPlaceOf(const std::vector<KeyPlace>& places) const
{
    for (NumLockState wanted : {NumLockState::Either, NumLockState::Off})
        for (const KeyPlace& place : places)
            if (place.numLock == wanted)
                return &place;
    return nullptr;
}

KeyLevels VirtualKeyMap::levelsOf(int virtualKey) const
{
    const std::vector<KeyPlace> places = placesOf(virtualKey);
    const KeyPlace* place = mainPlaceOf(places);
    return place ? *levelsAt(place->keycode) : KeyLevels{};
}

int VirtualKeyMap::keycodeOf(int virtualKey) const
{
    const std::vector<KeyPlace> places = placesOf(virtualKey);
    const KeyPlace* place = mainPlaceOf(places);
    return place ? place->keycode : 0;
}

char32_t VirtualKeyMap::characterOf(int keycode) const
{
    const KeyLevels* key = levelsAt(keycode);
    return key ? characterOfKeysym(key->plain) : 0;
}
