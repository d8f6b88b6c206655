#pragma once
// The pointer over clickable labels: the program's hand, its fingertip at the hot spot.

#include <QCursor>
#include <QPixmap>

inline QCursor linkCursor()
{
    return QCursor(QPixmap(":/assets/hand.png"), 9, 1);
}
