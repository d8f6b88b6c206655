// lumobutton: properties, their persistence, style colours and the life cycle.
#include "lumobutton.h"

#include "conversions.h"
#include "messagebox.h"
#include "pictures.h"
#include "syscolors.h"
#include "widgets.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QResizeEvent>
#include <QUrl>

using namespace ButtonDrawing;

namespace {

constexpr quint32 DefaultMaskColor = 14737632;  // RGB(224, 224, 224)
// Controls are never smaller than 220 twips either way: 15 pixels, as 14 would be 210.
constexpr int MinimumTwips = 220;
constexpr int MinimumPixels = (MinimumTwips + 14) / 15;

quint32 buttonFace() { return GetSysColor(SysColor::COLOR_BTNFACE); }
quint32 buttonText() { return OleTranslateColor(systemColorValue(SysColor::COLOR_BTNTEXT)); }
quint32 infoBackground() { return OleTranslateColor(systemColorValue(SysColor::COLOR_INFOBK)); }

quint32 readColor(const PropertyBag& bag, const QString& name, quint32 def)
{
    const QVariant stored = bag.ReadProperty(name, qlonglong(def));
    if (const auto v = storedToInt32(stored))
        return quint32(*v);
    bool ok = false;
    const qlonglong v = stored.toLongLong(&ok);  // an unsigned colour
    return ok ? quint32(v) : def;
}

int readInt(const PropertyBag& bag, const QString& name, int def)
{
    return storedToInt32(bag.ReadProperty(name, def)).value_or(def);
}

bool readBool(const PropertyBag& bag, const QString& name, bool def)
{
    return bag.ReadProperty(name, def).toBool();
}

// The pixmap keeps the picture's own unpremultiplied pixels: a premultiplied one would give
// back a half-transparent colour a step darker, and the blend works on the true colour.
QPixmap readPicture(const PropertyBag& bag, const QString& name)
{
    const QByteArray bytes = bag.ReadProperty(name, QByteArray()).toByteArray();
    QImage picture = pictureFromBytes(bytes);
    if (picture.isNull())
        return QPixmap();  // undecodable bytes leave no picture
    if (picture.hasAlphaChannel())
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    return QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion);
}

// Pictures are kept in the form data as PNG bytes; none is the empty byte array.
QByteArray pictureBytes(const QPixmap& picture)
{
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

Qt::CursorShape standardPointer(int pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

lumobutton::lumobutton(QWidget* parent) : UserControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // mouse moves arrive without a button held
    setSurfaceBackColor(colorFromBgr(buttonFace()));
}

lumobutton::~lumobutton()
{
    terminate();
}

// ---------------------------------------------------------------- methods

void lumobutton::OpenWebsite(const QString& sAddress)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(sAddress));
}

void lumobutton::About()
{
    MsgBox(this, "lumobutton 1.0\nA self-drawn push button with fourteen face styles.", MsgInformation, "About");
}

// ---------------------------------------------------------------- style colours

void lumobutton::ApplyDefaultScheme()
{
    switch (buttonStyle_) {
    case Classic: case SoftEdge: case Rounded: case FlatHighlight: case SilverBar:
    case SkyHover: case Gel: case Gloss:
        colorScheme_ = Blue;
        break;
    case BlueGlass: case ShadedRound:
        colorScheme_ = Silver;
        break;
    default:
        break;
    }
}

void lumobutton::ApplyStyleColors()
{
    // Per scheme Blue, Olive, Silver; Custom keeps the colour for the styles with scheme colours.
    auto byScheme = [this](quint32 blue, quint32 olive, quint32 silver) {
        switch (colorScheme_) {
        case Blue: backColor_ = blue; break;
        case Olive: backColor_ = olive; break;
        case Silver: backColor_ = silver; break;
        default: break;
        }
    };
    switch (buttonStyle_) {
    case Classic: case SoftEdge: case FlatHighlight: case SilverBar: case SkyHover:
    case FlatRaised: case FlatThin:
        backColor_ = buttonFace();
        break;
    case Rounded:
        byScheme(RGB(236, 235, 231), RGB(243, 238, 219), RGB(240, 241, 252));
        break;
    case BlueGlass:
        byScheme(RGB(224, 236, 253), RGB(232, 237, 222), ShiftColor(RGB(212, 212, 212), 0.06f));
        break;
    case OrangeGlow:
        byScheme(RGB(202, 225, 252), RGB(212, 214, 186), ShiftColor(RGB(160, 158, 186), 0.15f));
        break;
    case Gel: case Gloss:
        byScheme(RGB(173, 209, 255), RGB(212, 214, 186), RGB(224, 223, 227));
        break;
    case ShadedRound:
        byScheme(RGB(173, 209, 255), RGB(212, 214, 186), RGB(213, 214, 225));
        break;
    default:
        break;
    }
    foreColor_ = buttonText();
    showFocusRect_ = buttonStyle_ == Classic || buttonStyle_ == SoftEdge || buttonStyle_ == ShadedRound;
    if (buttonStyle_ == FlatHighlight)
        picturePushOnHover_ = true;
}

// ---------------------------------------------------------------- properties

void lumobutton::setBackColor(quint32 color)
{
    backColor_ = color;
    if (buttonStyle_ != FlatHighlight)
        colorScheme_ = Custom;
    RedrawButton();
    PropertyChanged("BackColor");
}

void lumobutton::setButtonStyle(int style)
{
    buttonStyle_ = style;
    ApplyDefaultScheme();
    ApplyStyleColors();
    ApplyWindowShape();
    RedrawButton();
    PropertyChanged("ButtonStyle");
}

void lumobutton::setCaption(const QString& caption)
{
    caption_ = caption;
    UpdateAccessKey();
    RedrawButton();
    PropertyChanged("Caption");
}

void lumobutton::setCaptionAlign(int align)
{
    captionAlign_ = align;
    RedrawButton();
    PropertyChanged("CaptionAlign");
}

void lumobutton::setDropDownSymbol(int symbol)
{
    dropDownSymbol_ = symbol;
    RedrawButton();
    PropertyChanged("DropDownSymbol");
}

void lumobutton::setDropDownSeparator(bool separator)
{
    dropDownSeparator_ = separator;
    RedrawButton();
    PropertyChanged("DropDownSeparator");
}

void lumobutton::setDisabledPictureMode(int mode)
{
    disabledPictureMode_ = mode;
    RedrawButton();
    PropertyChanged("DisabledPictureMode");
}

void lumobutton::setEnabled(bool enabled)
{
    enabled_ = enabled;
    QWidget::setEnabled(enabled);
    RedrawButton();
    PropertyChanged("Enabled");
}

void lumobutton::setFont(const QFont& font)
{
    QWidget::setFont(font);
    refreshSurface();
    RedrawButton();
    PropertyChanged("Font");
}

void lumobutton::setForeColor(quint32 color)
{
    foreColor_ = color;
    RedrawButton();
    PropertyChanged("ForeColor");
}

void lumobutton::setForeColorHover(quint32 color)
{
    foreColorHover_ = color;
    RedrawButton();
    PropertyChanged("ForeColorHover");
}

void lumobutton::setHandPointer(bool hand)
{
    handPointer_ = hand;
    if (hand)
        mousePointer_ = 0;
    applyCursor();
    RedrawButton();
    PropertyChanged("HandPointer");
}

void lumobutton::setMaskColor(quint32 color)
{
    maskColor_ = color;
    RedrawButton();
    PropertyChanged("MaskColor");
}

void lumobutton::setMode(int mode)
{
    mode_ = mode;
    if (mode == PushButton)
        drawState_ = Normal;
    RedrawButton();
    PropertyChanged("Value");
    PropertyChanged("Mode");
}

void lumobutton::setMouseIcon(const QPixmap& icon)
{
    mouseIcon_ = icon;
    if (!icon.isNull()) {
        mousePointer_ = 99;
        handPointer_ = false;
        PropertyChanged("HandPointer");
    } else {
        mousePointer_ = 0;
    }
    applyCursor();
    PropertyChanged("MouseIcon");
}

void lumobutton::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    applyCursor();
    PropertyChanged("MousePointer");
}

void lumobutton::setPictureNormal(const QPixmap& picture)
{
    pictureNormal_ = picture;
    if (picture.isNull()) {
        pictureHot_ = QPixmap();
        pictureDown_ = QPixmap();
        UserControl_Resize();
        PropertyChanged("PictureHot");
        PropertyChanged("PictureDown");
    } else {
        RedrawButton();
        PropertyChanged("PictureNormal");
    }
}

void lumobutton::setPictureHot(const QPixmap& picture)
{
    // A hot or pressed picture without a normal one becomes the normal one.
    if (pictureNormal_.isNull()) {
        pictureNormal_ = picture;
        PropertyChanged("PictureNormal");
        return;
    }
    pictureHot_ = picture;
    RedrawButton();
    PropertyChanged("PictureHot");
}

void lumobutton::setPictureDown(const QPixmap& picture)
{
    if (pictureNormal_.isNull()) {
        pictureNormal_ = picture;
        PropertyChanged("PictureNormal");
        return;
    }
    pictureDown_ = picture;
    RedrawButton();
    PropertyChanged("PictureDown");
}

void lumobutton::setPictureAlign(int align)
{
    pictureAlign_ = align;
    if (!pictureNormal_.isNull())
        RedrawButton();
    PropertyChanged("PictureAlign");
}

void lumobutton::setPictureShadow(bool shadow)
{
    pictureShadow_ = shadow;
    RedrawButton();
    PropertyChanged("PictureShadow");
}

void lumobutton::setPictureEffectOnOver(int effect)
{
    pictureEffectOnOver_ = effect;
    RedrawButton();
    PropertyChanged("PictureEffectOnOver");
}

void lumobutton::setPictureEffectOnDown(int effect)
{
    pictureEffectOnDown_ = effect;
    RedrawButton();
    PropertyChanged("PictureEffectOnDown");
}

void lumobutton::setPicturePushOnHover(bool push)
{
    picturePushOnHover_ = push;
    RedrawButton();
    PropertyChanged("PicturePushOnHover");
}

void lumobutton::setPictureOpacity(int opacity)
{
    pictureOpacity_ = opacity & 0xFF;
    RedrawButton();
    PropertyChanged("PictureOpacity");
}

void lumobutton::setPictureOpacityOnOver(int opacity)
{
    pictureOpacityOnOver_ = opacity & 0xFF;
    RedrawButton();
    PropertyChanged("PictureOpacityOnOver");
}

void lumobutton::setRightToLeft(bool rtl)
{
    rightToLeft_ = rtl;
    RedrawButton();
    PropertyChanged("RightToLeft");
}

void lumobutton::setCaptionEffects(int effects)
{
    captionEffects_ = effects;
    RedrawButton();
    PropertyChanged("CaptionEffects");
}

void lumobutton::setShowFocusRect(bool show)
{
    showFocusRect_ = show;
    PropertyChanged("ShowFocusRect");
}

void lumobutton::setUseMaskColor(bool use)
{
    useMaskColor_ = use;
    if (!pictureNormal_.isNull())
        RedrawButton();
    PropertyChanged("UseMaskColor");
}

void lumobutton::setValue(bool value)
{
    if (mode_ == PushButton) {
        // A push button is never checked.
        drawState_ = Normal;
        RedrawButton();
        return;
    }
    value_ = value;
    if (!value)
        drawState_ = Normal;
    RedrawButton();
    PropertyChanged("Value");
}

void lumobutton::setTooltipTitle(const QString& title)
{
    tooltipTitle_ = title;
    RedrawButton();
    PropertyChanged("TooltipTitle");
}

void lumobutton::setToolTip(const QString& tip)
{
    toolTip_ = tip;
    RedrawButton();
    PropertyChanged("ToolTip");
}

void lumobutton::setTooltipBackColor(quint32 color)
{
    tooltipBackColor_ = color;
    RedrawButton();
    PropertyChanged("TooltipBackcolor");
}

void lumobutton::setToolTipIcon(int icon)
{
    toolTipIcon_ = icon;
    RedrawButton();
    PropertyChanged("TooltipIcon");
}

void lumobutton::setToolTipType(int type)
{
    toolTipType_ = type;
    RedrawButton();
    PropertyChanged("ToolTipType");
}

void lumobutton::setColorScheme(int scheme)
{
    colorScheme_ = scheme;
    ApplyStyleColors();
    RedrawButton();
    PropertyChanged("ColorScheme");
}

void lumobutton::applyCursor()
{
    if (handPointer_)
        setCursor(Qt::PointingHandCursor);
    else if (mousePointer_ == 99 && !mouseIcon_.isNull())
        setCursor(QCursor(mouseIcon_));
    else if (mousePointer_ == 0)
        unsetCursor();
    else
        setCursor(standardPointer(mousePointer_));
}

// ---------------------------------------------------------------- life cycle

void lumobutton::UserControl_Initialize()
{
    // The picture tables and the hand cursor need nothing here: Qt has both at hand.
}

void lumobutton::UserControl_InitProperties()
{
    buttonStyle_ = SystemTheme;
    showFocusRect_ = true;
    enabled_ = true;
    QWidget::setEnabled(true);
    caption_ = ambient().displayName.isEmpty() ? extenderName() : ambient().displayName;
    QFont f = font();
    f.setFamily("Tahoma");
    QWidget::setFont(f);
    pictureOpacity_ = 255;
    pictureOpacityOnOver_ = 255;
    pictureAlign_ = LeftOfCaption;
    useMaskColor_ = true;
    maskColor_ = DefaultMaskColor;
    captionAlign_ = Center;
    ApplyDefaultScheme();
    ApplyStyleColors();
    UpdateAccessKey();
    refreshSurface();
}

void lumobutton::UserControl_ReadProperties(const PropertyBag& bag)
{
    const quint32 face = buttonFace(), text = buttonText();
    buttonStyle_ = readInt(bag, "ButtonStyle", SoftEdge);
    showFocusRect_ = readBool(bag, "ShowFocusRect", false);
    enabled_ = readBool(bag, "Enabled", true);
    const QVariant storedFont = bag.ReadProperty("Font");
    QWidget::setFont(storedFont.canConvert<StoredFont>() && storedFont.typeId() == qMetaTypeId<StoredFont>()
                         ? storedFont.value<StoredFont>().toQFont()
                         : ambient().font);
    backColor_ = readColor(bag, "BackColor", face);
    caption_ = bag.ReadProperty("Caption", "lumobutton").toString();
    foreColor_ = readColor(bag, "ForeColor", text);
    foreColorHover_ = readColor(bag, "ForeColorHover", text);
    mode_ = readInt(bag, "Mode", PushButton);
    value_ = readBool(bag, "Value", false);
    mousePointer_ = readInt(bag, "MousePointer", 0);
    handPointer_ = readBool(bag, "HandPointer", false);
    mouseIcon_ = readPicture(bag, "MouseIcon");
    pictureNormal_ = readPicture(bag, "PictureNormal");
    pictureHot_ = readPicture(bag, "PictureHot");
    pictureDown_ = readPicture(bag, "PictureDown");
    pictureAlign_ = readInt(bag, "PictureAlign", LeftOfCaption);
    pictureEffectOnOver_ = readInt(bag, "PictureEffectOnOver", Brighten);
    pictureEffectOnDown_ = readInt(bag, "PictureEffectOnDown", Darken);
    picturePushOnHover_ = readBool(bag, "PicturePushOnHover", false);
    pictureShadow_ = readBool(bag, "PictureShadow", false);
    pictureOpacity_ = readInt(bag, "PictureOpacity", 255) & 0xFF;
    pictureOpacityOnOver_ = readInt(bag, "PictureOpacityOnOver", 255) & 0xFF;
    disabledPictureMode_ = readInt(bag, "DisabledPictureMode", Faded);
    captionEffects_ = readInt(bag, "CaptionEffects", Plain);
    useMaskColor_ = readBool(bag, "UseMaskColor", true);
    maskColor_ = readColor(bag, "MaskColor", DefaultMaskColor);
    captionAlign_ = readInt(bag, "CaptionAlign", Center);
    toolTip_ = bag.ReadProperty("ToolTip", "").toString();
    toolTipType_ = readInt(bag, "TooltipType", Standard);
    toolTipIcon_ = readInt(bag, "TooltipIcon", NoIcon);
    tooltipTitle_ = bag.ReadProperty("TooltipTitle", "").toString();
    tooltipBackColor_ = readColor(bag, "TooltipBackColor", infoBackground());
    rightToLeft_ = readBool(bag, "RightToLeft", false);
    dropDownSymbol_ = readInt(bag, "DropDownSymbol", 0);
    dropDownSeparator_ = readBool(bag, "DropDownSeparator", false);
    colorScheme_ = readInt(bag, "ColorScheme", Blue);

    QWidget::setEnabled(enabled_);
    UpdateAccessKey();
    holdingWindow_ = window();
    applyCursor();
    UserControl_Resize();
    if (ambient().userMode) {
        hookHoldingWindow();
        // Asking now settles the visual style for the instance's life.
        sysColorHooked_ = IsThemed();
    }
}

void lumobutton::UserControl_WriteProperties(PropertyBag& bag)
{
    const quint32 face = buttonFace(), text = buttonText();
    auto color = [](quint32 c) { return QVariant(qlonglong(c)); };
    bag.WriteProperty("ButtonStyle", buttonStyle_, SoftEdge);
    bag.WriteProperty("ShowFocusRect", showFocusRect_, false);
    bag.WriteProperty("Enabled", enabled_, true);
    bag.WriteProperty("Font", QVariant::fromValue(StoredFont::fromQFont(font())),
                      QVariant::fromValue(StoredFont::fromQFont(ambient().font)));
    bag.WriteProperty("BackColor", color(backColor_), color(face));
    bag.WriteProperty("Caption", caption_, "lumobutton1");
    bag.WriteProperty("ForeColor", color(foreColor_), color(text));
    bag.WriteProperty("ForeColorHover", color(foreColorHover_), color(text));
    bag.WriteProperty("Mode", mode_, PushButton);
    bag.WriteProperty("Value", value_, false);
    bag.WriteProperty("MousePointer", mousePointer_, 0);
    bag.WriteProperty("HandPointer", handPointer_, false);
    bag.WriteProperty("MouseIcon", pictureBytes(mouseIcon_), QByteArray());
    bag.WriteProperty("PictureNormal", pictureBytes(pictureNormal_), QByteArray());
    bag.WriteProperty("PictureHot", pictureBytes(pictureHot_), QByteArray());
    bag.WriteProperty("PictureDown", pictureBytes(pictureDown_), QByteArray());
    bag.WriteProperty("PictureAlign", pictureAlign_, LeftOfCaption);
    bag.WriteProperty("PictureEffectOnOver", pictureEffectOnOver_, Brighten);
    bag.WriteProperty("PictureEffectOnDown", pictureEffectOnDown_, Darken);
    bag.WriteProperty("PicturePushOnHover", picturePushOnHover_, false);
    bag.WriteProperty("PictureShadow", pictureShadow_, false);
    // The opacities are bytes in the form data.
    bag.WriteProperty("PictureOpacity", QVariant::fromValue(quint8(pictureOpacity_)), 255);
    bag.WriteProperty("PictureOpacityOnOver", QVariant::fromValue(quint8(pictureOpacityOnOver_)), 255);
    bag.WriteProperty("DisabledPictureMode", disabledPictureMode_, Faded);
    bag.WritePropertyAlways("CaptionEffects", captionEffects_);
    bag.WriteProperty("UseMaskColor", useMaskColor_, true);
    bag.WriteProperty("MaskColor", color(maskColor_), color(DefaultMaskColor));
    bag.WriteProperty("CaptionAlign", captionAlign_, Center);
    bag.WriteProperty("ToolTip", toolTip_, "");
    bag.WriteProperty("TooltipType", toolTipType_, Standard);
    bag.WriteProperty("TooltipIcon", toolTipIcon_, NoIcon);
    bag.WriteProperty("TooltipTitle", tooltipTitle_, "");
    bag.WriteProperty("TooltipBackColor", color(tooltipBackColor_), color(infoBackground()));
    bag.WriteProperty("RightToLeft", rightToLeft_, false);
    bag.WriteProperty("DropDownSymbol", dropDownSymbol_, 0);
    bag.WriteProperty("DropDownSeparator", dropDownSeparator_, false);
    bag.WriteProperty("ColorScheme", colorScheme_, Blue);
}

void lumobutton::UserControl_Resize()
{
    if (width() < MinimumPixels || height() < MinimumPixels) {
        const QSize old = size();
        resize(std::max(width(), MinimumPixels), std::max(height(), MinimumPixels));
        if (surface().size() != size()) {
            // Resize again at once, so the surface follows even while hidden.
            QResizeEvent again(size(), old);
            UserControl::resizeEvent(&again);
            return;
        }
    }
    ApplyWindowShape();
    RedrawButton();
}

void lumobutton::UserControl_Show()
{
    // The container's own tooltip must not show over the button.
    setExtenderToolTip("");
    QWidget::setToolTip("");
}

void lumobutton::UserControl_Hide()
{
    setExtenderToolTip(toolTip_);
    QWidget::setToolTip(toolTip_);
}

void lumobutton::UserControl_Terminate()
{
    UnsetPopupMenu();
    unhookHoldingWindow();
}
