#pragma once
// A self-drawn progress bar: a glossy two-band gradient bar with rounded corners, a
// one-pixel rounded border in one of ten colour themes, and an optional text (the
// value, the percentage or a fixed text) with one of five text effects. Every property
// write redraws the whole bar; so does a resize. Colours are plain RGB values with red
// in the low byte.

#include "gradients.h"
#include "usercontrol.h"

#include <QFont>
#include <QRegion>
#include <array>

class ProgressBar : public UserControl {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Orientations() const { return orientations_; }
    void setOrientations(int v);
    int Max() const { return max_; }
    void setMax(int v);
    int Min() const { return min_; }
    void setMin(int v);
    int Value() const { return value_; }
    void setValue(int v);
    int RoundedValue() const { return roundedValue_; }
    void setRoundedValue(int v);
    // The bar's own flag: false draws everything in grey. (It hides QWidget::setEnabled;
    // input does not matter to the bar.)
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    int Theme() const { return theme_; }
    void setTheme(int v);
    int TextStyle() const { return textStyle_; }
    void setTextStyle(int v);
    StoredFont TextFont() const { return textFont_; }
    void setTextFont(const StoredFont& font);
    Colour TextForeColor() const { return textForeColor_; }
    void setTextForeColor(Colour v);
    int TextAlignment() const { return textAlignment_; }
    void setTextAlignment(int v);
    QString Text() const { return text_; }
    void setText(const QString& v);
    Colour TextEffectColor() const { return textEffectColor_; }
    void setTextEffectColor(Colour v);
    int TextEffect() const { return textEffect_; }
    void setTextEffect(int v);
    Colour PBSCustomeColor2() const { return customColour2_; }
    void setPBSCustomeColor2(Colour v);
    Colour PBSCustomeColor1() const { return customColour1_; }
    void setPBSCustomeColor1(Colour v);

    // The current palette: gradient stops 0 to 14 and the border colour 16.
    const std::array<Colour, 17>& ThemeColours() const { return ThemeColours_; }
    // The text the last DrawBar chose to show ("" for none), e.g. "33.3333333333333%".
    QString shownText() const { return shownText_; }

    // Fills the rectangle from (Left, Top) to the edges Width (right) and Height (bottom)
    // on an image with a two-colour gradient; Direction 0 runs left to right, 1 top to
    // bottom.
    void GradientTwoColour(QImage& hDC, int Direction, Colour StartColor, Colour EndColor, int Left, int Top,
                           int Width, int Height);
    // Paints a Width x Height block at (Left, Top) on an image with a gradient between four
    // corner colours.
    void DrawGradientFourColour(QImage& ObjectHDC, int Left, int Top, int Width, int Height,
                                Colour TopLeftColour, Colour TopRightColour, Colour BottomLeftColour,
                                Colour BottomRightColour);

    // Redraws the whole bar on the surface and gives the window its rounded shape.
    void DrawBar();

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const PropertyBag& bag) override;
    void UserControl_WriteProperties(PropertyBag& bag) override;
    void UserControl_Resize() override;

private:
    void LoadThemeColours();
    void DrawBarText(const QString& text, int alignment);
    void ShapeWindow(int width, int height);
    void DrawBorderOutline(int width, int height, Colour colour);
    void Changed(const char* name);
    QString displayName() const;

    int textStyle_ = 0;
    int theme_ = 0;
    int orientations_ = 0;
    QString text_;
    Colour textForeColor_ = 0;
    int textAlignment_ = 0;
    StoredFont textFont_;
    QFont drawingFont_;
    Colour textEffectColor_ = 0;
    int textEffect_ = 0;
    int roundedValue_ = 0;
    int min_ = 0;
    int value_ = 0;
    int max_ = 0;
    bool enabled_ = false;
    std::array<Colour, 17> ThemeColours_{};
    Colour customColour1_ = 0;
    Colour customColour2_ = 0;

    QString shownText_;
    QRegion shape_;
    QSize shapeSize_;
    int shapeRounding_ = -1;
};
