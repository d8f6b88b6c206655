// lumobutton: painting. RedrawButton repaints the whole face into the surface; each face
// paints its background and borders around the content layer (DrawContent), which places
// and draws the caption, its effects and the drop-down glyph.
#include "lumobutton.h"

#include "syscolors.h"
#include "widgets.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

using namespace ButtonDrawing;

namespace {

quint32 grayText() { return GetSysColor(SysColor::COLOR_GRAYTEXT); }

}  // namespace

// Without a visual style (or with ZP_NO_VISUAL_STYLE set to anything but "0"), style 13
// falls back to style 2.
static bool visualStyleActive()
{
    const QString off = qEnvironmentVariable("ZP_NO_VISUAL_STYLE");
    if (!off.isEmpty() && off != "0")
        return false;
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::style();
}

bool lumobutton::IsThemed()
{
    // Asked once per instance: a visual style switched on or off later is not noticed.
    if (!themeAsked_) {
        themeAsked_ = true;
        themed_ = visualStyleActive();
    }
    return themed_;
}

void lumobutton::RedrawButton()
{
    QImage& img = surface();
    img.fill(surfaceBackColor());
    if (mode_ != PushButton && buttonStyle_ != Classic && buttonStyle_ != SilverBar && value_)
        drawState_ = Pressed;
    switch (buttonStyle_) {
    case Rounded:
        DrawRoundedFace(drawState_);
        break;
    case SystemTheme:
        if (IsThemed()) {
            DrawThemedFace(drawState_);
        } else {
            // For good, and without a change notice.
            buttonStyle_ = Rounded;
            colorScheme_ = Blue;
            ApplyStyleColors();
            DrawRoundedFace(drawState_);
        }
        break;
    case Classic:
    case SoftEdge:
    case FlatRaised:
    case FlatThin:
        DrawEdgeFace(drawState_);
        break;
    case BlueGlass: DrawBlueGlassFace(drawState_); break;
    case FlatHighlight: DrawFlatHighlightFace(drawState_); break;
    case OrangeGlow: DrawOrangeGlowFace(drawState_); break;
    case SilverBar: DrawSilverBarFace(drawState_); break;
    case SkyHover: DrawSkyHoverFace(drawState_); break;
    case Gel: DrawGelFace(drawState_); break;
    case ShadedRound: DrawShadedRoundFace(drawState_); break;
    case Gloss: DrawGlossFace(drawState_); break;
    default:
        // Any other value leaves the cleared surface.
        break;
    }
    if (!painting_)
        refreshSurface();
}

void lumobutton::UserControl_Paint()
{
    painting_ = true;
    RedrawButton();
    painting_ = false;
}

void lumobutton::ApplyWindowShape()
{
    const int w = surface().width(), h = surface().height();
    QRegion shape(0, 0, w, h);
    // Rounded styles cut their corners: one pixel for 3 x 3 corners, three for 4 x 4.
    int cut = 0;
    if (buttonStyle_ == Rounded || buttonStyle_ == BlueGlass || buttonStyle_ == SkyHover || buttonStyle_ == ShadedRound)
        cut = 1;
    else if (buttonStyle_ == SilverBar || buttonStyle_ == Gloss)
        cut = 2;
    // Most faces ask for their shape at every redraw at rest; the region is built only
    // when it changes.
    if (shapeCut_ == cut && shapeSize_ == QSize(w, h))
        return;
    shapeCut_ = cut;
    shapeSize_ = QSize(w, h);
    if (cut > 0) {
        for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
            shape -= QRegion(corner.x(), corner.y(), 1, 1);
            if (cut == 2) {
                const int dx = corner.x() == 0 ? 1 : -1, dy = corner.y() == 0 ? 1 : -1;
                shape -= QRegion(corner.x() + dx, corner.y(), 1, 1);
                shape -= QRegion(corner.x(), corner.y() + dy, 1, 1);
            }
        }
    }
    setMask(shape);
}

void lumobutton::DrawThemedFace(int state)
{
    setSurfaceBackColor(colorFromBgr(GetSysColor(SysColor::COLOR_BTNFACE)));
    QImage& img = surface();
    const int w = img.width(), h = img.height();

    QStyleOptionButton opt;
    opt.rect = QRect(0, 0, w, h);
    opt.palette = palette();
    opt.direction = rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight;
    opt.fontMetrics = QFontMetrics(font());
    if (!enabled_) {
        opt.palette.setCurrentColorGroup(QPalette::Disabled);
        opt.state = QStyle::State_Raised;
    } else if (state == Normal && parentActive_ && (hasFocus_ || isDefault_)) {
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.features |= QStyleOptionButton::DefaultButton;
    } else if (state == Hot) {
        opt.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_MouseOver;
    } else if (state == Pressed) {
        opt.state = QStyle::State_Enabled | QStyle::State_Sunken;
    } else {
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    }
    if (parentActive_)
        opt.state |= QStyle::State_Active;

    // The style draws rectangular buttons here: the window keeps its whole rectangle.
    clearMask();
    shapeCut_ = -1;
    if (QStyle* st = style()) {
        QPainter p(&img);
        p.setClipRect(opt.rect);
        st->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    }
    DrawContent();
}

void lumobutton::DrawRoundedFace(int state)
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const quint32 c = OleTranslateColor(backColor_);
    auto s = [c](float amount) { return ShiftColor(c, amount); };
    auto row = [&](int y, quint32 color) { DrawLine(img, 1, y, w - 2, y, color); };
    auto col = [&](int x, quint32 color) { DrawLine(img, x, 1, x, h - 2, color); };
    const bool silver = colorScheme_ == Silver;
    const bool olive = colorScheme_ == Olive;

    if (!enabled_) {
        ApplyWindowShape();
        FillBox(img, {0, 0, w, h}, BlendColors(GetSysColor(SysColor::COLOR_BTNFACE), s(0.1f)));
        DrawContent();
        FrameBox(img, 0, 0, w, h, s(-0.1f));
        SetCornerPixels(img, s(-0.1f));
        return;
    }

    auto gradients = [&] {
        if (silver) {
            const int h2 = roundHalfEven(h / 2.0);
            DrawGradient(img, 0, 0, w, h2, s(0.22f), c, Vertical);
            DrawGradient(img, 0, h2, w, h2, s(-0.01f), s(-0.15f), Vertical);
        } else {
            DrawGradient(img, 0, 0, w, h, s(0.07f), c, Vertical);
            DrawGradient(img, 0, 0, w, 4, s(0.1f), s(0.08f), Vertical);
        }
    };

    if (state == Normal) {
        ApplyWindowShape();
        gradients();
        DrawContent();
        if (silver) {
            DrawLine(img, w - 2, 2, w - 2, h - 2, White);
            col(1, White);
        } else {
            row(h - 2, s(-0.09f));
            row(h - 3, s(-0.05f));
            row(h - 4, s(-0.01f));
            DrawLine(img, w - 2, 2, w - 2, h - 2, s(-0.08f));
            col(1, BlendColors(White, c));
        }
    } else if (state == Hot) {
        gradients();
        DrawContent();
        // The warm hover ring.
        row(2, RGB(253, 216, 137));
        row(1, RGB(255, 240, 207));
        col(1, RGB(249, 189, 73));
        DrawLine(img, w - 2, 2, w - 2, h - 2, RGB(249, 189, 73));
        DrawLine(img, 2, 2, 2, h - 3, RGB(252, 210, 122));
        DrawLine(img, w - 3, 3, w - 3, h - 3, RGB(252, 210, 122));
        DrawLine(img, 2, h - 3, w - 2, h - 3, RGB(248, 179, 48));
        DrawLine(img, 2, h - 2, w - 2, h - 2, RGB(229, 151, 0));
    } else if (state == Pressed) {
        if (silver) {
            DrawGradient(img, 0, 0, w, h - 6, s(-0.2f), s(0.05f), Vertical);
            DrawGradient(img, 0, h - 6, w, h - 1, s(0.08f), White, Vertical);
            DrawContent();
            FrameBox(img, 1, 1, w - 2, h - 2, White);
        } else {
            FillBox(img, {0, 0, w, h}, s(-0.05f));
            DrawContent();
            row(1, s(-0.16f));
            row(2, s(-0.1f));
            row(h - 2, s(0.01f));
            col(1, s(-0.16f));
            DrawLine(img, 2, 2, 2, h - 2, s(-0.1f));
            DrawLine(img, w - 2, 2, w - 2, h - 2, s(0.04f));
        }
    }

    const bool focused = hasFocus_ || isDefault_;
    if (parentActive_ && state == Normal && focused) {
        if (olive) {
            const quint32 ring = RGB(160, 200, 104);
            row(2, RGB(194, 209, 143));
            row(1, RGB(177, 203, 128));
            col(1, ring);
            DrawLine(img, w - 2, 2, w - 2, h - 2, ring);
            DrawLine(img, 2, 2, 2, h - 3, ring);
            DrawLine(img, w - 3, 3, w - 3, h - 3, ring);
            DrawLine(img, 2, h - 3, w - 2, h - 3, ring);
            DrawLine(img, 2, h - 2, w - 2, h - 2, RGB(168, 167, 102));
        } else {
            const quint32 inner = silver ? White : RGB(184, 209, 244);
            row(2, RGB(188, 212, 246));
            row(1, RGB(206, 231, 255));
            col(1, RGB(142, 175, 230));
            DrawLine(img, w - 2, 2, w - 2, h - 2, RGB(142, 175, 230));
            DrawLine(img, 2, 2, 2, h - 3, inner);
            DrawLine(img, w - 3, 3, w - 3, h - 3, inner);
            DrawLine(img, 2, h - 3, w - 2, h - 3, RGB(137, 173, 228));
            DrawLine(img, 2, h - 2, w - 2, h - 2, RGB(105, 130, 238));
        }
    }
    if (parentActive_ && showFocusRect_ && focused)
        DrawFocusRect(img, {2, 2, w - 2, h - 2});
    const quint32 frame = olive ? RGB(55, 98, 6) : RGB(0, 60, 116);
    FrameBox(img, 0, 0, w, h, frame);
    SetCornerPixels(img, ShiftColor(frame, 0.3f));
}

const QPixmap& lumobutton::currentPicture() const
{
    auto firstSet = [this](std::initializer_list<const QPixmap*> pictures) -> const QPixmap& {
        for (const QPixmap* p : pictures)
            if (!p->isNull())
                return *p;
        return pictureNormal_;
    };
    if (drawState_ == Pressed || isChecked())
        return firstSet({&pictureDown_, &pictureHot_, &pictureNormal_});
    if (drawState_ == Hot)
        return firstSet({&pictureHot_, &pictureNormal_});
    return pictureNormal_;
}

QSize lumobutton::currentPictureSize() const
{
    const QPixmap& picture = currentPicture();
    return picture.isNull() ? QSize(0, 0) : picture.size();
}

int lumobutton::captionTextFlags() const
{
    return Qt::TextWordWrap | Qt::TextShowMnemonic | (rightToLeft_ ? Qt::TextForceRightToLeft : 0);
}

void lumobutton::DrawContent()
{
    QImage& img = surface();
    const int w = img.width(), h = img.height();
    const QSize pic = currentPictureSize();
    picW_ = pic.width();
    picH_ = pic.height();
    const bool hasPicture = !pictureNormal_.isNull();

    // Measure the wrapped caption.
    int m = 8;
    if (hasDropDown())
        m = (pictureAlign_ == RightEdge || pictureAlign_ == RightOfCaption) ? 24 : 16;
    const QFontMetrics fm(font(), &img);
    const QRect extent = caption_.isEmpty()
        ? QRect()
        : fm.boundingRect(QRect(0, 0, std::max(w - m, 0), h), Qt::AlignLeft | Qt::AlignTop | captionTextFlags(), caption_);
    // The extent counts from (0, 0) whichever side right-to-left text is aligned to.
    const int textW = extent.isNull() ? 0 : extent.width();
    const int textH = extent.isNull() ? 0 : extent.height();
    Box cap{0, 0, textW, textH};

    switch (captionAlign_) {
    case Left:
        cap = cap.moved(2, (h - textH) / 2);
        break;
    case Center:
        cap = cap.moved((w + picW_ - textW) / 2, (h - textH) / 2);
        if (hasDropDown())
            cap = cap.moved(-8, 0);
        if (pictureAlign_ >= TopEdge && pictureAlign_ <= BelowCaption)
            cap = cap.moved(-picW_ / 2, 0);
        break;
    case Right:
        cap = cap.moved(w - textW - 4, (h - textH) / 2);
        break;
    default:
        break;
    }

    if (hasPicture) {
        switch (pictureAlign_) {
        case LeftEdge:
        case LeftOfCaption:
            if (captionAlign_ != Center && cap.left < picW_ + 4) {
                cap.left = picW_ + 4;
                cap.right += picW_ + 4;
            }
            break;
        case RightEdge:
        case RightOfCaption:
            if (w - picW_ - 4 < cap.right) {
                cap.right = w - picW_ - 4;
                cap.left -= picW_ + 4;
            }
            if (captionAlign_ == Center)
                cap = cap.moved(-12, 0);
            break;
        case Centered:
            if (captionAlign_ == Center)
                cap = cap.moved(-16, 0);
            break;
        case TopEdge:
        case AboveCaption:
            cap = cap.moved(0, picH_ / 2);
            break;
        case BottomEdge:
        case BelowCaption:
            cap = cap.moved(0, -picH_ / 2);
            break;
        default:
            break;
        }
    }
    if (captionAlign_ == Right && hasDropDown())
        cap = cap.moved(-16, 0);
    if (buttonStyle_ == SystemTheme) {
        // The themed face keeps its caption 4 pixels off every edge.
        cap.left = std::max(cap.left, 4);
        cap.top = std::max(cap.top, 4);
        cap.right = std::min(cap.right, w - 4);
        cap.bottom = std::min(cap.bottom, h - 4);
    }
    captionBox_ = cap;
    PlacePicture();

    if (dropDownSymbol_ != 0)
        dropDownBox_ = {w - 15, roundHalfEven(h / 2.0 - 7), w, roundHalfEven(h / 2.0 + 8)};
    if (dropDownSeparator_ && w - 8 > captionBox_.right) {
        const quint32 p = fromPixel(img.pixel(std::min(7, w - 1), std::min(7, h - 1)));
        DrawLine(img, w - 16, 3, w - 16, h - 3, ShiftColor(p, -0.1f));
        DrawLine(img, w - 15, 3, w - 15, h - 3, ShiftColor(p, 0.1f));
    }
    static constexpr int shiftingStyles[] = {Classic, SoftEdge, OrangeGlow, SilverBar, SkyHover, Gloss, FlatRaised, FlatThin};
    if (drawState_ == Pressed && std::find(std::begin(shiftingStyles), std::end(shiftingStyles), buttonStyle_) != std::end(shiftingStyles)) {
        captionBox_ = captionBox_.moved(1, 1);
        pictureBox_ = pictureBox_.moved(1, 1);
        dropDownBox_ = dropDownBox_.moved(1, 1);
    }
    // The picture lifts over a grey silhouette when hot; otherwise it may lie on its shadow.
    const bool lifted = drawState_ == Hot && picturePushOnHover_;
    if (lifted) {
        DrawPicture(pictureBox_, RGB(192, 192, 192));
        DrawPicture(pictureBox_.moved(-2, -2), OwnColors);
    } else {
        DrawPicture(pictureBox_, OwnColors);
    }
    if (pictureShadow_ && !lifted)
        DrawPictureShadow();

    if (captionEffects_ != Plain)
        DrawCaptionEffects();
    quint32 textColor = drawState_ == Hot ? foreColorHover_ : foreColor_;
    textColor = enabled_ ? OleTranslateColor(textColor) : grayText();
    DrawCaptionText(captionBox_, textColor, 0, 0);

    if (dropDownSymbol_ != 0) {
        if (drawState_ == Pressed && (buttonStyle_ == Classic || buttonStyle_ == SoftEdge || buttonStyle_ == SilverBar ||
                                      buttonStyle_ == SkyHover || buttonStyle_ == FlatRaised || buttonStyle_ == FlatThin))
            dropDownBox_ = dropDownBox_.moved(1, 1);
        DrawDropDownSymbol();
    }
}

void lumobutton::PlacePicture()
{
    if (pictureNormal_.isNull())
        return;
    const int w = surface().width(), h = surface().height();
    const int dropShift = hasDropDown() ? 1 : 0;
    const Box& cap = captionBox_;
    int left = 0, top = (h - picH_) / 2;
    const bool emptyCaption = caption_.trimmed().isEmpty();
    const int centredLeft = (w - picW_) / 2 - 8 * dropShift;
    if (emptyCaption || pictureAlign_ == Centered) {
        left = centredLeft;
    } else {
        switch (pictureAlign_) {
        case LeftEdge: left = 3; break;
        case LeftOfCaption: left = cap.left - picW_ - 4; break;
        case RightEdge: left = std::max(w - picW_ - 3 - 16 * dropShift, cap.right + 2); break;
        case RightOfCaption: left = std::max(cap.right + 4 - 16 * dropShift, cap.right + 2); break;
        case TopEdge: left = centredLeft; top = 4; break;
        case AboveCaption: left = centredLeft; top = cap.top - picH_ - 2; break;
        case BottomEdge: left = centredLeft; top = h - picH_ - 4; break;
        case BelowCaption: left = centredLeft; top = cap.bottom + 2; break;
        default: left = centredLeft; break;
        }
    }
    pictureBox_ = {left, top, left + picW_, top + picH_};
}

void lumobutton::DrawCaptionText(const Box& box, quint32 color, int dx, int dy)
{
    if (caption_.isEmpty())
        return;
    const Box b = box.moved(dx, dy);
    QPainter p(&surface());
    p.setFont(font());
    p.setPen(colorFromBgr(color));
    p.drawText(QRect(b.left, b.top, b.width(), b.height()), Qt::AlignHCenter | Qt::AlignTop | captionTextFlags(), caption_);
}

void lumobutton::DrawCaptionEffects()
{
    const quint32 b = OleTranslateColor(backColor_);
    const Box& box = captionBox_;
    switch (captionEffects_) {
    case Embossed:
        DrawCaptionText(box, ShiftColor(b, 0.14f), -1, -1);
        break;
    case Engraved:
        DrawCaptionText(box, ShiftColor(b, 0.14f), 1, 1);
        break;
    case Shadowed:
        DrawCaptionText(box, RGB(192, 192, 192), 1, 1);
        break;
    case OutlineLight:
    case OutlineDark: {
        const quint32 outline = ShiftColor(b, captionEffects_ == OutlineLight ? 0.1f : -0.1f);
        DrawCaptionText(box, outline, 1, 1);
        DrawCaptionText(box, outline, 1, -1);
        DrawCaptionText(box, outline, -1, 1);
        DrawCaptionText(box, outline, -1, -1);
        break;
    }
    default:
        break;
    }
    DrawCaptionText(box, enabled_ ? OleTranslateColor(foreColor_) : grayText(), 0, 0);
}

void lumobutton::DrawDropDownSymbol()
{
    // The glyph of the first digit: 3 left, 4 right, 5 up, 6 down; other digits show none.
    const QString digits = QString::number(dropDownSymbol_);
    const QChar glyph = digits.isEmpty() ? QChar() : digits.front();
    const quint32 color = enabled_ ? OleTranslateColor(foreColor_) : grayText();
    QImage& img = surface();
    // A 7-pixel-wide, 4-pixel-deep triangle centred in the 14-pixel glyph cell; line i is
    // 7 - 2i pixels long, so the last line is the tip.
    const int cx = dropDownBox_.left + 7, cy = dropDownBox_.top + 7;
    for (int i = 0; i < 4; ++i) {
        const int half = 3 - i;
        switch (glyph.unicode()) {
        case '3': DrawLine(img, cx + 1 - i, cy - half, cx + 1 - i, cy + half + 1, color); break;
        case '4': DrawLine(img, cx - 2 + i, cy - half, cx - 2 + i, cy + half + 1, color); break;
        case '5': DrawLine(img, cx - half, cy + 1 - i, cx + half + 1, cy + 1 - i, color); break;
        case '6': DrawLine(img, cx - half, cy - 1 + i, cx + half + 1, cy - 1 + i, color); break;
        default: return;
        }
    }
}
