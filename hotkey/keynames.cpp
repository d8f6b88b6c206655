#include "keynames.h"

#include <algorithm>

namespace {

struct NameRow {
    int virtualKey;
    const char* name;
};

// Keys that share a scan code with a keypad key (the arrows, the six navigation keys, Num
// Lock, Print Screen, keypad /) carry their own names here, not the keypad key's.
constexpr NameRow nameTable[] = {
    {0x08, "Backspace"}, {0x09, "Tab"}, {0x0C, "Num 5"}, {0x0D, "Enter"}, {0x13, "Pause"},
    {0x14, "Caps Lock"}, {0x1B, "Esc"}, {0x20, "Space"}, {0x21, "Page Up"}, {0x22, "Page Down"},
    {0x23, "End"}, {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"},
    {0x29, "Select"}, {0x2B, "Execute"},
    {0x2C, "Prnt Scrn"}, {0x2D, "Insert"}, {0x2E, "Delete"}, {0x2F, "Help"},
    {0x5C, "Right Windows"}, {0x5D, "Application"}, {0x5F, "Sleep"},
    {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6C, "Num Enter"}, {0x6D, "Num -"}, {0x6E, "Num Del"},
    {0x6F, "Num /"}, {0x90, "Num Lock"}, {0x91, "Scroll Lock"},
    {0xA6, "Browser Back"}, {0xA7, "Browser Forward"}, {0xA8, "Browser Refresh"},
    {0xA9, "Browser Stop"}, {0xAA, "Browser Search"}, {0xAB, "Browser Favorites"},
    {0xAC, "Browser Home"}, {0xAD, "Volume Mute"}, {0xAE, "Volume Down"}, {0xAF, "Volume Up"},
    {0xB0, "Next Track"}, {0xB1, "Previous Track"}, {0xB2, "Stop Media"},
    {0xB3, "Play/Pause Media"}, {0xB4, "Start Mail"}, {0xB5, "Select Media"},
    {0xB6, "Start Application 1"}, {0xB7, "Start Application 2"},
    {0xBA, ";"}, {0xBB, "="}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"},
    {0xDB, "["}, {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"}, {0xE2, "\\"},
};

// The codes of the keys that type punctuation, whose characters depend on the layout.
bool isLayoutKey(int vk)
{
    return (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xE4);
}

}  // namespace

QString keyNameOfVirtualKey(int vk, char32_t character)
{
    // As Windows names them: the character the key types, in upper case (a German "Ü").
    if (isLayoutKey(vk) && character != 0) {
        const char32_t upper = QChar::toUpper(character);
        return QString::fromUcs4(&upper, 1);
    }
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return QString(QChar(vk));
    if (vk >= 0x60 && vk <= 0x69)
        return QString("Num %1").arg(vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87)
        return QString("F%1").arg(vk - 0x70 + 1);
    const auto row = std::find_if(std::begin(nameTable), std::end(nameTable),
                                  [vk](const NameRow& r) { return r.virtualKey == vk; });
    return row == std::end(nameTable) ? QString() : QString::fromLatin1(row->name);
}
