#include "syscolors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr quint32 rgb(int r, int g, int b)
{
    return quint32(r) | quint32(g) << 8 | quint32(b) << 16;
}

quint32 fromQColor(const QColor& c)
{
    return rgb(c.red(), c.green(), c.blue());
}

// Windows' classic colours, for the indices no palette role stands for.
constexpr quint32 classicColors[31] = {
    rgb(200, 200, 200), rgb(58, 110, 165),  rgb(10, 36, 106),   rgb(128, 128, 128),
    rgb(212, 208, 200), rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(0, 0, 0),       rgb(255, 255, 255), rgb(212, 208, 200), rgb(212, 208, 200),
    rgb(128, 128, 128), rgb(10, 36, 106),   rgb(255, 255, 255), rgb(212, 208, 200),
    rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),       rgb(212, 208, 200),
    rgb(255, 255, 255), rgb(64, 64, 64),    rgb(212, 208, 200), rgb(0, 0, 0),
    rgb(255, 255, 225), rgb(0, 0, 0),       rgb(0, 0, 128),     rgb(166, 202, 240),
    rgb(192, 192, 192), rgb(49, 106, 197),  rgb(212, 208, 200),
};

// The palette role that plays a system colour, or false where the table answers.
bool paletteRole(int index, QPalette::ColorGroup* group, QPalette::ColorRole* role)
{
    using namespace SysColor;
    *group = QPalette::Active;
    switch (index) {
    case COLOR_WINDOW: *role = QPalette::Base; return true;
    case COLOR_WINDOWTEXT: *role = QPalette::Text; return true;
    case COLOR_HIGHLIGHT: *role = QPalette::Highlight; return true;
    case COLOR_HIGHLIGHTTEXT: *role = QPalette::HighlightedText; return true;
    case COLOR_BTNFACE:
    case COLOR_MENU:
    case COLOR_MENUBAR: *role = QPalette::Button; return true;
    case COLOR_BTNTEXT:
    case COLOR_MENUTEXT: *role = QPalette::ButtonText; return true;
    case COLOR_BTNSHADOW: *role = QPalette::Dark; return true;
    case COLOR_BTNHIGHLIGHT: *role = QPalette::Light; return true;
    case COLOR_3DDKSHADOW: *role = QPalette::Shadow; return true;
    case COLOR_3DLIGHT: *role = QPalette::Midlight; return true;
    case COLOR_GRAYTEXT: *group = QPalette::Disabled; *role = QPalette::Text; return true;
    case COLOR_INFOBK: *role = QPalette::ToolTipBase; return true;
    case COLOR_INFOTEXT: *role = QPalette::ToolTipText; return true;
    case COLOR_HOTLIGHT: *role = QPalette::Link; return true;
    default: return false;
    }
}

}  // namespace

quint32 GetSysColor(int index)
{
    if (index < 0 || index > 30)
        return 0;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    if (qGuiApp && paletteRole(index, &group, &role))
        return fromQColor(QGuiApplication::palette().color(group, role));
    return classicColors[index];
}

quint32 OleTranslateColor(quint32 color)
{
    switch (color >> 24) {
    case 0x00: return color;
    case 0x02: return color & 0x00FFFFFFu;
    case 0x80: {
        const quint32 index = color & 0x00FFFFFFu;
        return index <= 30 ? GetSysColor(int(index)) : TranslateColorFailed;
    }
    default: return TranslateColorFailed;
    }
}
