#include "keynames.h"

#include <gtest/gtest.h>

#include <tuple>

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

// A punctuation key is named by what it types on the layout in use, in upper case, as
// Windows names it; the other keys keep their names whatever they type.
TEST(KeyNames, PunctuationKeysTakeTheCharacterOfTheLayout)
{
    const std::tuple<int, char32_t, const char*> cases[] = {
        {0xBA, U'ß', "ß"}, {0xDB, U'ü', "Ü"}, {0xDE, U'ù', "Ù"}, {0xDB, U'^', "^"}, {0xBA, U';', ";"},
        {0xE2, U'<', "<"}, {0xBC, 0, ","},
        {'1', U'&', "1"}, {'A', U'q', "A"}, {0x20, U' ', "Space"}, {0x6B, U'+', "Num +"},
    };
    for (const auto& [vk, character, name] : cases)
        EXPECT_EQ(keyNameOfVirtualKey(vk, character), QString::fromUtf8(name)) << vk;
}

TEST(KeyNames, MediaBrowserAndSleepKeysHaveNames)
{
    const std::pair<int, const char*> cases[] = {
        {0x5F, "Sleep"}, {0xA6, "Browser Back"}, {0xAD, "Volume Mute"}, {0xAF, "Volume Up"},
        {0xB3, "Play/Pause Media"}, {0xB5, "Select Media"}, {0xB7, "Start Application 2"},
    };
    for (const auto& [vk, name] : cases)
        EXPECT_EQ(keyNameOfVirtualKey(vk), name) << vk;
}
