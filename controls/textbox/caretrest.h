#pragma once
// A caret that blinks on and on wakes the program twice a second for as long as a text box
// holds the focus. Like the carets of Windows (5 s by default) and GNOME (10 s), this one
// stops blinking, and stays shown, once its box has gone some seconds without a key or a
// click; the next key, click or focus sets it blinking again.

#include <QObject>
#include <QTimer>

class QLineEdit;

class CaretRest : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRestAfterMs = 5000;  // as on Windows, where the program came from

    // Lives as long as the box it watches.
    explicit CaretRest(QLineEdit* box, int restAfterMs = DefaultRestAfterMs);
    ~CaretRest() override;

    void setRestAfter(int ms) { idle_.setInterval(ms); }
    bool isResting() const { return resting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wake();
    void rest();
    void blinkAgain();

    QLineEdit* box_;
    QTimer idle_;
    bool resting_ = false;
};
