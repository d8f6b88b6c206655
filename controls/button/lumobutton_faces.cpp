// lumobutton: the eleven faces beside the themed and rounded ones. Each paints its
// background, calls the content layer (DrawContent) and paints its borders over it.
#include "lumobutton.h"

#include "syscolors.h"

using namespace ButtonDrawing;

namespace {

constexpr quint32 Black = RGB(0, 0, 0);
constexpr quint32 Navy = RGB(0, 0, 128);

quint32 appWorkspace() { return GetSysColor(SysColor::COLOR_APPWORKSPACE); }
quint32 grayText() { return GetSysColor(SysColor::COLOR_GRAYTEXT); }

// A box given as x, y, width, height, in one colour.
void fillXYWH(QImage& img, int x, int y, int w, int h, quint32 color)
{
    FillBox(img, {x, y, x + w, y + h}, color);
}

}  // namespace

// Styles 0 Classic, 1 SoftEdge, 11 FlatRaised and 12 FlatThin: the system's edges.
void lumobutton::DrawEdgeFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const Box face{0, 0, w, h};
    const quint32 c = OleTranslateColor(backColor_);
    const int style = buttonStyle_;
    const bool thin = style == SoftEdge || style == FlatThin;

    if (!enabled_) {
        if (style == Classic)
            DrawEdge(img, face, EDGE_RAISED);
        else if (style == SoftEdge)
            DrawEdge(img, face, BDR_RAISEDINNER);
        DrawContent();
        return;
    }
    if (isChecked()) {
        FillBox(img, face, ShiftColor(c, 0.02f));
        DrawContent();
        if (style == FlatThin)
            return;
        DrawEdge(img, face, EDGE_SUNKEN);
        if (style == Classic && showFocusRect_ && hasFocus_)
            FrameBox(img, 4, 4, w - 7, h - 7, appWorkspace());
        return;
    }

    if (state == Normal)
        ApplyWindowShape();
    FillBox(img, face, c);
    DrawContent();
    if (state == Normal) {
        if (style == Classic)
            DrawEdge(img, face, EDGE_RAISED);
        else if (style == SoftEdge)
            DrawEdge(img, face, BDR_RAISEDINNER);
    } else if (state == Hot) {
        DrawEdge(img, face, thin ? BDR_RAISEDINNER : EDGE_RAISED);
    } else if (state == Pressed) {
        if (style == Classic) {
            FrameBox(img, 1, 1, w - 2, h - 2, RGB(172, 168, 153));
            FrameBox(img, 0, 0, w, h, Black);
        } else if (thin) {
            // The grey frame's right and bottom sides fall outside the face: grey top and
            // left, white bottom and right.
            FrameBox(img, 0, 0, w, h, White);
            FrameBox(img, 0, 0, w + 1, h + 1, grayText());
        } else {
            DrawEdge(img, face, EDGE_SUNKEN);
        }
    }

    if (!hasFocus_ && !isDefault_)
        return;
    if (showFocusRect_ && ambient().userMode && parentActive_) {
        const int inset = thin ? 3 : 4;
        DrawFocusRect(img, {inset, inset, w - inset, h - inset});
    }
    if (style == Classic && state != Pressed) {
        // The default-button look: a black outline around a raised edge one pixel smaller.
        DrawEdge(img, {0, 0, w - 1, h - 1}, EDGE_RAISED);
        FrameBox(img, 0, 0, w - 1, h - 1, appWorkspace());
        FrameBox(img, 0, 0, w, h, Black);
    }
}

// Style 3: a soft gradient inside a white inner frame; pale blue when hot, blue when pressed.
void lumobutton::DrawBlueGlassFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const int h2 = roundHalfEven(h / 2.0);
    const int upperSide = roundHalfEven(h / 2.0 - 2);
    const int lowerSide = roundHalfEven(h - h / 2.0 - 1);
    const quint32 c = OleTranslateColor(backColor_);
    auto s = [c](float amount) { return ShiftColor(c, amount); };

    if (!enabled_) {
        ApplyWindowShape();
        FillBox(img, {0, 0, w, h}, s(0.03f));
        DrawContent();
        FrameBox(img, 0, 0, w, h, s(-0.25f));
        FrameBox(img, 1, 1, w - 2, h - 2, s(0.25f));
        SetCornerPixels(img, s(-0.03f));
        return;
    }

    if (state == Normal) {
        ApplyWindowShape();
        DrawGradient(img, 1, 1, w - 1, h, s(0.05f), c, Vertical);
        DrawGradient(img, 1, h2, w - 2, h - 2, s(-0.02f), s(-0.15f), Vertical);
        DrawContent();
        FrameBox(img, 0, 0, w, h, RGB(112, 112, 112));
        FrameBox(img, 1, 1, w - 2, h - 2, White);
    } else if (state == Hot) {
        const quint32 q = ShiftColor(RGB(172, 225, 253), 0.01f);
        DrawGradient(img, 1, 1, w - 2, h2, RGB(228, 247, 255), RGB(218, 243, 255), Vertical);
        DrawGradient(img, 1, h2, w - 2, h - 2, RGB(193, 233, 255), RGB(174, 225, 253), Vertical);
        DrawGradient(img, 1, 3, 5, upperSide, RGB(205, 238, 255), RGB(228, 247, 255), Horizontal);
        DrawGradient(img, 1, h2, 5, lowerSide, RGB(143, 214, 250), q, Horizontal);
        DrawGradient(img, w - 6, 3, 5, upperSide, RGB(228, 247, 255), RGB(205, 238, 255), Horizontal);
        DrawGradient(img, w - 6, h2, 5, lowerSide, q, RGB(143, 214, 250), Horizontal);
        DrawContent();
        FrameBox(img, 0, 0, w, h, RGB(50, 117, 167));
        FrameBox(img, 1, 1, w - 2, h - 2, White);
    } else if (state == Pressed) {
        fillXYWH(img, 1, 1, w - 1, h, RGB(194, 228, 246));
        fillXYWH(img, 1, h2, w - 2, h - 2, RGB(154, 210, 240));
        FrameBox(img, 0, 0, w, h, RGB(29, 65, 92));
        DrawLine(img, 1, 1, w - 1, 1, RGB(113, 156, 179));
        DrawLine(img, 1, 2, w - 1, 2, RGB(169, 198, 214));
        DrawLine(img, 1, 3, w - 1, 3, RGB(185, 217, 236));
        DrawLine(img, 1, 1, 1, roundHalfEven(h / 2.0 - 1), RGB(115, 176, 207));
        DrawLine(img, 1, h2, 1, lowerSide, RGB(43, 145, 197));
        const quint32 a = ShiftColor(RGB(145, 200, 230), 0.02f), b = ShiftColor(RGB(194, 228, 246), -0.01f);
        const quint32 d = ShiftColor(RGB(78, 171, 220), 0.02f), e = ShiftColor(RGB(154, 210, 240), -0.01f);
        DrawGradient(img, 1, 3, 5, upperSide, a, b, Horizontal);
        DrawGradient(img, 1, h2, 5, lowerSide, d, e, Horizontal);
        DrawGradient(img, w - 6, 3, 5, upperSide, b, a, Horizontal);
        DrawGradient(img, w - 6, h2, 5, lowerSide, e, d, Horizontal);
        DrawContent();
    }

    if (parentActive_) {
        if (state == Normal && (hasFocus_ || isDefault_)) {
            FrameBox(img, 0, 0, w, h, RGB(50, 117, 167));
            FrameBox(img, 1, 1, w - 2, h - 2, RGB(72, 216, 251));
        }
        if (showFocusRect_ && hasFocus_)
            DrawFocusRect(img, {2, 2, w - 2, h - 2});
    }
    SetCornerPixels(img, RGB(95, 150, 190));
}

// Style 4: flat; a tinted fill and a one-pixel frame when hot or pressed.
void lumobutton::DrawFlatHighlightFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const Box face{0, 0, w, h};
    const quint32 c = OleTranslateColor(backColor_);
    quint32 tint = c, border = ShiftColor(c, -0.12f);  // Custom, and schemes we do not know
    switch (colorScheme_) {
    case Blue: tint = RGB(193, 210, 238); border = RGB(49, 106, 197); break;
    case Olive: tint = RGB(212, 214, 186); border = RGB(147, 160, 112); break;
    case Silver: tint = RGB(224, 223, 227); border = RGB(178, 180, 191); break;
    default: break;
    }

    if (isChecked()) {
        FillBox(img, face, ShiftColor(tint, -0.05f));
        FrameBox(img, 0, 0, w, h, border);
        if (mouseOver_) {
            FillBox(img, face, ShiftColor(tint, -0.01f));
            FrameBox(img, 0, 0, w, h, border);
        }
        DrawContent();
        return;
    }
    if (state == Hot)
        FillBox(img, face, ShiftColor(tint, 0.03f));
    else if (state == Pressed)
        FillBox(img, face, ShiftColor(tint, -0.08f));
    else
        FillBox(img, face, c);
    DrawContent();
    if (state != Normal)
        FrameBox(img, 0, 0, w, h, border);
}

// Style 5: a two-tone face; orange gradients and a navy frame when hot, pressed or checked.
void lumobutton::DrawOrangeGlowFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const int h2 = roundHalfEven(h / 2.0);
    const quint32 c = OleTranslateColor(backColor_);

    if (isChecked()) {
        if (mouseOver_)
            DrawGradient(img, 0, 0, w, h, RGB(254, 145, 78), RGB(255, 211, 142), Vertical);
        else
            DrawGradient(img, 0, 0, w, h, RGB(255, 213, 140), RGB(255, 173, 85), Vertical);
        DrawContent();
        FrameBox(img, 0, 0, w, h, Navy);
        return;
    }
    if (state == Normal) {
        ApplyWindowShape();
        DrawGradient(img, 0, 0, w, h2, BlendColors(White, ShiftColor(c, 0.08f)), c, Vertical);
        DrawGradient(img, 0, h2, w, roundHalfEven(h / 2.0 + 1), c, ShiftColor(c, -0.15f), Vertical);
    } else if (state == Hot) {
        DrawGradient(img, 0, 0, w, h, RGB(255, 244, 204), RGB(255, 208, 145), Vertical);
    } else if (state == Pressed) {
        DrawGradient(img, 0, 0, w, h, RGB(254, 145, 78), RGB(255, 211, 142), Vertical);
    }
    DrawContent();
    if (state != Normal)
        FrameBox(img, 0, 0, w, h, Navy);
}

// Style 6: flat until hot; silver bands when hot, light grey with a white caption when
// pressed. The caption colour is the ForeColor property itself, set at every redraw.
void lumobutton::DrawSilverBarFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const int h2 = roundHalfEven(h / 2.0);
    const quint32 c = OleTranslateColor(backColor_);
    const quint32 buttonText = OleTranslateColor(systemColorValue(SysColor::COLOR_BTNTEXT));

    foreColor_ = state == Pressed ? White : buttonText;
    if (isChecked() && mouseDown_)
        state = Pressed;

    if (isChecked() && state != Pressed) {
        FillBox(img, {0, 0, w, h}, RGB(254, 254, 254));
        foreColor_ = buttonText;
        DrawContent();
        FrameBox(img, 0, 0, w, h, RGB(122, 152, 175));
        SetCornerPixels(img, ShiftColor(RGB(160, 179, 193), -0.2f));
        if (state == Hot) {
            DrawLine(img, w - 2, 2, w - 2, h - 2, RGB(242, 240, 237));
            DrawLine(img, 2, h - 2, w - 2, h - 2, RGB(228, 222, 216));
            DrawLine(img, 1, h - 3, w - 1, h - 3, RGB(239, 236, 232));
            DrawLine(img, 1, h - 4, w - 1, h - 4, RGB(250, 249, 248));
        }
        return;
    }
    if (state == Hot) {
        DrawGradient(img, 0, 0, w, h2, RGB(254, 254, 253), RGB(244, 244, 238), Vertical);
        DrawGradient(img, 0, h2, w, h2, RGB(244, 244, 238), RGB(241, 241, 234), Vertical);
        DrawContent();
        DrawLine(img, w - 2, 2, w - 2, h - 2, RGB(234, 231, 224));
        DrawLine(img, w - 3, 2, w - 3, h - 2, RGB(240, 240, 234));
        DrawLine(img, 0, h - 4, w, h - 4, RGB(238, 237, 229));
        DrawLine(img, 0, h - 3, w, h - 3, RGB(228, 225, 214));
        DrawLine(img, 0, h - 2, w, h - 2, RGB(215, 210, 198));
        FrameBox(img, 0, 0, w, h, RGB(206, 206, 195));
        SetCornerPixels(img, ShiftColor(RGB(212, 212, 201), -0.05f));
    } else if (state == Pressed) {
        FillBox(img, {0, 0, w, h}, RGB(229, 228, 221));
        DrawContent();
        DrawLine(img, 1, 1, w - 2, 1, ShiftColor(RGB(220, 218, 209), -0.02f));
        DrawLine(img, 1, 2, w - 2, 2, ShiftColor(RGB(227, 225, 218), -0.02f));
        DrawLine(img, 1, h - 3, w - 2, h - 3, ShiftColor(RGB(230, 229, 222), 0.02f));
        DrawLine(img, 1, h - 2, w - 2, h - 2, ShiftColor(RGB(235, 234, 229), 0.02f));
        FrameBox(img, 0, 0, w, h, RGB(157, 157, 146));
        SetCornerPixels(img, ShiftColor(RGB(181, 180, 171), -0.2f));
    } else {
        ApplyWindowShape();
        FillBox(img, {0, 0, w, h}, c);
        DrawContent();
    }
}

// Style 7: flat until hot; a pale blue gradient in blue and white frames when hot or pressed.
void lumobutton::DrawSkyHoverFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const quint32 c = OleTranslateColor(backColor_);

    if (!enabled_) {
        FillBox(img, {0, 0, w, h}, c);
        DrawContent();
        SetCornerPixels(img, c);
        return;
    }
    if (state == Normal) {
        ApplyWindowShape();
        FillBox(img, {0, 0, w, h}, c);
        DrawContent();
        return;
    }
    if (state == Hot) {
        DrawGradient(img, 1, 1, w - 2, h - 2, RGB(241, 249, 253), RGB(208, 236, 248), Vertical);
        fillXYWH(img, 1, roundHalfEven(h / 1.7), w - 2, h - 2, RGB(208, 236, 248));
    } else {
        DrawGradient(img, 1, 1, w - 2, h - 2, RGB(176, 222, 241), RGB(219, 241, 249), Vertical);
    }
    DrawContent();
    FrameBox(img, 0, 0, w, h, RGB(97, 158, 202));
    FrameBox(img, 1, 1, w - 2, h - 2, White);
    SetCornerPixels(img, ShiftColor(RGB(97, 158, 202), 0.3f));
}

// Style 8: two bands split at 1/2.7 of the height; warm gradients when hot, pressed or checked.
void lumobutton::DrawGelFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const int split = roundHalfEven(h / 2.7);
    const int lower = roundHalfEven(h - h / 2.7);
    const quint32 c = OleTranslateColor(backColor_);
    auto s = [c](float amount) { return ShiftColor(c, amount); };
    auto bands = [&](quint32 top1, quint32 top2, quint32 bottom1, quint32 bottom2) {
        DrawGradient(img, 0, 0, w, split, top1, top2, Vertical);
        DrawGradient(img, 0, split, w, lower, bottom1, bottom2, Vertical);
    };
    auto frame = [&] { FrameBox(img, 0, 0, w, h, s(-0.34f)); };

    if (isChecked()) {
        bands(RGB(255, 217, 169), RGB(255, 192, 111), RGB(255, 171, 63), RGB(255, 225, 117));
        frame();
        if (mouseOver_) {
            bands(RGB(255, 193, 88), RGB(255, 175, 81), RGB(255, 143, 70), RGB(255, 211, 95));
            frame();
        }
        DrawContent();
        return;
    }
    if (state == Normal) {
        FillBox(img, {0, 0, w, h}, c);
        bands(BlendColors(s(0.09f), White), BlendColors(s(0.07f), c), c, s(0.03f));
    } else if (state == Hot) {
        bands(RGB(255, 255, 225), RGB(255, 234, 172), RGB(255, 215, 103), RGB(255, 228, 153));
    } else if (state == Pressed) {
        bands(RGB(255, 193, 88), RGB(255, 175, 81), RGB(255, 143, 70), RGB(255, 211, 95));
    }
    DrawContent();
    frame();
}

// Style 9: white to the face colour in the upper half; no hover change; darker when pressed.
void lumobutton::DrawShadedRoundFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const int h2 = roundHalfEven(h / 2.0);
    const quint32 c = OleTranslateColor(backColor_);
    auto s = [c](float amount) { return ShiftColor(c, amount); };

    if (!enabled_)
        state = Normal;
    if (state == Pressed) {
        DrawGradient(img, 0, 0, w, h2, White, s(-0.1f), Vertical);
        DrawGradient(img, 0, h2, w, h, s(-0.1f), s(-0.05f), Vertical);
        DrawContent();
        FrameBox(img, 1, 1, w - 2, h, White);  // its bottom side falls outside the face
        FrameBox(img, 0, 0, w, h, s(-0.23f));
        DrawLine(img, 2, h - 1, w - 2, h - 1, s(-0.4f));
    } else {
        if (state == Normal)
            ApplyWindowShape();
        DrawGradient(img, 0, 0, w, h2, White, c, Vertical);
        fillXYWH(img, 0, h2, w, h, c);
        DrawContent();
        FrameBox(img, 1, 1, w - 2, h, White);
        FrameBox(img, 0, 0, w, h, s(-0.2f));
        DrawLine(img, 2, h - 1, w - 2, h - 1, s(-0.25f));
    }
    SetCornerPixels(img, s(0.05f));
    if (parentActive_ && showFocusRect_ && (hasFocus_ || isDefault_))
        DrawFocusRect(img, {3, 3, w - 3, h - 3});
}

// Style 10: a five-pixel gloss band over a gradient; row 5 keeps the fill colour.
void lumobutton::DrawGlossFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const quint32 c = OleTranslateColor(backColor_);
    auto s = [c](float amount) { return ShiftColor(c, amount); };
    const quint32 p = BlendColors(c, White);

    if (!enabled_) {
        FillBox(img, {0, 0, w, h}, c);
        DrawGradient(img, 0, 0, w, 5, ShiftColor(p, 0.05f), c, Vertical);
        DrawGradient(img, 0, 6, w, h - 1, s(-0.02f), BlendColors(White, s(0.08f)), Vertical);
        DrawContent();
        FrameBox(img, 0, 0, w, h, s(-0.2f));
        SetCornerPixels(img, s(-0.23f));
        return;
    }
    struct Amounts { float gloss, top, bottom, frame; };
    Amounts a{};
    switch (state) {
    case Normal: a = {0.1f, -0.05f, 0.1f, -0.33f}; ApplyWindowShape(); break;
    case Hot: a = {0.15f, -0.05f, 0.2f, -0.28f}; break;
    case Pressed: a = {0.1f, -0.08f, 0.05f, -0.36f}; break;
    default: SetCornerPixels(img, s(-0.36f)); return;
    }
    FillBox(img, {0, 0, w, h}, s(-0.03f));
    DrawGradient(img, 0, 0, w, 5, ShiftColor(p, a.gloss), c, Vertical);
    DrawGradient(img, 0, 6, w, h - 1, s(a.top), BlendColors(White, s(a.bottom)), Vertical);
    DrawContent();
    FrameBox(img, 0, 0, w, h, s(a.frame));
    SetCornerPixels(img, s(-0.36f));
}
