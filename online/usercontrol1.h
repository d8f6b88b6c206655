#pragma once
// The scrolling link label: shows the titles of a notice text one at a time, underlined.
// A notice is entries separated by ";", each a title and a link separated by ",". A title
// rests at the top for three seconds, rises out of the strip 10 twips every 10 ms, and the
// next title rises from below into its place; after the last entry the first comes again.
// A click raises LinkClick; href is the link of the title shown. While its window is hidden
// minimised or wholly covered the notice stands still and costs nothing. On an X server the
// strip is drawn there: the title is rendered by the toolkit once per entry and sent as a
// picture, and each step is a copy of it to its new place and a fill of the rows it left.
// There the plain steps of a rise are sent at once, each to wait in the server for its tick,
// so that the program wakes only where the rest ends, the next title comes and the rise ends.

#include "serverpictures.h"
#include "usercontrol.h"

#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <memory>

class Form;
class Label;
class Timer;

class UserControl1 : public UserControl {
    Q_OBJECT
public:
    explicit UserControl1(QWidget* parent = nullptr);
    ~UserControl1() override;

    // The whole notice text; writing it shows the first title and takes its link. Of a
    // title only the start that the strip can show is shown.
    QString Caption() const;
    void setCaption(const QString& text);
    QString href() const;
    void sethref(const QString& link);

    // Top of the moving title in twips (its pixel place is this / 15).
    int Label1Top() const { return label1Top_; }
    // The X server draws the strip (else the toolkit paints it and its title label).
    bool drawnByServer() const { return bool(server_); }

    Label* Label1;  // the moving title
    Label* Label2;  // holds the whole notice text
    Label* Label3;  // holds the link of the title shown
    Timer* Timer1;  // the pause
    Timer* Timer2;  // the movement
    int16_t Nums = 0;  // index of the entry shown

    // Handlers, public so that tests can step them.
    void Timer1_Timer();
    void Timer2_Timer();
    // After a movement tick: takes at once the steps that follow and would change nothing
    // on the screen (the title within the same pixel, or wholly outside the strip), and tells
    // how many, so that their ticks need not wake the program. Never the step that brings
    // the next title or ends the movement: those keep their moments.
    int stepAheadUnseen();
    // The same in an X session for every plain step that follows (any step but the one that
    // brings the next title or ends the movement): their drawing goes to the server at once,
    // each part to wait there for its own tick, the first at firstDueNs (the monotonic clock).
    // 0 where the server cannot wait for them.
    int stepAheadSent(int64_t firstDueNs);

signals:
    void LinkClick();

protected:
    void UserControl_ReadProperties(const PropertyBag& bag) override;
    void UserControl_WriteProperties(PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    void UserControl_Show() override;
    void UserControl_Hide() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void changeEvent(QEvent* event) override;

private:
    bool readyOnServer();
    void paintByToolkit();
    void drawOnServer(int top);
    QRect titlePlace(int top) const;
    QRect shownTitlePlace(int top) const;
    int shownTop() const;
    void dropSentAhead();
    void followPointer(QPoint at);

    void showEntry(int index);
    void setTitle(const QString& fullTitle);
    void setLabel1Top(int twips);
    void restOnTimer();
    void moveOnTimer();
    int sendStepsAhead();
    bool nextStepPlain() const;
    bool nextStepUnseen() const;
    void watchWindow();
    void followSight();

    int label1Top_ = 0;
    QStringList entries_;  // the caption split at ";"
    QPointer<Form> watchedForm_;  // the window whose sight the notice follows
    QMetaObject::Connection pause_, movement_;  // the timers' handlers, while the notice is seen
    bool paintsOnServer_ = false;
    ServerWindow server_;
    int titlePicture_ = -1;  // the title as the server holds it; -1 until the next drawing sends it
    QRect drawnTitle_;  // where the last drawing put the title; empty: it showed the strip's colour only
    QPoint pointer_;  // where the pointer last moved over the strip
    struct SentAhead {
        int64_t firstDueNs = 0;
        int fromTop = 0;  // where the title stood before the run's first step
        int steps = 0;    // 0: nothing sent ahead waits
    } ahead_;             // the last run of steps sent ahead
    bool sendingAhead_ = false;
};
