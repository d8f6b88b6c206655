#include "messagebox.h"

#include <QMessageBox>

namespace {
MsgBoxObserver& observer()
{
    static MsgBoxObserver o;
    return o;
}

QMessageBox::Icon qtIcon(MsgBoxIcon icon)
{
    switch (icon) {
    case MsgCritical:
        return QMessageBox::Critical;
    case MsgExclamation:
        return QMessageBox::Warning;
    default:
        return QMessageBox::Information;
    }
}
}  // namespace

void setMsgBoxObserver(MsgBoxObserver o)
{
    observer() = std::move(o);
}

void MsgBox(QWidget* parent, const QString& text, MsgBoxIcon icon, const QString& title)
{
    if (observer()) {
        observer()(text, icon, title);
        return;
    }
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}
