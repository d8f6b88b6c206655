#pragma once
// lumobutton: the program's self-drawn push button.
//
// Fourteen face styles (13 is the system visual style's push button, which becomes the
// rounded style 2 where no visual style is active), toggle and option-group modes, caption
// alignment and effects, a drop-down glyph, and the events of a command button. The look is
// painted into the control's persistent surface by RedrawButton whenever the state or a
// property changes; the mouse, keyboard, focus and holding-window activation move the state.
//
// The files of this control: lumobutton.cpp (properties, persistence, life cycle),
// lumobutton_paint.cpp (RedrawButton, the themed and rounded faces, the content layer),
// lumobutton_faces.cpp (the other eleven faces), lumobutton_pictures.cpp (pictures, their
// effects and shadows), lumobutton_popups.cpp (the tooltip and the drop-down menu),
// lumobutton_input.cpp (mouse, keys, access keys, focus, the holding-window hook).
//
// Running without a visual style: set the environment variable ZP_NO_VISUAL_STYLE=1 and
// IsThemed answers no, so style 13 draws as style 2 with the Blue scheme.

#include "buttondrawing.h"
#include "buttonpictures.h"
#include "buttontooltip.h"
#include "usercontrol.h"

#include <QPixmap>
#include <QPointer>

class QAction;
class QMenu;

class lumobutton : public UserControl {
    Q_OBJECT
public:
    enum ButtonStyles {
        Classic = 0, SoftEdge = 1, Rounded = 2, BlueGlass = 3, FlatHighlight = 4, OrangeGlow = 5,
        SilverBar = 6, SkyHover = 7, Gel = 8, ShadedRound = 9, Gloss = 10, FlatRaised = 11,
        FlatThin = 12, SystemTheme = 13
    };
    enum ColorSchemes { Blue = 0, Olive = 1, Silver = 2, Custom = 3 };
    enum ButtonModes { PushButton = 0, CheckButton = 1, OptionButton = 2 };
    enum CaptionAligns { Left = 0, Center = 1, Right = 2 };
    enum CaptionEffectValues { Plain = 0, Embossed = 1, Engraved = 2, Shadowed = 3, OutlineLight = 4, OutlineDark = 5 };
    enum PictureAligns {
        LeftEdge = 0, LeftOfCaption = 1, RightEdge = 2, RightOfCaption = 3, Centered = 4,
        TopEdge = 5, AboveCaption = 6, BottomEdge = 7, BelowCaption = 8
    };
    enum PictureEffects { NoEffect = 0, Brighten = 1, Darken = 2 };
    enum DisabledPictureModes { Faded = 0, Greyed = 1 };
    enum ToolTipTypes { Standard = 0, Balloon = 1 };
    enum ToolTipIcons { NoIcon = 0, InfoIcon = 1, WarningIcon = 2, ErrorIcon = 3 };
    enum DrawStates { Normal = 0, Hot = 1, Pressed = 2 };

    explicit lumobutton(QWidget* parent = nullptr);
    ~lumobutton() override;

    // --- methods ---
    // Attaches a drop-down menu: a press opens it beside the button, at the place `Align`
    // names (0 BelowLeft ... 7 RightBelow), with the popup flags (8 right-aligns the menu
    // at its anchor, 32 bottom-aligns it); `DefaultMenu`, an action of the menu, shows in
    // bold. Anything that is not a menu is ignored.
    void SetPopupMenu(QObject* menu, int Align, int Flags = 0, QObject* DefaultMenu = nullptr);
    void UnsetPopupMenu();
    // Opens an address with the desktop's handler (browser, mail program); the result is ignored.
    void OpenWebsite(const QString& sAddress);
    // The control's version box.
    void About();

    // --- properties (colours are toolkit colour values: 0x00BBGGRR, high bit = system colour) ---
    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 color);
    int ButtonStyle() const { return buttonStyle_; }
    void setButtonStyle(int style);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    int CaptionAlign() const { return captionAlign_; }
    void setCaptionAlign(int align);
    int DropDownSymbol() const { return dropDownSymbol_; }
    void setDropDownSymbol(int symbol);
    bool DropDownSeparator() const { return dropDownSeparator_; }
    void setDropDownSeparator(bool separator);
    int DisabledPictureMode() const { return disabledPictureMode_; }
    void setDisabledPictureMode(int mode);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);  // also enables or disables the widget
    QFont Font() const { return font(); }
    void setFont(const QFont& font);
    quint32 ForeColor() const { return foreColor_; }
    void setForeColor(quint32 color);
    quint32 ForeColorHover() const { return foreColorHover_; }
    void setForeColorHover(quint32 color);
    bool HandPointer() const { return handPointer_; }
    void setHandPointer(bool hand);
    // An identifier of the control's window, unique within the process.
    quintptr hWnd() const { return reinterpret_cast<quintptr>(this); }
    quint32 MaskColor() const { return maskColor_; }
    void setMaskColor(quint32 color);
    int Mode() const { return mode_; }
    void setMode(int mode);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QPixmap& icon);
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    QPixmap PictureNormal() const { return pictureNormal_; }
    void setPictureNormal(const QPixmap& picture);
    QPixmap PictureHot() const { return pictureHot_; }
    void setPictureHot(const QPixmap& picture);
    QPixmap PictureDown() const { return pictureDown_; }
    void setPictureDown(const QPixmap& picture);
    int PictureAlign() const { return pictureAlign_; }
    void setPictureAlign(int align);
    bool PictureShadow() const { return pictureShadow_; }
    void setPictureShadow(bool shadow);
    int PictureEffectOnOver() const { return pictureEffectOnOver_; }
    void setPictureEffectOnOver(int effect);
    int PictureEffectOnDown() const { return pictureEffectOnDown_; }
    void setPictureEffectOnDown(int effect);
    bool PicturePushOnHover() const { return picturePushOnHover_; }
    void setPicturePushOnHover(bool push);
    int PictureOpacity() const { return pictureOpacity_; }
    void setPictureOpacity(int opacity);
    int PictureOpacityOnOver() const { return pictureOpacityOnOver_; }
    void setPictureOpacityOnOver(int opacity);
    bool RightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool rtl);
    int CaptionEffects() const { return captionEffects_; }
    void setCaptionEffects(int effects);
    bool ShowFocusRect() const { return showFocusRect_; }
    void setShowFocusRect(bool show);
    bool UseMaskColor() const { return useMaskColor_; }
    void setUseMaskColor(bool use);
    bool Value() const { return value_; }
    void setValue(bool value);
    QString TooltipTitle() const { return tooltipTitle_; }
    void setTooltipTitle(const QString& title);
    QString ToolTip() const { return toolTip_; }
    void setToolTip(const QString& tip);
    quint32 TooltipBackColor() const { return tooltipBackColor_; }
    void setTooltipBackColor(quint32 color);
    int ToolTipIcon() const { return toolTipIcon_; }
    void setToolTipIcon(int icon);
    int ToolTipType() const { return toolTipType_; }
    void setToolTipType(int type);
    int ColorScheme() const { return colorScheme_; }
    void setColorScheme(int scheme);

    // --- what the look depends on, for the holding window's tests and tools ---
    int drawState() const { return drawState_; }
    bool parentActive() const { return parentActive_; }
    bool hasFocusFlag() const { return hasFocus_; }
    QChar accessKey() const { return accessKey_; }
    bool menuOpenFlag() const { return menuOpen_; }
    // The current tooltip window (none until the button first turns hot with a tooltip).
    ButtonToolTip* toolTipWindow() const { return toolTipWindow_; }
    // Repaints the whole face into the surface now.
    void RedrawButton();

signals:
    void Click();
    void DblClick();
    void MouseEnter();
    void MouseLeave();
    void MouseMove(int& Button, int& Shift, float& X, float& Y);  // declared, never raised
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void KeyDown(int& KeyCode, int& Shift);
    void KeyUp(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);

protected:
    // life cycle (lumobutton.cpp)
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const PropertyBag& bag) override;
    void UserControl_WriteProperties(PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Hide() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_AmbientChanged(const QString& name) override;
    void UserControl_AccessKeyPress(int keyAscii) override;

    // input (lumobutton_input.cpp)
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Box = ButtonDrawing::Box;

    // properties and style colours (lumobutton.cpp)
    void ApplyDefaultScheme();
    void ApplyStyleColors();
    void applyCursor();

    // painting (lumobutton_paint.cpp)
    bool IsThemed();
    void ApplyWindowShape();
    void DrawThemedFace(int state);
    void DrawRoundedFace(int state);
    // the other faces (lumobutton_faces.cpp)
    void DrawEdgeFace(int state);
    void DrawBlueGlassFace(int state);
    void DrawFlatHighlightFace(int state);
    void DrawOrangeGlowFace(int state);
    void DrawSilverBarFace(int state);
    void DrawSkyHoverFace(int state);
    void DrawGelFace(int state);
    void DrawShadedRoundFace(int state);
    void DrawGlossFace(int state);
    bool isChecked() const { return mode_ != PushButton && value_; }
    void DrawContent();
    void PlacePicture();
    void DrawCaptionText(const Box& box, quint32 color, int dx, int dy);
    void DrawCaptionEffects();
    void DrawDropDownSymbol();
    QSize currentPictureSize() const;
    const QPixmap& currentPicture() const;
    // pictures (lumobutton_pictures.cpp)
    static constexpr qint64 OwnColors = -1;  // DrawPicture's colour: the picture itself
    void DrawPicture(const Box& box, qint64 color);
    void DrawPictureShadow();
    const QImage& pictureImage(const QPixmap& picture);
    bool hasDropDown() const { return dropDownSymbol_ != 0 || dropDownSeparator_; }
    int captionTextFlags() const;

    // input (lumobutton_input.cpp)
    void handleMouseDown(int button, int shift, float x, float y);
    void handleMouseUp(int button, int shift, float x, float y);
    void handleDoubleClick();
    void handleKeyDown(int keyCode, int shift);
    void handleKeyUp(int keyCode, int shift);
    void handleMouseLeave();
    void handleParentActivation(bool active);
    bool pointIsOnControl(QPointF pos) const;
    void setDrawStateAndRedraw(int state);
    void ClearOptionGroup();
    void UpdateAccessKey();
    void TrackMouseLeave() {}  // Qt reports every leave by itself
    void ShowToolTip();
    void ShowDropDownMenu();
    void hookHoldingWindow();
    void unhookHoldingWindow();

    // tooltip and drop-down menu (lumobutton_popups.cpp)
    QPointer<ButtonToolTip> toolTipWindow_;
    QPointer<QMenu> popupMenu_;
    QPointer<QAction> defaultMenu_;
    int popupAlign_ = 0;
    int popupFlags_ = 0;

    // stored properties
    int buttonStyle_ = 0;
    bool showFocusRect_ = false;
    bool enabled_ = false;
    quint32 backColor_ = 0;
    QString caption_;
    quint32 foreColor_ = 0;
    quint32 foreColorHover_ = 0;
    int mode_ = 0;
    bool value_ = false;
    int mousePointer_ = 0;
    bool handPointer_ = false;
    QPixmap mouseIcon_;
    QPixmap pictureNormal_, pictureHot_, pictureDown_;
    int pictureAlign_ = 0;
    int pictureEffectOnOver_ = 0;
    int pictureEffectOnDown_ = 0;
    bool picturePushOnHover_ = false;
    bool pictureShadow_ = false;
    int pictureOpacity_ = 0;
    int pictureOpacityOnOver_ = 0;
    int disabledPictureMode_ = 0;
    int captionEffects_ = 0;
    bool useMaskColor_ = false;
    quint32 maskColor_ = 0;
    int captionAlign_ = 0;
    QString toolTip_;
    int toolTipType_ = 0;
    int toolTipIcon_ = 0;
    QString tooltipTitle_;
    quint32 tooltipBackColor_ = 0;
    bool rightToLeft_ = false;
    int dropDownSymbol_ = 0;
    bool dropDownSeparator_ = false;
    int colorScheme_ = 0;

    // state
    int drawState_ = Normal;
    bool mouseOver_ = false;
    bool mouseDown_ = false;
    bool spaceDown_ = false;
    bool hasFocus_ = false;
    bool parentActive_ = false;
    bool isDefault_ = false;
    bool menuSet_ = false;      // a drop-down menu is attached
    bool menuOpen_ = false;     // the menu was shown and the pointer stayed on the button
    bool menuShowing_ = false;  // this button is showing its menu
    int lastButton_ = 0, lastShift_ = 0;
    float lastX_ = 0, lastY_ = 0;
    QChar accessKey_;
    QPointer<QWidget> holdingWindow_;
    bool hooked_ = false;
    bool sysColorHooked_ = false;  // a visual style was active when the properties were read
    bool painting_ = false;        // redrawing for a paint event: no new update
    // visual style, asked once per instance
    bool themeAsked_ = false;
    bool themed_ = false;

    // pictures: the effect tables, and the current picture's pixels as the blend reads them
    ButtonPictures::PictureTables pictureTables_;
    QImage pictureImage_;
    qint64 pictureImageKey_ = 0;

    // the window shape last set: corner pixels cut (-1 none set) and size
    int shapeCut_ = -1;
    QSize shapeSize_;

    // geometry of one redraw
    Box captionBox_, pictureBox_, dropDownBox_;
    int picW_ = 0, picH_ = 0;
};
