#include "mousebuttons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Listings as the kernel writes them, one device per block.
const char* const fiveButtonMouse =
    "I: Bus=0003 Vendor=046d Product=c077 Version=0111\n"
    "N: Name=\"Logitech USB Optical Mouse\"\n"
    "H: Handlers=mouse0 event3 \n"
    "B: EV=17\n"
    "B: KEY=1f0000 0 0 0 0\n"
    "B: REL=903\n";
const char* const keyboard =
    "I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\n"
    "N: Name=\"AT Translated Set 2 keyboard\"\n"
    "H: Handlers=sysrq kbd event0 leds \n"
    "B: KEY=402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n";
const char* const touchpadTwoButtons =
    "N: Name=\"SynPS/2 Synaptics TouchPad\"\n"
    "H: Handlers=mouse1 event5 \n"
    "B: KEY=e520 30000 0 0 0 0\n";
const char* const keyboardWithMouseKeysButNoMouseHandler =
    "N: Name=\"Keyboard with a trackpoint's key codes\"\n"
    "H: Handlers=kbd event7 \n"
    "B: KEY=70000 0 0 0 0\n";

std::string joined(std::initializer_list<const char*> devices)
{
    std::string text;
    for (const char* d : devices)
        text += std::string(d) + "\n";
    return text;
}

}  // namespace

TEST(MouseButtons, CountsTheBestMouseInTheKernelsListing)
{
    struct Case {
        std::string listing;
        int buttons;
    } cases[] = {
        {joined({keyboard, fiveButtonMouse}), 5},
        {joined({touchpadTwoButtons}), 2},
        {joined({touchpadTwoButtons, fiveButtonMouse, keyboard}), 5},
        {joined({keyboard}), 0},
        {joined({keyboardWithMouseKeysButNoMouseHandler}), 0},  // no mouse handler: not a mouse
        {std::string(fiveButtonMouse), 5},                          // last block without a blank line
        {"H: Handlers=mouse0\nB: KEY=zz 0 0 0 0\n", 0},            // a bitmap it cannot read
        {"H: Handlers=mouse0\nB: KEY=1f\n", 0},                    // too short to hold mouse buttons
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouseButtonsInDeviceList(c.listing), c.buttons) << c.listing;
}

TEST(MouseButtons, AnUnreadableListingGivesNothing)
{
    EXPECT_EQ(kernelMouseButtonCount("/nonexistent/devices"), std::nullopt);
    char path[] = "/tmp/mousebuttonsXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string text = joined({keyboard, fiveButtonMouse});
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    EXPECT_EQ(kernelMouseButtonCount(path), 5);
    std::remove(path);
}
