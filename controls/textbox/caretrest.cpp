#include "caretrest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

namespace {

// The blink is the application's: a flash time of 0 shows every caret steadily. Only one
// box holds the focus, so only one resting caret stands for the time the user chose.
int flashTimeBeforeRest = 0;

}  // namespace

CaretRest::CaretRest(QLineEdit* box, int restAfterMs) : QObject(box), box_(box)
{
    idle_.setSingleShot(true);
    idle_.setInterval(restAfterMs);
    connect(&idle_, &QTimer::timeout, this, &CaretRest::rest);
    box->installEventFilter(this);
    if (box->hasFocus())
        wake();
}

CaretRest::~CaretRest()
{
    blinkAgain();
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        wake();
        break;
    case QEvent::FocusOut:
        idle_.stop();
        blinkAgain();  // for whichever text box takes the focus
        break;
    default:
        break;
    }
    return false;
}

void CaretRest::wake()
{
    blinkAgain();
    idle_.start();
}

void CaretRest::rest()
{
    QStyleHints* hints = QGuiApplication::styleHints();
    if (resting_ || !box_->hasFocus() || hints->cursorFlashTime() == 0)
        return;
    flashTimeBeforeRest = hints->cursorFlashTime();
    resting_ = true;
    hints->setCursorFlashTime(0);  // the text box shows its caret and stops its blink timer
}

void CaretRest::blinkAgain()
{
    if (!resting_)
        return;
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(flashTimeBeforeRest);
}
