#pragma once
// The toolkit's plain controls: label, image and text box with the members the windows use.

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

// A label whose caption may change a thousand times a second (the click count): the
// caption is exact at once; the screen shows it at most 30 times a second, which reads
// as smooth and spares a repaint per change.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& caption = {}, QWidget* parent = nullptr);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    // A caption that changes often in a label nobody measures (a count) may be kept while the
    // label is hidden and laid out only when it is shown. Other labels lay out every caption at
    // once, seen or not, so that their size can be asked for before they are shown.
    void setLaidOutOnlyWhenShown(bool onlyWhenShown) { onlyWhenShown_ = onlyWhenShown; }
    // Colour as 0x00BBGGRR.
    void setForeColor(quint32 bgr);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Puts a caption on the screen; a label that draws in its own way takes it here.
    virtual void showText(const QString& caption);

private:
    void showCaption();

    static constexpr qint64 FrameMs = 33;
    QString caption_;
    QTimer* frameLimiter_;
    QElapsedTimer shownAt_;  // when the screen last took the caption
    bool onlyWhenShown_ = false;
};

// An image control: shows a picture unscaled, raises Click.
class Image : public QLabel {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture) { setPixmap(picture); }

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr) : QLineEdit(parent) {}
    QString Text() const { return text(); }
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
};

// 0x00BBGGRR (red in the low byte) as a colour; the high byte is ignored.
QColor colorFromBgr(quint32 bgr);

// Gives a control a window of its own on the display, which it draws itself, and leaves its
// siblings in their parent's window: by default the toolkit makes every sibling a native
// window too, two dozen windows made and mapped for one.
void paintOwnWindow(QWidget* widget);
