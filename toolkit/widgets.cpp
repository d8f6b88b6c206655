#include "widgets.h"

#include <QCoreApplication>
#include <QMouseEvent>

QColor colorFromBgr(quint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void paintOwnWindow(QWidget* widget)
{
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    widget->setAttribute(Qt::WA_NativeWindow);
    widget->setAttribute(Qt::WA_PaintOnScreen);
}

Label::Label(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), caption_(caption), frameLimiter_(new QTimer(this))
{
    // Captions may come from outside (a notice, a file): shown as they read, never as markup.
    // A label of our own markup asks for rich text itself.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frameLimiter_->setSingleShot(true);
    connect(frameLimiter_, &QTimer::timeout, this, &Label::showCaption);
}

// A change a frame or more after the last one shows at once and wakes nothing later; one
// within the frame waits for its end, with any that follow it. A hidden label laid out only
// when shown keeps the caption (a count written thirty times a second into a box nobody sees
// costs no layout) and shows it when it is shown.
void Label::setCaption(const QString& caption)
{
    caption_ = caption;
    if (onlyWhenShown_ && !isVisible())
        return;
    if (frameLimiter_->isActive())
        return;
    const qint64 sinceShown = shownAt_.isValid() ? shownAt_.elapsed() : FrameMs;
    if (sinceShown >= FrameMs)
        showCaption();
    else
        frameLimiter_->start(int(FrameMs - sinceShown));
}

void Label::showCaption()
{
    if (onlyWhenShown_ && !isVisible())  // hidden since the frame began: shown when it is shown
        return;
    shownAt_.start();
    showText(caption_);
}

void Label::showEvent(QShowEvent* event)
{
    if (onlyWhenShown_) {
        frameLimiter_->stop();
        showCaption();
    }
    QLabel::showEvent(event);
}

void Label::showText(const QString& caption)
{
    if (text() != caption)
        setText(caption);
}

void Label::setForeColor(quint32 bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colorFromBgr(bgr));
    setPalette(p);
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

Image::Image(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}
