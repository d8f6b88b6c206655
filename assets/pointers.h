#pragma once
// The pointer over the program's clickable pictures and labels: its own hand, the fingertip at
// the hot spot.

#include <QCursor>
#include <QPixmap>

inline QCursor handCursor()
{
    return QCursor(QPixmap(":/assets/hand.png"), 9, 1);
}
