#include "buttontooltip.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace {

constexpr int Padding = 4;
constexpr int TitleGap = 4;
constexpr int IconSize = 16;
constexpr int TailHeight = 12;
constexpr int TailWidth = 14;
constexpr int TailInset = 14;    // from the balloon's side to the tail's base
constexpr int BalloonRadius = 7;
constexpr int BelowPointer = 20;  // a standard tip sits under the pointer's image

}  // namespace

ButtonToolTip::ButtonToolTip(QWidget* owner, const ToolTipLook& look)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner), look_(look)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle("lumobutton tooltip");
    setLayoutDirection(look_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setFont(QToolTip::font());
    const int delay = std::max(1, style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this));
    wakeUp_.setSingleShot(true);
    wakeUp_.setInterval(delay);
    fallAsleep_.setSingleShot(true);
    fallAsleep_.setInterval(10 * delay);
    connect(&wakeUp_, &QTimer::timeout, this, &ButtonToolTip::showTip);
    connect(&fallAsleep_, &QTimer::timeout, this, &ButtonToolTip::hideTip);
    owner_->installEventFilter(this);
}

void ButtonToolTip::watchFromNow()
{
    if (owner_->rect().contains(owner_->mapFromGlobal(QCursor::pos())))
        restartWait();
}

bool ButtonToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != owner_)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (!isVisible())
            restartWait();  // the tip waits for the pointer to rest
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        hideTip();
        break;
    default:
        break;
    }
    return false;
}

void ButtonToolTip::restartWait()
{
    if (!look_.text.isEmpty())
        wakeUp_.start();
}

void ButtonToolTip::showTip()
{
    const QPoint pointer = QCursor::pos();
    if (look_.text.isEmpty() || !owner_->isVisible() || !owner_->rect().contains(owner_->mapFromGlobal(pointer)))
        return;
    layoutTip(pointer);
    show();
    raise();
    fallAsleep_.start();
}

void ButtonToolTip::hideTip()
{
    wakeUp_.stop();
    fallAsleep_.stop();
    hide();
}

QIcon ButtonToolTip::titleIcon() const
{
    switch (look_.icon) {
    case 1: return style()->standardIcon(QStyle::SP_MessageBoxInformation);
    case 2: return style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case 3: return style()->standardIcon(QStyle::SP_MessageBoxCritical);
    default: return QIcon();
    }
}

void ButtonToolTip::layoutTip(QPoint pointer)
{
    const bool rtl = look_.rightToLeft;
    const QFontMetrics fm(font());
    const QRect text = fm.boundingRect(QRect(0, 0, MaxTipWidth, 100000), Qt::TextWordWrap | Qt::AlignLeft, look_.text);
    QSize content = text.size();
    int titleHeight = 0;
    titleRect_ = iconRect_ = QRect();
    if (!look_.title.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        const QRect title = QFontMetrics(bold).boundingRect(look_.title);
        const int iconWidth = titleIcon().isNull() ? 0 : IconSize + TitleGap;
        titleHeight = std::max(title.height(), iconWidth ? IconSize : 0);
        content = QSize(std::max(content.width(), iconWidth + title.width()), content.height() + titleHeight + TitleGap);
        const int titleLeft = rtl ? content.width() - iconWidth - title.width() : iconWidth;
        titleRect_ = QRect(Padding + titleLeft, Padding, title.width() + 1, titleHeight);
        if (iconWidth)
            iconRect_ = QRect(Padding + (rtl ? content.width() - IconSize : 0), Padding, IconSize, IconSize);
    }
    const int textTop = Padding + (titleHeight ? titleHeight + TitleGap : 0);
    textRect_ = QRect(Padding, textTop, content.width(), text.height());
    const QSize boxSize = content + QSize(2 * Padding, 2 * Padding);

    const QRect screen = (QGuiApplication::screenAt(pointer) ? QGuiApplication::screenAt(pointer)
                                                            : QGuiApplication::primaryScreen())->geometry();
    QPoint topLeft;
    if (!look_.balloon) {
        box_ = QRect(QPoint(0, 0), boxSize);
        topLeft = pointer + QPoint(0, BelowPointer);
        if (topLeft.y() + boxSize.height() > screen.bottom())
            topLeft.setY(pointer.y() - boxSize.height() - 2);
        resize(boxSize);
        clearMask();
    } else {
        // The tail points at the pointer from above the box, or from below it near the
        // bottom of the screen.
        tailUp_ = pointer.y() + TailHeight + boxSize.height() <= screen.bottom();
        box_ = QRect(QPoint(0, tailUp_ ? TailHeight : 0), boxSize);
        textRect_.translate(box_.topLeft());
        titleRect_.translate(box_.topLeft());
        iconRect_.translate(box_.topLeft());
        const int tailX = rtl ? boxSize.width() - TailInset : TailInset;
        tailTip_ = QPoint(tailX, tailUp_ ? 0 : box_.bottom() + TailHeight);
        topLeft = pointer - tailTip_;
        resize(boxSize.width(), boxSize.height() + TailHeight);
    }
    topLeft.setX(std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() - width())));
    move(topLeft);
    if (look_.balloon) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box_).adjusted(0, 0, 1, 1), BalloonRadius, BalloonRadius);
        QPolygon tail;
        const int baseY = tailUp_ ? box_.top() + 1 : box_.bottom();
        tail << QPoint(tailTip_.x() - TailWidth / 2, baseY) << tailTip_ << QPoint(tailTip_.x() + TailWidth / 2, baseY);
        QPainterPath tailPath;
        tailPath.addPolygon(tail);
        setMask(QRegion(path.united(tailPath).toFillPolygon().toPolygon()));
    }
}

void ButtonToolTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor back = look_.backColor.isValid() ? look_.backColor : palette().color(QPalette::ToolTipBase);
    const QColor ink = palette().color(QPalette::ToolTipText);
    if (look_.balloon) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(box_).adjusted(0.5, 0.5, -0.5, -0.5), BalloonRadius, BalloonRadius);
        p.setPen(QPen(ink, 1));
        p.setBrush(back);
        p.drawPath(path);
        // The tail: filled over the box's border at its base, outlined on its two sides.
        const qreal baseY = tailUp_ ? box_.top() + 1.5 : box_.bottom() - 0.5;
        const QPointF left(tailTip_.x() - TailWidth / 2.0, baseY), right(tailTip_.x() + TailWidth / 2.0, baseY);
        const QPointF tip = QPointF(tailTip_) + QPointF(0.5, tailUp_ ? 0.5 : -0.5);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({left, tip, right}));
        p.setPen(QPen(ink, 1));
        p.drawLine(left, tip);
        p.drawLine(tip, right);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        p.fillRect(rect(), back);
        p.setPen(ink);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setPen(ink);
    if (!iconRect_.isNull())
        titleIcon().paint(&p, iconRect_);
    if (!titleRect_.isNull()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(titleRect_, Qt::AlignVCenter | Qt::AlignLeft, look_.title);
        p.setFont(font());
    }
    p.drawText(textRect_, Qt::TextWordWrap | (look_.rightToLeft ? Qt::AlignRight : Qt::AlignLeft), look_.text);
}
