#include "eventargs.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int virtualKey;
};

int virtualKeyOf(const KeyCase& c, quint32 nativeScanCode = 0)
{
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, nativeScanCode, 0, 0);
    return virtualKeyFromQt(&event);
}

void expectCodes(std::initializer_list<KeyCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Qt key 0x" << std::hex << c.qtKey << " modifiers 0x"
                                        << c.modifiers.toInt());
        EXPECT_EQ(virtualKeyOf(c), c.virtualKey);
    }
}

constexpr auto none = Qt::NoModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto keypad = Qt::KeypadModifier;

} // namespace

TEST(VirtualKeyFromQt, LettersAndDigitsAreTheirUpperCaseAscii)
{
    expectCodes({{Qt::Key_A, none, 65}, {Qt::Key_Z, shift, 90}, {Qt::Key_M, Qt::ControlModifier, 77},
                 {Qt::Key_0, none, 48}, {Qt::Key_9, none, 57}});
}

TEST(VirtualKeyFromQt, ShiftedDigitsGiveTheDigitKey)
{
    expectCodes({{Qt::Key_Exclam, shift, 49}, {Qt::Key_At, shift, 50}, {Qt::Key_NumberSign, shift, 51},
                 {Qt::Key_Dollar, shift, 52}, {Qt::Key_Percent, shift, 53},
                 {Qt::Key_AsciiCircum, shift, 54}, {Qt::Key_Ampersand, shift, 55},
                 {Qt::Key_Asterisk, shift, 56}, {Qt::Key_ParenLeft, shift, 57},
                 {Qt::Key_ParenRight, shift, 48}});
}

TEST(VirtualKeyFromQt, PunctuationKeysPlainAndShifted)
{
    expectCodes({{Qt::Key_Semicolon, none, 186}, {Qt::Key_Colon, shift, 186},
                 {Qt::Key_Equal, none, 187},     {Qt::Key_Plus, shift, 187},
                 {Qt::Key_Comma, none, 188},     {Qt::Key_Less, shift, 188},
                 {Qt::Key_Minus, none, 189},     {Qt::Key_Underscore, shift, 189},
                 {Qt::Key_Period, none, 190},    {Qt::Key_Greater, shift, 190},
                 {Qt::Key_Slash, none, 191},     {Qt::Key_Question, shift, 191},
                 {Qt::Key_QuoteLeft, none, 192}, {Qt::Key_AsciiTilde, shift, 192},
                 {Qt::Key_BracketLeft, none, 219}, {Qt::Key_BraceLeft, shift, 219},
                 {Qt::Key_Backslash, none, 220}, {Qt::Key_Bar, shift, 220},
                 {Qt::Key_BracketRight, none, 221}, {Qt::Key_BraceRight, shift, 221},
                 {Qt::Key_Apostrophe, none, 222}, {Qt::Key_QuoteDbl, shift, 222}});
}

TEST(VirtualKeyFromQt, TheExtraKeyOfIsoKeyboardsIsKnownByItsKeyCode)
{
    EXPECT_EQ(virtualKeyOf({Qt::Key_Less, none, 0}, 94), 226);
    EXPECT_EQ(virtualKeyOf({Qt::Key_Greater, shift, 0}, 94), 226);
    EXPECT_EQ(virtualKeyOf({Qt::Key_Less, shift, 0}, 59), 188); // the comma key
}

TEST(VirtualKeyFromQt, KeypadDigitsAndOperatorsWithNumLockOn)
{
    expectCodes({{Qt::Key_0, keypad, 96},        {Qt::Key_5, keypad, 101},
                 {Qt::Key_9, keypad, 105},       {Qt::Key_Asterisk, keypad, 106},
                 {Qt::Key_Plus, keypad, 107},    {Qt::Key_Minus, keypad, 109},
                 {Qt::Key_Period, keypad, 110},  {Qt::Key_Comma, keypad, 110},
                 {Qt::Key_Slash, keypad, 111},   {Qt::Key_Enter, keypad, 13}});
}

TEST(VirtualKeyFromQt, KeypadWithNumLockOffGivesNavigationKeys)
{
    expectCodes({{Qt::Key_Home, keypad, 36}, {Qt::Key_Up, keypad, 38}, {Qt::Key_Clear, keypad, 12},
                 {Qt::Key_Insert, keypad, 45}, {Qt::Key_Delete, keypad, 46},
                 {Qt::Key_PageDown, keypad, 34}});
}

TEST(VirtualKeyFromQt, FunctionNavigationAndEditingKeys)
{
    expectCodes({{Qt::Key_F1, none, 112}, {Qt::Key_F5, none, 116}, {Qt::Key_F12, none, 123},
                 {Qt::Key_F24, none, 135}, {Qt::Key_Left, none, 37}, {Qt::Key_Down, none, 40},
                 {Qt::Key_Home, none, 36}, {Qt::Key_End, none, 35}, {Qt::Key_PageUp, none, 33},
                 {Qt::Key_Insert, none, 45}, {Qt::Key_Delete, none, 46},
                 {Qt::Key_Backspace, none, 8}, {Qt::Key_Tab, none, 9}, {Qt::Key_Backtab, shift, 9},
                 {Qt::Key_Return, none, 13}, {Qt::Key_Escape, none, 27}, {Qt::Key_Space, none, 32}});
}

TEST(VirtualKeyFromQt, ModifiersLocksAndSystemKeys)
{
    expectCodes({{Qt::Key_Shift, shift, 16}, {Qt::Key_Control, Qt::ControlModifier, 17},
                 {Qt::Key_Alt, Qt::AltModifier, 18}, {Qt::Key_Super_L, none, 91},
                 {Qt::Key_Meta, Qt::MetaModifier, 91}, {Qt::Key_Super_R, none, 92},
                 {Qt::Key_Menu, none, 93}, {Qt::Key_Pause, none, 19}, {Qt::Key_CapsLock, none, 20},
                 {Qt::Key_NumLock, none, 144}, {Qt::Key_ScrollLock, none, 145},
                 {Qt::Key_Print, none, 44}});
}

TEST(VirtualKeyFromQt, KeysWithoutACodeGiveZero)
{
    expectCodes({{Qt::Key_unknown, none, 0}, {Qt::Key_Dead_Acute, none, 0}, {Qt::Key_Eacute, none, 0}});
}
