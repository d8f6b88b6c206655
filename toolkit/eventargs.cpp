#include "eventargs.h"

#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace {

using KeyRow = std::pair<int, int>; // Qt key, virtual-key code

// Keys outside the letter, digit and function-key runs, as a US (English) keyboard produces
// them. A shifted character gives the code of the key that types it: "!" is the 1 key.
constexpr KeyRow keyTable[] = {
    // Editing and whitespace
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09}, {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20},
    // Modifiers and the Windows keys (a desktop that reports Super as Meta gives the left one)
    {Qt::Key_Shift, 0x10}, {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12}, {Qt::Key_AltGr, 0x12},
    {Qt::Key_Super_L, 0x5B}, {Qt::Key_Meta, 0x5B}, {Qt::Key_Super_R, 0x5C}, {Qt::Key_Menu, 0x5D},
    // Locks and system keys
    {Qt::Key_Pause, 0x13}, {Qt::Key_CapsLock, 0x14}, {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Print, 0x2C}, {Qt::Key_SysReq, 0x2C}, {Qt::Key_Help, 0x2F},
    {Qt::Key_Sleep, 0x5F},
    // Navigation
    {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23}, {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25}, {Qt::Key_Up, 0x26}, {Qt::Key_Right, 0x27}, {Qt::Key_Down, 0x28},
    {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
    // Shifted digits
    {Qt::Key_ParenRight, 0x30}, {Qt::Key_Exclam, 0x31}, {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33}, {Qt::Key_Dollar, 0x34}, {Qt::Key_Percent, 0x35},
    {Qt::Key_AsciiCircum, 0x36}, {Qt::Key_Ampersand, 0x37}, {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},
    // Punctuation (the OEM keys), plain and shifted
    {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA}, {Qt::Key_Equal, 0xBB}, {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC}, {Qt::Key_Less, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE}, {Qt::Key_Greater, 0xBE}, {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF}, {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},
    // Browser, volume and media keys
    {Qt::Key_Back, 0xA6}, {Qt::Key_Forward, 0xA7}, {Qt::Key_Refresh, 0xA8}, {Qt::Key_Stop, 0xA9},
    {Qt::Key_Search, 0xAA}, {Qt::Key_Favorites, 0xAB}, {Qt::Key_HomePage, 0xAC},
    {Qt::Key_VolumeMute, 0xAD}, {Qt::Key_VolumeDown, 0xAE}, {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0}, {Qt::Key_MediaPrevious, 0xB1}, {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaPlay, 0xB3}, {Qt::Key_MediaTogglePlayPause, 0xB3}, {Qt::Key_LaunchMail, 0xB4},
};

// The keypad's digits and operators, reported with the keypad modifier. With Num Lock off
// the keypad gives navigation keys, which the main table covers (keypad 5 is Clear).
constexpr KeyRow keypadTable[] = {
    {Qt::Key_0, 0x60}, {Qt::Key_1, 0x61}, {Qt::Key_2, 0x62}, {Qt::Key_3, 0x63},
    {Qt::Key_4, 0x64}, {Qt::Key_5, 0x65}, {Qt::Key_6, 0x66}, {Qt::Key_7, 0x67},
    {Qt::Key_8, 0x68}, {Qt::Key_9, 0x69}, {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D}, {Qt::Key_Period, 0x6E}, {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

// The extra key between left Shift and Z on 102/105-key keyboards. On a US layout it types
// "<" and ">" like the comma and period keys, so only its X key code (evdev 86 + 8) tells it apart.
constexpr quint32 key102NativeScanCode = 94;
constexpr int vkOem102 = 0xE2;

template <std::size_t N>
int lookUp(const KeyRow (&table)[N], int key)
{
    const auto row = std::find_if(std::begin(table), std::end(table),
                                  [key](const KeyRow& r) { return r.first == key; });
    return row == std::end(table) ? 0 : row->second;
}

} // namespace

int virtualKeyFromQtKey(int key)
{
    // Letters and digits share their codes with ASCII upper case.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    return lookUp(keyTable, key);
}

int qtKeyFromVirtualKey(int virtualKey)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return virtualKey;
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return Qt::Key_F1 + (virtualKey - 0x70);
    // Each table lists the plain key before the shifted ones that share its code.
    const auto findCode = [virtualKey](const KeyRow& r) { return r.second == virtualKey; };
    if (const auto row = std::find_if(std::begin(keypadTable), std::end(keypadTable), findCode); row != std::end(keypadTable))
        return row->first | Qt::KeypadModifier;
    const auto row = std::find_if(std::begin(keyTable), std::end(keyTable), findCode);
    return row == std::end(keyTable) ? 0 : row->first;
}

int shiftedQtKeyFromVirtualKey(int virtualKey)
{
    // The shifted character is the last row of the code (the only one for the digits).
    const auto row = std::find_if(std::rbegin(keyTable), std::rend(keyTable),
                                  [virtualKey](const KeyRow& r) { return r.second == virtualKey; });
    const bool printable = row != std::rend(keyTable) && row->first > Qt::Key_Space && row->first <= Qt::Key_AsciiTilde;
    return printable && row->first != qtKeyFromVirtualKey(virtualKey) ? row->first : 0;
}

int virtualKeyFromQt(const QKeyEvent* event)
{
    if (event->nativeScanCode() == key102NativeScanCode)
        return vkOem102;
    const int key = event->key();
    if (event->modifiers() & Qt::KeypadModifier) {
        if (const int code = lookUp(keypadTable, key))
            return code;
    }
    return virtualKeyFromQtKey(key);
}

int shiftMaskFromQt(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
         | (modifiers & Qt::AltModifier ? 4 : 0);
}

int buttonMaskFromQt(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
         | (buttons & Qt::MiddleButton ? 4 : 0);
}
