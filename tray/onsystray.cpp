#include "onsystray.h"

#include "form.h"
#include "pictures.h"
#include "trayicon.h"

#include <QBuffer>
#include <QPainter>
#include <QTimer>

namespace {

// imgIconSystray: 270 x 270 twips.
constexpr int FaceSize = 270 / TwipsPerPixel;
// How soon a host that ended is noticed while the icon is shown.
constexpr int HostCheckMs = 500;

QByteArray pictureBytes(const QIcon& icon)
{
    QByteArray bytes;
    if (icon.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QList<QSize> sizes = icon.availableSizes();
    icon.pixmap(sizes.isEmpty() ? QSize(32, 32) : sizes.last()).save(&buffer, "PNG");
    return bytes;
}

QIcon iconFromBytes(const QByteArray& bytes)
{
    const QImage picture = pictureFromBytes(bytes);
    if (picture.isNull())
        return QIcon();
    return QIcon(QPixmap::fromImage(picture));
}

}  // namespace

OnSystray::OnSystray(QWidget* parent) : UserControl(parent) {}

OnSystray::~OnSystray()
{
    terminate();  // while this class's part still exists
}

void OnSystray::UserControl_Initialize()
{
    tray_ = newTrayIcon();
    connect(tray_.get(), &TrayIcon::doubleClicked, this, &OnSystray::DoubleClick);
    connect(tray_.get(), &TrayIcon::rightClicked, this, &OnSystray::raiseRightButtonUp);
    setFixedSize(FaceSize, FaceSize);  // the face's size, whatever the window asks
    drawFace();
    watchHost();
}

// Qt takes a vanished host's icon away without a word to the program; without a check the
// window that the icon stands for could never be brought back.
void OnSystray::watchHost()
{
    hostCheck_ = new QTimer(this);
    hostCheck_->setInterval(HostCheckMs);
    connect(hostCheck_, &QTimer::timeout, this, [this] {
        if (tray_->hostAvailable())
            return;
        hostCheck_->stop();
        emit HostLost();
    });
}

bool OnSystray::HostAvailable() const
{
    return tray_ && tray_->hostAvailable();
}

void OnSystray::raiseRightButtonUp()
{
    short button = 2;
    emit RightButtonUp(button);
}

void OnSystray::letVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    if (!visible) {
        tray_->setShown(false);
        hostCheck_->stop();
    } else if (ambient().userMode) {
        addIcon();
    }
    PropertyChanged("Visible");
}

void OnSystray::addIcon()
{
    tray_->setPicture(icon_.value_or(QIcon()));
    tray_->setToolTip(toolTipText_);
    tray_->setShown(true);
    hostCheck_->start();
}

void OnSystray::setIcon(const std::optional<QIcon>& picture)
{
    icon_ = picture;
    if (!picture)
        letVisible(false);
    else if (visible_)
        tray_->setPicture(*picture);
    PropertyChanged("Icon");
}

void OnSystray::setToolTipText(const QString& text)
{
    toolTipText_ = text.trimmed();
    tray_->setToolTip(toolTipText_);  // kept for the next add when no icon is shown
    PropertyChanged("ToolTipText");
}

void OnSystray::UserControl_InitProperties()
{
    icon_ = QIcon();
    toolTipText_ = "Brovane";
    visible_ = false;
}

// A stored Visible of true shows the icon as soon as the window loads, so that the
// property and the notification area never disagree.
void OnSystray::UserControl_ReadProperties(const PropertyBag& bag)
{
    const QVariant icon = bag.ReadProperty("Icon");
    icon_ = icon.isValid() ? std::optional(iconFromBytes(icon.toByteArray())) : std::nullopt;
    toolTipText_ = bag.ReadProperty("ToolTipText", "Brovane").toString().trimmed();
    visible_ = bag.ReadProperty("Visible", false).toBool();
    if (visible_ && ambient().userMode)
        addIcon();
}

void OnSystray::UserControl_WriteProperties(PropertyBag& bag)
{
    if (icon_)
        bag.WritePropertyAlways("Icon", pictureBytes(*icon_));
    bag.WriteProperty("ToolTipText", toolTipText_, "Brovane");
    bag.WriteProperty("Visible", visible_, false);
}

void OnSystray::UserControl_Resize()
{
    drawFace();
}

void OnSystray::drawFace()
{
    QImage& face = surface();
    face.fill(Qt::white);
    QPainter painter(&face);
    painter.setPen(Qt::black);
    painter.drawRect(face.rect().adjusted(0, 0, -1, -1));
    refreshSurface();
}

void OnSystray::UserControl_Terminate()
{
    if (tray_)
        tray_->setShown(false);
    if (hostCheck_)
        hostCheck_->stop();
}
