#pragma once
// The modal message box: a text, a title, an icon and an OK button.

#include <QString>
#include <functional>

class QWidget;

enum MsgBoxIcon { MsgCritical = 16, MsgExclamation = 48, MsgInformation = 64 };

// Shows the box modally over parent and returns when it is closed.
void MsgBox(QWidget* parent, const QString& text, MsgBoxIcon icon, const QString& title);

// Unit tests see the boxes instead of showing them. Pass an empty function to restore.
using MsgBoxObserver = std::function<void(const QString& text, MsgBoxIcon icon, const QString& title)>;
void setMsgBoxObserver(MsgBoxObserver observer);
