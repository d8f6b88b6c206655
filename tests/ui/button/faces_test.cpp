// The eleven faces beside the themed and rounded ones: the lines, frames, fills and corners
// each draws in each look, at a few pixels of a 65 x 41 button without a caption. The
// expected colours are worked out by hand from the face's colours (C below is the
// button's BackColor), so a wrong amount, box or order of drawing shows.
#include "buttonfixture.h"

using ButtonDrawing::RGB;
using ButtonDrawing::White;

namespace {

enum class Look { Normal, Hot, Pressed, Disabled, Checked, CheckedHot, Default };

const char* lookName(Look look)
{
    switch (look) {
    case Look::Normal: return "normal";
    case Look::Hot: return "hot";
    case Look::Pressed: return "pressed";
    case Look::Disabled: return "disabled";
    case Look::Checked: return "checked";
    case Look::CheckedHot: return "checked hot";
    case Look::Default: return "default";
    }
    return "";
}

constexpr quint32 C = RGB(200, 180, 160);
constexpr int NoBackColor = -1;  // keep the colour the style gives itself

quint32 sys(int index) { return GetSysColor(index); }
quint32 inverted(quint32 c) { return ~c & 0x00FFFFFFu; }

struct Case {
    int style;
    Look look;
    int x, y;
    quint32 expected;
    qint64 backColor = C;
};

}  // namespace

class ButtonOtherFaces : public ButtonFixture {
protected:
    lumobutton* faceButton(int style, Look look, qint64 backColor)
    {
        lumobutton* b = addButton(mainWindowBag(""), {10, 10, 65, 41});
        b->setButtonStyle(style);
        if (backColor != NoBackColor)
            b->setBackColor(quint32(backColor));
        const QPoint centre(32, 20);
        switch (look) {
        case Look::Normal: break;
        case Look::Hot: moveMouse(b, centre); break;
        case Look::Pressed: QTest::mousePress(b, Qt::LeftButton, {}, centre); break;
        case Look::Disabled: b->setEnabled(false); break;
        case Look::Checked:
        case Look::CheckedHot:
            b->setMode(lumobutton::CheckButton);
            b->setValue(true);
            if (look == Look::CheckedHot)
                moveMouse(b, centre);
            break;
        case Look::Default:
            sendToWindow(QEvent::WindowActivate);
            b->setAmbientDisplayAsDefault(true);
            break;
        }
        return b;
    }

    void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            lumobutton* b = faceButton(c.style, c.look, c.backColor);
            EXPECT_EQ(pixelAt(b, c.x, c.y), c.expected)
                << std::hex << "style " << std::dec << c.style << ", " << lookName(c.look) << ", pixel " << c.x
                << "," << c.y << std::hex << ": got " << pixelAt(b, c.x, c.y) << ", want " << c.expected;
            delete b;
        }
    }
};

TEST_F(ButtonOtherFaces, EdgeFacesDrawTheSystemEdgesByStyleAndLook)
{
    using namespace SysColor;
    const quint32 light = sys(COLOR_3DLIGHT), dark = sys(COLOR_3DDKSHADOW), highlight = sys(COLOR_BTNHIGHLIGHT),
                  shadow = sys(COLOR_BTNSHADOW), face = sys(COLOR_BTNFACE), grey = sys(COLOR_GRAYTEXT),
                  workspace = sys(COLOR_APPWORKSPACE);
    const quint32 checkedFill = RGB(205, 185, 165);  // C lightened by 0.02
    check({
        // Classic: raised edge, its dark lines taking the top-right and bottom-left corners.
        {0, Look::Normal, 0, 20, light}, {0, Look::Normal, 20, 0, light}, {0, Look::Normal, 64, 0, dark},
        {0, Look::Normal, 0, 40, dark}, {0, Look::Normal, 64, 20, dark}, {0, Look::Normal, 1, 20, highlight},
        {0, Look::Normal, 63, 20, shadow}, {0, Look::Normal, 63, 1, shadow}, {0, Look::Normal, 1, 39, shadow},
        {0, Look::Normal, 10, 10, C}, {0, Look::Hot, 64, 20, dark}, {0, Look::Hot, 1, 20, highlight},
        // pressed: a black outline around a (172, 168, 153) frame
        {0, Look::Pressed, 0, 20, RGB(0, 0, 0)}, {0, Look::Pressed, 1, 20, RGB(172, 168, 153)},
        {0, Look::Pressed, 2, 20, C},
        // checked: sunken over a lighter fill
        {0, Look::Checked, 10, 10, checkedFill}, {0, Look::Checked, 0, 20, shadow}, {0, Look::Checked, 1, 20, dark},
        {0, Look::Checked, 64, 20, highlight}, {0, Look::Checked, 63, 20, light},
        // disabled: the edge on the cleared surface
        {0, Look::Disabled, 0, 20, light}, {0, Look::Disabled, 10, 10, face},
        // default: black outline, a workspace-coloured line, the edge one pixel smaller, the dots
        {0, Look::Default, 0, 20, RGB(0, 0, 0)}, {0, Look::Default, 64, 20, RGB(0, 0, 0)},
        {0, Look::Default, 63, 20, workspace}, {0, Look::Default, 20, 39, workspace},
        {0, Look::Default, 1, 20, highlight}, {0, Look::Default, 62, 20, shadow},
        {0, Look::Default, 4, 4, inverted(C)}, {0, Look::Default, 5, 4, C}, {0, Look::Default, 4, 20, inverted(C)},
        {0, Look::Default, 60, 36, inverted(C)}, {0, Look::Default, 60, 35, C},
        // SoftEdge: the thin raised edge lies on the outline
        {1, Look::Normal, 0, 20, highlight}, {1, Look::Normal, 64, 20, shadow}, {1, Look::Normal, 64, 0, shadow},
        {1, Look::Normal, 1, 20, C}, {1, Look::Hot, 0, 20, highlight},
        {1, Look::Pressed, 0, 20, grey}, {1, Look::Pressed, 20, 0, grey}, {1, Look::Pressed, 64, 20, White},
        {1, Look::Pressed, 20, 40, White}, {1, Look::Pressed, 1, 20, C},
        {1, Look::Checked, 0, 20, shadow}, {1, Look::Checked, 10, 10, checkedFill},
        {1, Look::Disabled, 0, 20, highlight}, {1, Look::Disabled, 10, 10, face},
        {1, Look::Default, 3, 3, inverted(C)}, {1, Look::Default, 4, 3, C}, {1, Look::Default, 0, 20, highlight},
        // FlatRaised: no edge at rest, raised when hot, sunken when pressed, no dots by default
        {11, Look::Normal, 0, 20, C}, {11, Look::Normal, 64, 20, C},
        {11, Look::Hot, 0, 20, light}, {11, Look::Hot, 64, 20, dark}, {11, Look::Hot, 1, 20, highlight},
        {11, Look::Pressed, 0, 20, shadow}, {11, Look::Pressed, 1, 20, dark},
        {11, Look::Checked, 0, 20, shadow}, {11, Look::Checked, 10, 10, checkedFill},
        {11, Look::Default, 4, 4, C}, {11, Look::Disabled, 0, 20, face},
        // FlatThin: thin edges; checked shows the fill only
        {12, Look::Normal, 0, 20, C}, {12, Look::Hot, 0, 20, highlight}, {12, Look::Hot, 64, 20, shadow},
        {12, Look::Pressed, 0, 20, grey}, {12, Look::Pressed, 64, 20, White},
        {12, Look::Checked, 0, 20, checkedFill}, {12, Look::Disabled, 0, 20, face},
    });
}

TEST_F(ButtonOtherFaces, FramedGradientFacesBlueGlassAndSkyHover)
{
    check({
        // BlueGlass at rest: grey outer and white inner frame over two gradients.
        {3, Look::Normal, 0, 20, RGB(112, 112, 112)}, {3, Look::Normal, 1, 20, White},
        {3, Look::Normal, 64, 20, RGB(112, 112, 112)}, {3, Look::Normal, 1, 1, RGB(95, 150, 190)},
        {3, Look::Normal, 10, 5, RGB(212, 192, 172)}, {3, Look::Normal, 10, 30, RGB(187, 167, 147)},
        // hot: pale blue bands, lighter side strips, a blue outer frame
        {3, Look::Hot, 0, 20, RGB(50, 117, 167)}, {3, Look::Hot, 1, 20, White},
        {3, Look::Hot, 10, 5, RGB(226, 247, 255)}, {3, Look::Hot, 3, 5, RGB(216, 242, 255)},
        // pressed: flat blues, dark frame, three top lines, the left line under the strips
        {3, Look::Pressed, 0, 20, RGB(29, 65, 92)}, {3, Look::Pressed, 10, 1, RGB(113, 156, 179)},
        {3, Look::Pressed, 10, 2, RGB(169, 198, 214)}, {3, Look::Pressed, 10, 3, RGB(185, 217, 236)},
        {3, Look::Pressed, 1, 2, RGB(115, 176, 207)}, {3, Look::Pressed, 10, 10, RGB(194, 228, 246)},
        {3, Look::Pressed, 10, 30, RGB(154, 210, 240)}, {3, Look::Pressed, 3, 10, RGB(170, 215, 239)},
        {3, Look::Pressed, 1, 1, RGB(95, 150, 190)},
        {3, Look::Checked, 0, 20, RGB(29, 65, 92)},  // a checked button shows the pressed look
        {3, Look::Disabled, 0, 20, RGB(136, 116, 96)}, {3, Look::Disabled, 1, 20, RGB(255, 244, 224)},
        {3, Look::Disabled, 10, 10, RGB(208, 188, 168)}, {3, Look::Disabled, 1, 1, RGB(192, 172, 152)},
        {3, Look::Default, 0, 20, RGB(50, 117, 167)}, {3, Look::Default, 1, 20, RGB(72, 216, 251)},
        // SkyHover: flat at rest; a gradient in blue and white frames when hot or pressed
        {7, Look::Normal, 0, 20, C}, {7, Look::Normal, 10, 10, C},
        {7, Look::Hot, 0, 20, RGB(97, 158, 202)}, {7, Look::Hot, 1, 20, White},
        {7, Look::Hot, 1, 1, RGB(174, 234, 255)}, {7, Look::Hot, 10, 5, RGB(238, 248, 253)},
        {7, Look::Hot, 10, 30, RGB(208, 236, 248)},
        {7, Look::Pressed, 10, 5, RGB(180, 224, 241)}, {7, Look::Pressed, 0, 20, RGB(97, 158, 202)},
        {7, Look::Checked, 10, 5, RGB(180, 224, 241)},
        {7, Look::Disabled, 0, 20, C}, {7, Look::Disabled, 1, 1, C},
    });
}

TEST_F(ButtonOtherFaces, FlatFacesFlatHighlightAndOrangeGlow)
{
    const quint32 face = sys(SysColor::COLOR_BTNFACE);
    const quint32 blueBorder = RGB(49, 106, 197), navy = RGB(0, 0, 128);
    check({
        // FlatHighlight in its Blue scheme: tint and border of the scheme.
        {4, Look::Normal, 0, 20, face, NoBackColor}, {4, Look::Normal, 10, 10, face, NoBackColor},
        {4, Look::Hot, 10, 10, RGB(201, 218, 246), NoBackColor}, {4, Look::Hot, 0, 20, blueBorder, NoBackColor},
        {4, Look::Pressed, 10, 10, RGB(173, 190, 218), NoBackColor},
        {4, Look::Pressed, 64, 20, blueBorder, NoBackColor},
        {4, Look::Checked, 10, 10, RGB(180, 197, 225), NoBackColor},
        {4, Look::Checked, 0, 20, blueBorder, NoBackColor},
        {4, Look::CheckedHot, 10, 10, RGB(190, 207, 235), NoBackColor},
        {4, Look::Disabled, 0, 20, face, NoBackColor},
        // OrangeGlow: two-tone at rest, orange with a navy frame otherwise
        {5, Look::Normal, 10, 0, RGB(238, 228, 218)}, {5, Look::Normal, 0, 20, C},
        {5, Look::Normal, 10, 40, RGB(164, 144, 124)},
        {5, Look::Hot, 0, 20, navy}, {5, Look::Hot, 10, 1, RGB(255, 244, 203)},
        {5, Look::Pressed, 10, 1, RGB(254, 146, 79)}, {5, Look::Pressed, 0, 20, navy},
        {5, Look::Checked, 10, 1, RGB(255, 212, 139)}, {5, Look::Checked, 10, 39, RGB(255, 174, 87)},
        {5, Look::Checked, 0, 20, navy}, {5, Look::CheckedHot, 10, 1, RGB(254, 146, 79)},
        {5, Look::Disabled, 10, 0, RGB(238, 228, 218)}, {5, Look::Disabled, 0, 20, C},
    });
}

TEST_F(ButtonOtherFaces, FlatHighlightInTheOtherSchemes)
{
    lumobutton* olive = faceButton(4, Look::Hot, NoBackColor);
    olive->setColorScheme(lumobutton::Olive);
    EXPECT_EQ(pixelAt(olive, 0, 20), RGB(147, 160, 112));
    EXPECT_EQ(pixelAt(olive, 10, 10), RGB(220, 222, 194));
    lumobutton* custom = faceButton(4, Look::Hot, NoBackColor);
    custom->setColorScheme(lumobutton::Custom);
    custom->setBackColor(C);  // style 4 keeps its scheme when BackColor is written
    EXPECT_EQ(custom->ColorScheme(), lumobutton::Custom);
    EXPECT_EQ(pixelAt(custom, 0, 20), RGB(169, 149, 129));  // C darkened by 0.12
    EXPECT_EQ(pixelAt(custom, 10, 10), RGB(208, 188, 168));
}

TEST_F(ButtonOtherFaces, BandedFacesSilverBarAndGel)
{
    check({
        // SilverBar: flat at rest; silver bands, bottom lines and a frame when hot
        {6, Look::Normal, 10, 10, C}, {6, Look::Normal, 0, 20, C},
        {6, Look::Hot, 10, 0, RGB(206, 206, 195)}, {6, Look::Hot, 10, 1, RGB(254, 254, 253)},
        {6, Look::Hot, 0, 20, RGB(206, 206, 195)}, {6, Look::Hot, 63, 20, RGB(234, 231, 224)},
        {6, Look::Hot, 62, 20, RGB(240, 240, 234)}, {6, Look::Hot, 10, 37, RGB(238, 237, 229)},
        {6, Look::Hot, 10, 38, RGB(228, 225, 214)}, {6, Look::Hot, 10, 39, RGB(215, 210, 198)},
        {6, Look::Hot, 1, 1, RGB(199, 199, 188)},
        {6, Look::Pressed, 10, 10, RGB(229, 228, 221)}, {6, Look::Pressed, 10, 1, RGB(215, 213, 204)},
        {6, Look::Pressed, 10, 39, RGB(240, 239, 234)}, {6, Look::Pressed, 0, 20, RGB(157, 157, 146)},
        {6, Look::Pressed, 1, 1, RGB(130, 129, 120)},
        {6, Look::Checked, 10, 10, RGB(254, 254, 254)}, {6, Look::Checked, 0, 20, RGB(122, 152, 175)},
        {6, Look::Checked, 1, 1, RGB(109, 128, 142)}, {6, Look::Checked, 63, 20, RGB(254, 254, 254)},
        {6, Look::CheckedHot, 63, 20, RGB(242, 240, 237)}, {6, Look::CheckedHot, 10, 38, RGB(239, 236, 232)},
        {6, Look::CheckedHot, 10, 37, RGB(250, 249, 248)}, {6, Look::CheckedHot, 10, 39, RGB(228, 222, 216)},
        {6, Look::Disabled, 10, 10, C},
        // Gel: bands split at round(41 / 2.7) = 15, a frame of C darkened by 0.34
        {8, Look::Normal, 10, 1, RGB(237, 227, 216)}, {8, Look::Normal, 0, 20, RGB(113, 93, 73)},
        {8, Look::Normal, 10, 15, C}, {8, Look::Normal, 10, 39, RGB(207, 187, 167)},
        {8, Look::Hot, 10, 1, RGB(255, 254, 222)}, {8, Look::Hot, 10, 15, RGB(255, 215, 103)},
        {8, Look::Pressed, 10, 15, RGB(255, 143, 70)}, {8, Look::Pressed, 0, 20, RGB(113, 93, 73)},
        {8, Look::Checked, 10, 15, RGB(255, 171, 63)}, {8, Look::CheckedHot, 10, 15, RGB(255, 143, 70)},
        {8, Look::Disabled, 10, 15, C}, {8, Look::Disabled, 10, 1, RGB(237, 227, 216)},
    });
}

TEST_F(ButtonOtherFaces, RoundedGradientFacesShadedRoundAndGloss)
{
    check({
        // ShadedRound: white to C in the upper half, white inner frame open at the bottom
        {9, Look::Normal, 10, 0, RGB(149, 129, 109)}, {9, Look::Normal, 10, 1, White},
        {9, Look::Normal, 10, 5, RGB(241, 236, 230)}, {9, Look::Normal, 10, 30, C},
        {9, Look::Normal, 10, 40, RGB(136, 116, 96)}, {9, Look::Normal, 1, 40, RGB(149, 129, 109)},
        {9, Look::Normal, 63, 20, White}, {9, Look::Normal, 1, 1, RGB(213, 193, 173)},
        {9, Look::Hot, 10, 5, RGB(241, 236, 230)}, {9, Look::Hot, 10, 40, RGB(136, 116, 96)},
        {9, Look::Pressed, 10, 5, RGB(234, 229, 224)}, {9, Look::Pressed, 10, 40, RGB(98, 78, 58)},
        {9, Look::Pressed, 0, 20, RGB(141, 121, 101)}, {9, Look::Checked, 10, 40, RGB(98, 78, 58)},
        {9, Look::Disabled, 10, 5, RGB(241, 236, 230)},
        {9, Look::Default, 3, 5, inverted(RGB(241, 236, 230))}, {9, Look::Default, 3, 4, RGB(244, 240, 235)},
        // Gloss: a five-pixel band, row 5 in the fill, a gradient below
        {10, Look::Normal, 10, 1, RGB(241, 228, 216)}, {10, Look::Normal, 10, 5, RGB(192, 172, 152)},
        {10, Look::Normal, 10, 6, RGB(187, 167, 147)}, {10, Look::Normal, 0, 20, RGB(116, 96, 76)},
        {10, Look::Normal, 1, 1, RGB(108, 88, 68)},
        {10, Look::Hot, 0, 20, RGB(129, 109, 89)}, {10, Look::Pressed, 0, 20, RGB(108, 88, 68)},
        {10, Look::Pressed, 10, 6, RGB(180, 160, 140)}, {10, Look::Checked, 10, 6, RGB(180, 160, 140)},
        {10, Look::Disabled, 0, 20, RGB(149, 129, 109)}, {10, Look::Disabled, 1, 1, RGB(141, 121, 101)},
        {10, Look::Disabled, 10, 5, C},
    });
}

TEST_F(ButtonOtherFaces, WindowShapeByStyle)
{
    struct Shape { int style; int cut; };  // corner pixels cut along each edge
    const Shape shapes[] = {{0, 0}, {1, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 2}, {7, 1}, {8, 0}, {9, 1}, {10, 2}, {11, 0}, {12, 0}};
    for (const Shape& s : shapes) {
        lumobutton* b = faceButton(s.style, Look::Normal, C);
        const QRegion shape = b->mask();
        EXPECT_EQ(shape.contains(QPoint(0, 0)), s.cut == 0) << "style " << s.style;
        EXPECT_EQ(shape.contains(QPoint(64, 40)), s.cut == 0) << "style " << s.style;
        EXPECT_EQ(shape.contains(QPoint(1, 0)), s.cut < 2) << "style " << s.style;
        EXPECT_TRUE(shape.contains(QPoint(3, 0))) << "style " << s.style;
        delete b;
    }
}

TEST_F(ButtonOtherFaces, SilverBarSetsItsOwnCaptionColourAtEveryRedraw)
{
    lumobutton* b = faceButton(6, Look::Normal, C);
    const quint32 buttonText = OleTranslateColor(systemColorValue(SysColor::COLOR_BTNTEXT));
    b->setForeColor(RGB(10, 20, 30));
    EXPECT_EQ(b->ForeColor(), buttonText);
    QTest::mousePress(b, Qt::LeftButton, {}, {32, 20});
    EXPECT_EQ(b->ForeColor(), White);
    QTest::mouseRelease(b, Qt::LeftButton, {}, {32, 20});
    EXPECT_EQ(b->ForeColor(), buttonText);
}
