#include "keynames.h"

#include <gtest/gtest.h>

TEST(KeyNames, NamesAsAUsEnglishKeyboardShowsThem)
{
    const std::pair<int, const char*> cases[] = {
        {65, "A"}, {90, "Z"}, {48, "0"}, {57, "9"}, {112, "F1"}, {116, "F5"}, {123, "F12"}, {135, "F24"},
        {32, "Space"}, {13, "Enter"}, {27, "Esc"}, {8, "Backspace"}, {9, "Tab"}, {20, "Caps Lock"},
        {19, "Pause"}, {145, "Scroll Lock"}, {96, "Num 0"}, {103, "Num 7"}, {106, "Num *"},
        {107, "Num +"}, {109, "Num -"}, {110, "Num Del"}, {12, "Num 5"},
        {186, ";"}, {187, "="}, {188, ","}, {189, "-"}, {190, "."}, {191, "/"}, {192, "`"},
        {219, "["}, {220, "\\"}, {221, "]"}, {222, "'"}, {226, "\\"},
    };
    for (const auto& [vk, name] : cases)
        EXPECT_EQ(keyNameOfVirtualKey(vk), name) << vk;
}

// These keys share a scan code with a keypad key; they show their own names.
TEST(KeyNames, NavigationKeysAreNotNamedAfterTheKeypad)
{
    const std::pair<int, const char*> cases[] = {
        {37, "Left"}, {38, "Up"}, {39, "Right"}, {40, "Down"}, {36, "Home"}, {35, "End"},
        {33, "Page Up"}, {34, "Page Down"}, {45, "Insert"}, {46, "Delete"}, {144, "Num Lock"},
        {44, "Prnt Scrn"}, {111, "Num /"}, {92, "Right Windows"},
    };
    for (const auto& [vk, name] : cases)
        EXPECT_EQ(keyNameOfVirtualKey(vk), name) << vk;
}

TEST(KeyNames, KeysWithoutANameGiveAnEmptyText)
{
    for (int vk : {0, 7, 0x3A, 0xE5, 0xFF})
        EXPECT_EQ(keyNameOfVirtualKey(vk), "") << vk;
}
