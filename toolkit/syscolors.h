#pragma once
// The toolkit's colour values and their translation to plain RGB.
//
// A colour value is 0x00BBGGRR (red in the low byte). A value whose high bit is set names a
// system colour instead: 0x80000000 | index, with the Windows colour indices (0x8000000F is
// the button face). System colours are taken from the application's active palette where
// it has a matching role, and from a fixed Windows-like table otherwise, so a colour stored
// by the Windows program still means the same thing here.

#include <QtGlobal>

namespace SysColor {
enum Index {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};
}  // namespace SysColor

// The value that names system colour `index` (e.g. systemColorValue(15) == 0x8000000F).
constexpr quint32 systemColorValue(int index) { return 0x80000000u | quint32(index); }

// The RGB value (0x00BBGGRR) of a system colour; indices outside 0..30 give 0.
quint32 GetSysColor(int index);

// The failed-translation value: a colour the toolkit cannot translate is drawn as this.
constexpr quint32 TranslateColorFailed = 0xFFFFFFFFu;

// Translates a toolkit colour value to plain RGB (0x00BBGGRR), without a palette:
//   high byte 0x00  the value itself;
//   high byte 0x02  a palette-relative RGB, its low three bytes;
//   high byte 0x80  a system colour by index (0..30);
// anything else (palette indices without a palette, unknown indices, other high bytes)
// fails and gives TranslateColorFailed.
quint32 OleTranslateColor(quint32 color);
