#include "usercontrol.h"

#include <QKeySequence>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcutEvent>

UserControl::UserControl(QWidget* parent) : QWidget(parent)
{
    // The surface covers the whole control: Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ambient_.font = parent ? parent->font() : font();
    resizeSurface(size());
}

UserControl::~UserControl()
{
    terminate();
}

void UserControl::ensureInitialized()
{
    if (initialized_)
        return;
    initialized_ = true;
    UserControl_Initialize();
}

void UserControl::placeNew()
{
    ensureInitialized();
    UserControl_InitProperties();
}

void UserControl::loadProperties(const PropertyBag& bag)
{
    ensureInitialized();
    UserControl_ReadProperties(bag);
}

PropertyBag UserControl::saveProperties()
{
    ensureInitialized();
    PropertyBag bag;
    UserControl_WriteProperties(bag);
    return bag;
}

void UserControl::terminate()
{
    if (terminated_ || !initialized_)
        return;
    terminated_ = true;
    UserControl_Terminate();
}

void UserControl::setAmbientUserMode(bool userMode)
{
    if (ambient_.userMode == userMode)
        return;
    ambient_.userMode = userMode;
    UserControl_AmbientChanged("UserMode");
}

void UserControl::setAmbientFont(const QFont& font)
{
    ambient_.font = font;
    UserControl_AmbientChanged("Font");
}

void UserControl::setAmbientDisplayAsDefault(bool isDefault)
{
    if (ambient_.displayAsDefault == isDefault)
        return;
    ambient_.displayAsDefault = isDefault;
    UserControl_AmbientChanged("DisplayAsDefault");
}

void UserControl::setAccessKeys(const QString& keys)
{
    for (int id : shortcutIds_)
        releaseShortcut(id);
    shortcutIds_.clear();
    accessKeys_ = keys;
    for (QChar c : keys) {
        if (!c.isLetterOrNumber())
            continue;
        shortcutIds_ << grabShortcut(QKeySequence(Qt::ALT | QKeySequence(QString(c.toUpper()))[0].key()),
                                     Qt::WindowShortcut);
    }
}

QImage& UserControl::surface()
{
    resizeSurface(size());
    return surface_;
}

void UserControl::resizeSurface(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (surface_.size() == size)
        return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(surfaceBackColor_);
    if (!surface_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, surface_);
    }
    surface_ = grown;
}

void UserControl::paintEvent(QPaintEvent*)
{
    UserControl_Paint();
    QPainter p(this);
    p.drawImage(0, 0, surface());
}

void UserControl::resizeEvent(QResizeEvent* event)
{
    resizeSurface(event->size());
    UserControl_Resize();
}

void UserControl::showEvent(QShowEvent*)
{
    UserControl_Show();
}

void UserControl::hideEvent(QHideEvent*)
{
    UserControl_Hide();
}

bool UserControl::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(event);
        if (shortcutIds_.contains(se->shortcutId())) {
            const QString text = se->key().toString();
            const QChar key = text.isEmpty() ? QChar() : text.back();
            UserControl_AccessKeyPress(key.toUpper().unicode());
            return true;
        }
    }
    return QWidget::event(event);
}
