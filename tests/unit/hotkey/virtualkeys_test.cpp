// Virtual-key codes on the keymaps of three layouts, as X servers give them (X key codes,
// the kernel's key numbers + 8): the keys each code grabs and the code each key captures.
#include "virtualkeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct Key {
    int keycode;
    unsigned plain, shifted = 0, numLocked = 0;
};

Keymap keymapOf(std::initializer_list<Key> keys)
{
    Keymap keymap;
    keymap.firstKeycode = 8;
    keymap.keys.resize(248);
    for (const Key& k : keys)
        keymap.keys[std::size_t(k.keycode - 8)] = {k.plain, k.shifted, k.numLocked ? k.numLocked : k.plain};
    return keymap;
}

// What every layout keeps: the editing and navigation keys, the keypad, the media keys.
const std::initializer_list<Key> commonKeys = {
    {9, XK_Escape}, {22, XK_BackSpace}, {23, XK_Tab, XK_ISO_Left_Tab}, {36, XK_Return},
    {37, XK_Control_L}, {50, XK_Shift_L}, {64, XK_Alt_L}, {65, XK_space}, {66, XK_Caps_Lock},
    {77, XK_Num_Lock}, {79, XK_KP_Home, XK_KP_7, XK_KP_7}, {84, XK_KP_Begin, XK_KP_5, XK_KP_5},
    {87, XK_KP_End, XK_KP_1, XK_KP_1}, {91, XK_KP_Delete, XK_KP_Decimal, XK_KP_Decimal},
    {86, XK_KP_Add}, {104, XK_KP_Enter}, {105, XK_Control_R}, {110, XK_Home}, {115, XK_End},
    {119, XK_Delete}, {121, XF86XK_AudioMute}, {122, XF86XK_AudioLowerVolume},
    {123, XF86XK_AudioRaiseVolume}, {133, XK_Super_L}, {150, XF86XK_Sleep}, {166, XF86XK_Back},
    {172, XF86XK_AudioPlay, XF86XK_AudioPause},
};

Keymap withCommonKeys(std::initializer_list<Key> layout)
{
    Keymap keymap = keymapOf(commonKeys);
    for (const Key& k : layout)
        keymap.keys[std::size_t(k.keycode - 8)] = {k.plain, k.shifted, k.plain};
    return keymap;
}

const Keymap us = withCommonKeys({
    {10, XK_1, XK_exclam}, {16, XK_7, XK_ampersand}, {19, XK_0, XK_parenright}, {20, XK_minus, XK_underscore},
    {21, XK_equal, XK_plus}, {24, XK_q, XK_Q}, {34, XK_bracketleft, XK_braceleft}, {38, XK_a, XK_A},
    {47, XK_semicolon, XK_colon}, {48, XK_apostrophe, XK_quotedbl}, {49, XK_grave, XK_asciitilde},
    {51, XK_backslash, XK_bar}, {52, XK_z, XK_Z}, {59, XK_comma, XK_less}, {60, XK_period, XK_greater},
    {61, XK_slash, XK_question}, {94, XK_less, XK_greater},
});

const Keymap french = withCommonKeys({
    {10, XK_ampersand, XK_1}, {11, XK_eacute, XK_2}, {16, XK_egrave, XK_7}, {19, XK_agrave, XK_0},
    {20, XK_parenright, XK_degree}, {21, XK_equal, XK_plus}, {24, XK_a, XK_A}, {25, XK_z, XK_Z},
    {34, XK_dead_circumflex, XK_dead_diaeresis}, {35, XK_dollar, XK_sterling}, {38, XK_q, XK_Q},
    {47, XK_m, XK_M}, {48, XK_ugrave, XK_percent}, {49, XK_twosuperior}, {51, XK_asterisk, XK_mu},
    {52, XK_w, XK_W}, {58, XK_comma, XK_question}, {59, XK_semicolon, XK_period},
    {60, XK_colon, XK_slash}, {61, XK_exclam, XK_section}, {94, XK_less, XK_greater},
});

const Keymap german = withCommonKeys({
    {10, XK_1, XK_exclam}, {16, XK_7, XK_slash}, {20, XK_ssharp, XK_question}, {21, XK_dead_acute, XK_dead_grave},
    {24, XK_q, XK_Q}, {29, XK_z, XK_Z}, {34, XK_udiaeresis, XK_Udiaeresis}, {35, XK_plus, XK_asterisk},
    {47, XK_odiaeresis, XK_Odiaeresis}, {48, XK_adiaeresis, XK_Adiaeresis}, {49, XK_dead_circumflex, XK_degree},
    {51, XK_numbersign, XK_apostrophe}, {52, XK_y, XK_Y}, {59, XK_comma, XK_semicolon},
    {60, XK_period, XK_colon}, {61, XK_minus, XK_underscore}, {94, XK_less, XK_greater},
});

const std::pair<const char*, const Keymap*> layouts[] = {{"us", &us}, {"fr", &french}, {"de", &german}};

}  // namespace

TEST(VirtualKeys, EachKeyCapturesTheCodeOfWhatItTypesOnItsLayout)
{
    struct Case {
        const Keymap* layout;
        int keycode;
        bool numLock;
        int code;
    };
    const Case cases[] = {
        {&us, 10, false, '1'}, {&us, 16, false, '7'}, {&us, 24, false, 'Q'}, {&us, 38, false, 'A'},
        {&us, 47, false, 0xBA}, {&us, 94, false, 0xE2}, {&us, 59, false, 0xBC},
        // French: the digit row gives its digits with Shift; A and Q, Z and W change places.
        {&french, 10, false, '1'}, {&french, 16, false, '7'}, {&french, 19, false, '0'},
        {&french, 24, false, 'A'}, {&french, 38, false, 'Q'}, {&french, 47, false, 'M'},
        {&french, 52, false, 'W'}, {&french, 58, false, 0xBC}, {&french, 59, false, 0xBA},
        // German: Z and Y change places; "+" is the plus key on every layout.
        {&german, 29, false, 'Z'}, {&german, 52, false, 'Y'}, {&german, 35, false, 0xBB},
        {&german, 61, false, 0xBD}, {&german, 10, false, '1'},
        // The keypad: navigation with Num Lock off, digits with it on.
        {&us, 87, false, 0x23}, {&us, 87, true, 0x61}, {&us, 84, false, 0x0C}, {&us, 84, true, 0x65},
        {&us, 91, false, 0x2E}, {&us, 91, true, 0x6E}, {&us, 104, true, 0x0D}, {&us, 86, false, 0x6B},
        {&us, 115, true, 0x23},
        // Media, browser and sleep keys.
        {&us, 123, false, 0xAF}, {&us, 121, false, 0xAD}, {&us, 150, false, 0x5F}, {&us, 166, false, 0xA6},
        {&us, 172, false, 0xB3},
        // Keys the keymap does not have, or outside it.
        {&us, 200, false, 0}, {&us, 7, false, 0}, {&us, 256, false, 0}, {&us, -1, false, 0},
    };
    for (const Case& c : cases) {
        const VirtualKeyMap keys(*c.layout);
        EXPECT_EQ(keys.virtualKeyOf(c.keycode, c.numLock), c.code)
            << "key code " << c.keycode << (c.numLock ? " with Num Lock" : "");
    }
}

// A hot key works from every key that gives its code, and only in the lock state where it
// gives it: End from keypad End too, but not from keypad 1.
TEST(VirtualKeys, ACodeGrabsEveryKeyThatGivesIt)
{
    const VirtualKeyMap keys(us);
    using P = std::vector<KeyPlace>;
    const std::pair<int, P> cases[] = {
        {0x23, P{{87, NumLockState::Off}, {115, NumLockState::Either}}},
        {0x0D, P{{36, NumLockState::Either}, {104, NumLockState::Either}}},
        {0x2E, P{{91, NumLockState::Off}, {119, NumLockState::Either}}},
        {0x61, P{{87, NumLockState::On}}},
        {0x11, P{{37, NumLockState::Either}, {105, NumLockState::Either}}},
        {0xAF, P{{123, NumLockState::Either}}},
        {0xB7, P{}},  // no calculator key on this keyboard
        {0, P{}},
    };
    for (const auto& [code, places] : cases)
        EXPECT_EQ(keys.placesOf(code), places) << "code 0x" << std::hex << code;
}

TEST(VirtualKeys, TheKeyCapturedIsAmongTheKeysGrabbedAndNoTwoMainBlockKeysShareACode)
{
    for (const auto& [name, layout] : layouts) {
        SCOPED_TRACE(name);
        const VirtualKeyMap keys(*layout);
        std::map<int, int> mainBlock;  // code, key code
        for (int keycode = 8; keycode < 256; ++keycode) {
            for (bool numLock : {false, true}) {
                const int code = keys.virtualKeyOf(keycode, numLock);
                if (code == 0)
                    continue;
                bool found = false;
                for (const KeyPlace& place : keys.placesOf(code))
                    found = found || (place.keycode == keycode
                                      && place.numLock != (numLock ? NumLockState::Off : NumLockState::On));
                EXPECT_TRUE(found) << "key code " << keycode << " gives 0x" << std::hex << code;
            }
            const bool inMainBlock = (keycode >= 10 && keycode <= 21) || (keycode >= 24 && keycode <= 35)
                                  || (keycode >= 38 && keycode <= 49) || (keycode >= 51 && keycode <= 61) || keycode == 94;
            const int code = keys.virtualKeyOf(keycode, false);
            if (inMainBlock && code) {
                const auto [other, fresh] = mainBlock.emplace(code, keycode);
                EXPECT_TRUE(fresh) << "key codes " << other->second << " and " << keycode << " share 0x" << std::hex << code;
            }
        }
    }
}

TEST(VirtualKeys, AGermanSharpSAndAFrenchDeadKeyGetCodesAndTheirCharacters)
{
    const VirtualKeyMap de(german), fr(french);
    EXPECT_NE(de.virtualKeyOf(20, false), 0);
    EXPECT_EQ(de.characterOf(20), U'ß');
    EXPECT_NE(fr.virtualKeyOf(34, false), 0);
    EXPECT_EQ(fr.characterOf(34), U'^');
    EXPECT_EQ(fr.characterOf(48), U'ù');
    EXPECT_EQ(fr.characterOf(10), U'&');
    EXPECT_EQ(VirtualKeyMap(us).characterOf(36), 0u) << "Return types no character";
}

TEST(VirtualKeys, TheLevelsOfACodeAreThoseOfItsPlainKey)
{
    const VirtualKeyMap fr(french);
    EXPECT_EQ(fr.levelsOf('1').plain, unsigned(XK_ampersand));
    EXPECT_EQ(fr.levelsOf('1').shifted, unsigned(XK_1));
    EXPECT_EQ(VirtualKeyMap(us).levelsOf(0x23).plain, unsigned(XK_End)) << "not keypad End";
    EXPECT_EQ(VirtualKeyMap(us).levelsOf(0x61).plain, 0u) << "keypad 1 gives it only with Num Lock";
}

// The US key of each code gives that code back; media keys included.
TEST(VirtualKeys, EveryUsKeysymGivesItsCodeBack)
{
    int named = 0;
    for (int vk = 0; vk < 256; ++vk) {
        const KeySymbol symbol = keySymbolOf(vk);
        if (!symbol.keysym)
            continue;
        ++named;
        EXPECT_NE(symbol.name, nullptr);
        const bool character = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk >= 0xBA;
        if (!character) {
            EXPECT_EQ(virtualKeyOfFixedKeysym(symbol.keysym), vk) << symbol.name;
        }
    }
    EXPECT_GT(named, 100);
    const std::pair<int, unsigned> media[] = {
        {0x5F, XF86XK_Sleep}, {0xA6, XF86XK_Back}, {0xAD, XF86XK_AudioMute}, {0xAF, XF86XK_AudioRaiseVolume},
        {0xB3, XF86XK_AudioPlay}, {0xB7, XF86XK_Calculator},
    };
    for (const auto& [vk, keysym] : media)
        EXPECT_EQ(keySymbolOf(vk).keysym, keysym) << std::hex << vk;
}
