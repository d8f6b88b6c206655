#pragma once
// The styled button's own tooltip: a tool window that watches the pointer over its owner
// and shows the tip after the style's tooltip delay while the pointer rests there; it
// hides when the pointer leaves or a button goes down, and after ten times the delay.
// Standard (a framed box under the pointer) or balloon (a rounded box with a tail pointing
// at the pointer); an optional bold title with an information, warning or error icon;
// text wrapped at 240 pixels; right-to-left layout. A tip without text never shows.

#include <QTimer>
#include <QWidget>

struct ToolTipLook {
    QString text;
    QString title;
    int icon = 0;          // 0 none, 1 information, 2 warning, 3 error
    bool balloon = false;
    QColor backColor;      // invalid: the palette's tooltip colour
    bool rightToLeft = false;
};

class ButtonToolTip : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxTipWidth = 240;

    // A child window of `owner`: it goes when the owner goes.
    ButtonToolTip(QWidget* owner, const ToolTipLook& look);
    const ToolTipLook& look() const { return look_; }
    // Starts the wait when the pointer is already on the owner.
    void watchFromNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restartWait();
    void showTip();
    void hideTip();
    void layoutTip(QPoint pointer);
    QIcon titleIcon() const;

    QWidget* owner_;
    ToolTipLook look_;
    QTimer wakeUp_, fallAsleep_;
    // layout of the shown tip, in its own pixels
    QRect box_, titleRect_, iconRect_, textRect_;
    bool tailUp_ = true;
    QPoint tailTip_;
};
