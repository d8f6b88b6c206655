#pragma once
// Check box with the values 0 (clear), 1 (ticked) and 2 (greyed). Any change of the
// value, by the user or by code, raises Click after the value has changed.

#include <QCheckBox>

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

    int Value() const;
    // A different value runs the click handler, as a user's click does.
    void setValue(int value);

signals:
    void Click();

protected:
    // A user's click goes between clear and ticked; greyed is set only by code.
    void nextCheckState() override;
    // The whole rectangle takes the click, not only the box and its caption.
    bool hitButton(const QPoint& pos) const override;
};
