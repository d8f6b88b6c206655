#pragma once
// A single-line text box in a self-drawn frame: a borderless text box inside two
// one-pixel rings and a soft inner shadow. The outer ring lights up while the mouse is
// over the control. The control is always 22 pixels high; place it with setGeometry.

#include "timer.h"
#include "usercontrol.h"
#include "widgets.h"

#include <QImage>
#include <QStringList>
#include <memory>

class CaretRest;
class QProxyStyle;

class mTextBox : public UserControl {
    Q_OBJECT
public:
    static constexpr int ControlHeight = 22;
    static constexpr int HoverPollMs = 55;

    explicit mTextBox(QWidget* parent = nullptr);
    ~mTextBox() override;

    QString Text() const;
    void setText(const QString& text);
    // Password character; "" shows the text as typed. Only its first character is used.
    QString PwdChr() const { return pwdChr_; }
    void setPwdChr(const QString& chr);

    // Narrows the text's face (same family and height) just enough that each of these texts
    // shows whole in the box, start to end, when it does not hold the focus.
    void setFitTexts(const QStringList& texts);

    bool isMouseOver() const { return mouseOver_; }
    // The inner text box, for focus chains and tests.
    TextBox* textBox() const { return txtMain; }
    // Stops the caret's blinking this long after the last key or click in the box.
    CaretRest& caretRest() const { return *caretRest_; }

    static const QColor BackColour;        // RGB(228, 244, 255)
    static const QColor HoverRingColour;   // RGB(133, 228, 255)
    static const QColor RingColour;        // RGB(78, 160, 209)

    // Repaints the frame on the surface.
    void DrawBorder();

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    void Change();

protected:
    void UserControl_ReadProperties(const PropertyBag& bag) override;
    void UserControl_WriteProperties(PropertyBag& bag) override;
    void UserControl_Resize() override;

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MarkMouseOver();
    void timMouse_Timer();
    bool txtMain_KeyPressEvent(QKeyEvent* event);
    void typeCharacter(QChar c, bool autoRepeat);
    void txtMain_KeyReleaseEvent(QKeyEvent* event);
    void txtMain_MouseEvent(QMouseEvent* event);
    void txtMain_GotFocus(QFocusEvent* event);
    void fitFont();

    TextBox* txtMain;
    Timer* timMouse;
    CaretRest* caretRest_;
    QImage imgBorder_Top;
    QImage imgBorder_Left;
    QImage imgBorder_C;
    std::unique_ptr<QProxyStyle> passwordStyle_;
    QString pwdChr_;
    QStringList fitTexts_;
    bool mouseOver_ = false;
    bool releaseEndsDoubleClick_ = false;
    bool forwarding_ = false;  // an event the control passes on to the text box itself
};
