#pragma once
// The balloon-tip routine: adds an icon for a window, with the window's icon and the given
// tooltip, and shows a balloon with the title and text and the information symbol for 12 s.
// The icon stays until the program ends (or the window goes) and answers no mouse action.
// The system keeps one such icon per window, so a second call for the same window adds no
// icon and shows nothing.

#include <QString>

class QWidget;

void ShowBalloonTip(QWidget* window, const QString& text, const QString& title, const QString& tooltip);
