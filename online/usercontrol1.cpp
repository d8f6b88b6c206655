#include "usercontrol1.h"

#include "form.h"
#include "pointers.h"
#include "serverpictures.h"
#include "timer.h"
#include "widgets.h"

#include <QMouseEvent>
#include <QPainter>

#include <chrono>

namespace {

constexpr int RestMs = 3000;
constexpr int StepMs = 10;
constexpr int StepTwips = 10;
constexpr int GoneAboveTwips = -300;  // a title above this has left the strip
constexpr int EnterTwips = 400;       // the next title starts below the strip
// The strip is under 300 pixels wide: no more of a title than this can ever be seen, and
// laying out a longer one on each move would cost the clicking thread its time.
constexpr int ShownTitleLength = 512;
constexpr int64_t StepNs = int64_t(StepMs) * 1000000;

// Splits the way the notice format expects: an empty text has no parts at all, so
// neither a title nor a link can be taken from an empty entry.
QStringList splitFields(const QString& text, QChar separator)
{
    return text.isEmpty() ? QStringList{} : text.split(separator);
}

// The start of a title, cut between characters (never inside a surrogate pair).
QString shownPart(const QString& title)
{
    if (title.size() <= ShownTitleLength)
        return title;
    int length = ShownTitleLength;
    if (title.at(length - 1).isHighSurrogate())
        --length;
    return title.left(length);
}

Label* storeLabel(const char* name, QWidget* parent, int left, int top)
{
    auto* label = new Label(name, parent);
    label->setObjectName(name);
    Form::placeTwips(label, left, top, 1215, 495);
    return label;
}

}  // namespace

UserControl1::UserControl1(QWidget* parent) : UserControl(parent)
{
    setSurfaceBackColor(palette().color(QPalette::Window));
    Label1 = new Label("Label1", this);
    Label1->setObjectName("Label1");
    QFont font("宋体");
    font.setPointSizeF(9);
    font.setUnderline(true);
    Label1->setFont(font);
    Label1->setForeColor(0x00000000);
    Label1->setCursor(handCursor());
    // Opaque, so that a move copies its pixels instead of drawing the strip and the title again.
    Label1->setAutoFillBackground(true);
    QPalette strip = Label1->palette();
    strip.setColor(QPalette::Window, surfaceBackColor());
    Label1->setPalette(strip);
    setTitle("Label1");
    // Below the strip: they only keep text.
    Label2 = storeLabel("Label2", this, 3360, 720);
    Label3 = storeLabel("Label3", this, 360, 840);
    Timer1 = new Timer(this, RestMs, true);
    Timer2 = new Timer(this, StepMs, false);
    Timer2->setSharesWakeups(true);  // its steps wake the thread with the position tick
    connect(Label1, &Label::Click, this, &UserControl1::LinkClick);
    // On an X server the strip is a window of its own that the server draws; the toolkit sends
    // it paint events for exposures only. The title label then only keeps the title's text and
    // place; the strip takes its clicks and shows the hand over the title.
    if (ServerPictures::servesThisSession()) {
        paintsOnServer_ = true;
        paintOwnWindow(this);
        Label1->hide();
        setMouseTracking(true);
    }
}

UserControl1::~UserControl1() = default;

QString UserControl1::Caption() const
{
    return Label2->Caption();
}

void UserControl1::setCaption(const QString& text)
{
    entries_ = splitFields(text, ';');  // once here, not on every movement tick
    showEntry(0);
    Label2->setCaption(text);
    PropertyChanged("Caption");
}

QString UserControl1::href() const
{
    return Label3->Caption();
}

void UserControl1::sethref(const QString& link)
{
    Label3->setCaption(link);
    PropertyChanged("Href");
}

void UserControl1::Timer1_Timer()
{
    Timer1->setEnabled(false);
    Timer2->setEnabled(true);
}

void UserControl1::Timer2_Timer()
{
    if (label1Top_ < GoneAboveTwips) {
        const qsizetype last = entries_.size() - 1;
        Nums = (Nums < last && Nums < INT16_MAX) ? int16_t(Nums + 1) : int16_t(0);
        showEntry(Nums);
        setLabel1Top(EnterTwips);
        return;
    }
    setLabel1Top(label1Top_ - StepTwips);
    if (label1Top_ == 0) {
        Timer1->setEnabled(true);
        Timer2->setEnabled(false);
    }
}

// The end of the rest also sends the movement's first steps ahead: their ticks need not wake us.
void UserControl1::restOnTimer()
{
    Timer1_Timer();
    Timer2->skipPeriods(sendStepsAhead());
}

void UserControl1::moveOnTimer()
{
    Timer2_Timer();
    const int sent = sendStepsAhead();
    Timer2->skipPeriods(sent > 0 ? sent : stepAheadUnseen());
}

// The plain steps from the movement's next tick on, sent ahead; while the pointer rests on the
// strip each step keeps its own tick instead, for the hand to follow the title.
int UserControl1::sendStepsAhead()
{
    const int64_t due = Timer2->nextDueNs();
    return (due && !underMouse()) ? stepAheadSent(due) : 0;
}

int UserControl1::stepAheadSent(int64_t firstDueNs)
{
    if (!paintsOnServer_ || !isVisible() || !readyOnServer() || titlePicture_ < 0 || !nextStepPlain()
        || !server_->beginAhead())
        return 0;
    ahead_ = {firstDueNs, label1Top_, 0};
    sendingAhead_ = true;
    while (Timer2->Enabled() && nextStepPlain()) {
        server_->waitUntil(firstDueNs + ahead_.steps * StepNs);
        Timer2_Timer();
        ++ahead_.steps;
    }
    sendingAhead_ = false;
    server_->sendAhead();
    return ahead_.steps;
}

int UserControl1::stepAheadUnseen()
{
    int steps = 0;
    while (Timer2->Enabled() && nextStepUnseen()) {
        Timer2_Timer();
        ++steps;
    }
    return steps;
}

// A plain rise of the title: not the step that brings the next entry, not the last step.
bool UserControl1::nextStepPlain() const
{
    return label1Top_ >= GoneAboveTwips && label1Top_ - StepTwips != 0;
}

// A plain step that leaves the title where it was drawn or where the strip does not show it,
// before and after.
bool UserControl1::nextStepUnseen() const
{
    if (!nextStepPlain())
        return false;
    const int from = label1Top_, to = label1Top_ - StepTwips;
    const int fromPixel = from / TwipsPerPixel, toPixel = to / TwipsPerPixel;
    auto outside = [&](int top) { return top + Label1->height() <= 0 || top >= height(); };
    return fromPixel == toPixel || (outside(fromPixel) && outside(toPixel));
}

// Takes the title and the link of one entry; a field the entry lacks leaves its label as it was.
void UserControl1::showEntry(int index)
{
    if (index < 0 || index >= entries_.size())
        return;
    const QStringList fields = splitFields(entries_[index], ',');
    if (fields.size() > 0)
        setTitle(fields[0]);
    if (fields.size() > 1)
        Label3->setCaption(fields[1]);
}

void UserControl1::setTitle(const QString& fullTitle)
{
    const QString title = shownPart(fullTitle);
    Label1->setCaption(title);
    // Sized to its text; measured from the caption, which the label may show a frame later.
    const QFontMetrics metrics(Label1->font());
    Label1->resize(metrics.horizontalAdvance(title) + 1, metrics.height());
    titlePicture_ = -1;
}

void UserControl1::setLabel1Top(int twips)
{
    label1Top_ = twips;
    Label1->move(0, twips / TwipsPerPixel);
    if (!sendingAhead_)
        dropSentAhead();  // the step taken now replaces what waits
    // A step taken ahead leaves the picture as it was drawn: nothing to send.
    if (paintsOnServer_ && isVisible() && readyOnServer()
        && (titlePicture_ < 0 || shownTitlePlace(label1Top_) != drawnTitle_))
        drawOnServer(label1Top_);
    if (paintsOnServer_ && underMouse())
        followPointer(pointer_);
}

void UserControl1::UserControl_ReadProperties(const PropertyBag& bag)
{
    setCaption(bag.ReadProperty("Caption", "Text").toString());
    sethref(bag.ReadProperty("Href", "Text").toString());
}

void UserControl1::UserControl_WriteProperties(PropertyBag& bag)
{
    bag.WriteProperty("Caption", Caption(), "Text");
    bag.WriteProperty("Href", href(), "Text");
}

void UserControl1::UserControl_Resize()
{
    surface().fill(surfaceBackColor());
}

// Nobody sees the notice while its window is hidden, minimised or wholly covered: its timers
// then have no handler and wake nobody, and the title stays as it stands until the window is
// seen again.
void UserControl1::UserControl_Show()
{
    watchWindow();
    followSight();
}

void UserControl1::UserControl_Hide()
{
    followSight();
}

void UserControl1::watchWindow()
{
    auto* form = qobject_cast<Form*>(window());
    if (!form || form == watchedForm_)
        return;
    if (watchedForm_)
        disconnect(watchedForm_, &Form::seenChanged, this, nullptr);
    watchedForm_ = form;
    connect(form, &Form::seenChanged, this, &UserControl1::followSight);
}

void UserControl1::followSight()
{
    const bool seen = isVisible() && (!watchedForm_ || watchedForm_->isSeen());
    if (seen == bool(pause_))
        return;
    if (seen) {
        pause_ = connect(Timer1, &Timer::fired, this, &UserControl1::restOnTimer);
        movement_ = connect(Timer2, &Timer::fired, this, &UserControl1::moveOnTimer);
    } else {
        disconnect(pause_);
        disconnect(movement_);
        pause_ = movement_ = {};
        dropSentAhead();  // the notice stands still where its steps were taken
        if (server_)
            server_->send();
    }
}

void UserControl1::UserControl_Terminate()
{
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
}

void UserControl1::paintEvent(QPaintEvent* event)
{
    if (!paintsOnServer_)
        UserControl::paintEvent(event);
    else if (readyOnServer())
        drawOnServer(shownTop());  // steps sent ahead go on from there
}

QPaintEngine* UserControl1::paintEngine() const
{
    return paintsOnServer_ ? nullptr : UserControl::paintEngine();
}

void UserControl1::changeEvent(QEvent* event)
{
    titlePicture_ = -1;  // a font, colour or style of the title's may have changed
    UserControl::changeEvent(event);
}

// The server draws this strip's window; where it cannot, the toolkit paints it from now on.
bool UserControl1::readyOnServer()
{
    switch (server_.follow(internalWinId())) {
    case ServerWindow::Change::None:
        return true;
    case ServerWindow::Change::NewWindow:
        titlePicture_ = -1;
        return true;
    case ServerWindow::Change::NotServed:
        paintByToolkit();
        return false;
    case ServerWindow::Change::NoWindow:
        break;
    }
    return false;
}

void UserControl1::paintByToolkit()
{
    paintsOnServer_ = false;
    setAttribute(Qt::WA_PaintOnScreen, false);
    setMouseTracking(false);
    unsetCursor();
    Label1->show();
    update();
}

// Where a title at this top (twips) stands in the strip, as wide as the strip shows at most.
QRect UserControl1::titlePlace(int top) const
{
    return QRect(0, top / TwipsPerPixel, std::min(Label1->width(), width()), Label1->height());
}

// The title's place while the strip shows any of it; else an empty rectangle.
QRect UserControl1::shownTitlePlace(int top) const
{
    const QRect title = titlePlace(top);
    return (title & rect()).isEmpty() ? QRect() : title;
}

// Where the server shows the title now: the steps sent ahead come one by one on their ticks.
int UserControl1::shownTop() const
{
    if (ahead_.steps == 0)
        return label1Top_;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const int64_t come = now < ahead_.firstDueNs ? 0 : (now - ahead_.firstDueNs) / StepNs + 1;
    return come >= ahead_.steps ? label1Top_ : ahead_.fromTop - int(come) * StepTwips;
}

// What was sent ahead and has not come draws nothing; the strip shows what came of it.
void UserControl1::dropSentAhead()
{
    if (ahead_.steps == 0)
        return;
    if (server_)
        server_->dropAhead();
    ahead_ = {};
}

// The title at this top, the strip's colour everywhere else: each pixel drawn once.
void UserControl1::drawOnServer(int top)
{
    const QRect title = titlePlace(top);
    if (titlePicture_ < 0) {
        dropSentAhead();  // its copies would take the picture that goes now
        server_->clear();
        if (Label1->text() != Label1->Caption())  // the hidden label's frame may not have come yet
            Label1->setText(Label1->Caption());
        QImage picture(title.size(), QImage::Format_RGB32);
        picture.fill(surfaceBackColor());
        Label1->render(&picture, {}, {}, QWidget::DrawWindowBackground);
        titlePicture_ = server_->add(picture);
    }
    // What the strip shows once the steps sent ahead have come.
    drawnTitle_ = shownTitlePlace(ahead_.steps ? label1Top_ : top);
    const QRect shown = title & rect();
    const QRgb strip = surfaceBackColor().rgb();
    if (shown.isEmpty() || titlePicture_ < 0) {
        server_->fill(rect(), strip);
    } else {
        server_->draw(titlePicture_, shown.translated(-title.topLeft()), shown.topLeft());
        server_->fill(QRect(0, 0, width(), shown.top()), strip);
        server_->fill(QRect(0, shown.bottom() + 1, width(), height() - shown.bottom() - 1), strip);
        server_->fill(QRect(shown.right() + 1, shown.top(), width() - shown.right() - 1, shown.height()), strip);
    }
    if (!sendingAhead_)
        server_->send();
}

void UserControl1::mouseMoveEvent(QMouseEvent* event)
{
    pointer_ = event->position().toPoint();
    if (paintsOnServer_)
        followPointer(pointer_);
    UserControl::mouseMoveEvent(event);
}

// The hand shows over the title, as over the title label the toolkit would show.
void UserControl1::followPointer(QPoint at)
{
    if (titlePlace(shownTop()).contains(at))
        setCursor(handCursor());
    else
        unsetCursor();
}

void UserControl1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit LinkClick();
}
