#include "form.h"

#include "usercontrol.h"

#include <QCloseEvent>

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
