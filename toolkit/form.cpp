#include "form.h"

#include "pictures.h"
#include "usercontrol.h"

#include <QCloseEvent>
#include <QIcon>
#include <QWindow>

namespace {

// Exposure reaches the native window, not the widget: this hands it on.
class ExposureWatch : public QObject {
public:
    ExposureWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

}  // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

void Form::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

void Form::Show()
{
    Load();
    if (loaded_ && !unloading_)
        show();
}

bool Form::Unload()
{
    if (!loaded_ || unloading_)
        return true;
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    unloading_ = true;
    hide();
    for (UserControl* control : findChildren<UserControl*>())
        control->terminate();
    loaded_ = false;
    if (unloaded_)
        unloaded_();
    deleteLater();
    return true;
}

void Form::setIconPng(const QString& path)
{
    setWindowIcon(QIcon(ownPicture(path)));
}

void Form::setClientSizeTwips(int width, int height)
{
    setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

void Form::setPlaceTwips(int left, int top)
{
    move(twipsToPixels(left), twipsToPixels(top));
}

void Form::placeTwips(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void Form::closeEvent(QCloseEvent* event)
{
    if (unloading_ || Unload())
        event->accept();
    else
        event->ignore();
}

bool Form::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        watchExposure();
        followSight();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        followSight();
        break;
    default:
        break;
    }
    return handled;
}

void Form::setCovered(bool covered)
{
    covered_ = covered;
    followSight();
}

// The native window exists once the window is first shown.
void Form::watchExposure()
{
    QWindow* native = windowHandle();
    if (!native || (exposureWatch_ && exposureWatch_->parent() == native))
        return;
    delete exposureWatch_;
    exposureWatch_ = new ExposureWatch(native, [this] { followSight(); });
    native->installEventFilter(exposureWatch_);
}

void Form::followSight()
{
    const QWindow* native = windowHandle();
    const bool seen = isVisible() && !isMinimized() && native && native->isExposed() && !covered_;
    if (seen == seen_)
        return;
    seen_ = seen;
    emit seenChanged(seen);
}
