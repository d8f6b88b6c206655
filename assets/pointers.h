#pragma once
// The pointer over the program's clickable pictures and labels: its own hand, the fingertip at
// the hot spot.

#include "pictures.h"

#include <QCursor>

inline QCursor handCursor()
{
    return QCursor(ownPicture(":/assets/hand.png"), 9, 1);
}
