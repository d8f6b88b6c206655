#include "inputchoice.h"

#include <gtest/gtest.h>

using K = InputKind;

TEST(InputChoice, TheSessionAndTheForcedNameOrderTheKinds)
{
    struct Case {
        bool wayland;
        const char* forced;
        std::vector<InputKind> kinds;
        bool mistake;
    } cases[] = {
        {false, "", {K::X11}, false},
        {true, "", {K::Portal, K::Wlroots, K::X11}, false},
        {true, "wlroots", {K::Wlroots, K::Portal, K::X11}, false},
        {true, " Portal ", {K::Portal, K::Wlroots, K::X11}, false},
        {true, "x11", {K::X11}, false},  // forced X11 tries nothing else
        {true, "mutter", {K::Mutter, K::Portal, K::Wlroots, K::X11}, false},
        {false, "portal", {K::Portal, K::X11}, false},  // a forced kind is tried in an X11 session too
        {true, "uinput", {K::Portal, K::Wlroots, K::X11}, true},
        {false, "wayland", {K::X11}, true},
    };
    for (const Case& c : cases) {
        QString mistake;
        EXPECT_EQ(inputKindsToTry({c.wayland, c.forced}, &mistake), c.kinds) << c.wayland << " " << c.forced;
        EXPECT_EQ(!mistake.isEmpty(), c.mistake) << c.forced;
    }
}
