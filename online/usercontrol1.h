#pragma once
// The scrolling link label: shows the titles of a notice text one at a time, underlined.
// A notice is entries separated by ";", each a title and a link separated by ",". A title
// rests at the top for three seconds, rises out of the strip 10 twips every 10 ms, and the
// next title rises from below into its place; after the last entry the first comes again.
// A click raises LinkClick; href is the link of the title shown.

#include "usercontrol.h"

#include <cstdint>

class Label;
class Timer;

class UserControl1 : public UserControl {
    Q_OBJECT
public:
    explicit UserControl1(QWidget* parent = nullptr);

    // The whole notice text; writing it shows the first title and takes its link.
    QString Caption() const;
    void setCaption(const QString& text);
    QString href() const;
    void sethref(const QString& link);

    // Top of the moving title in twips (its pixel place is this / 15).
    int Label1Top() const { return label1Top_; }

    Label* Label1;  // the moving title
    Label* Label2;  // holds the whole notice text
    Label* Label3;  // holds the link of the title shown
    Timer* Timer1;  // the pause
    Timer* Timer2;  // the movement
    int16_t Nums = 0;  // index of the entry shown

    // Handlers, public so that tests can step them.
    void Timer1_Timer();
    void Timer2_Timer();

signals:
    void LinkClick();

protected:
    void UserControl_ReadProperties(const PropertyBag& bag) override;
    void UserControl_WriteProperties(PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showEntry(const QStringList& entries, int index);
    void setTitle(const QString& title);
    void setLabel1Top(int twips);

    int label1Top_ = 0;
};
