#include "mtextbox.h"

#include "caretrest.h"
#include "eventargs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>

#include <algorithm>
#include <cmath>

const QColor mTextBox::BackColour(228, 244, 255);
const QColor mTextBox::HoverRingColour(133, 228, 255);
const QColor mTextBox::RingColour(78, 160, 209);

namespace {

// The text box shows typed characters as the chosen password character; Qt takes that
// character from the widget's style.
class PasswordCharStyle : public QProxyStyle {
public:
    explicit PasswordCharStyle(QChar chr) : chr_(chr) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return chr_.unicode();
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar chr_;
};

// The text box's own font: Verdana 9 pt.
QFont textFont()
{
    return QFont("Verdana", 9);
}

// A frameless single-line text box keeps 2 pixels on each side of its text and shows the
// whole text only while the text and one pixel for the caret fit between them.
constexpr int LineEditMargin = 2;
constexpr int CaretWidth = 1;
// The narrowest face the fitting goes to: three quarters of the font's own width.
constexpr int NarrowestStretch = 75;

bool fitsIn(const QFont& font, const QStringList& texts, int room)
{
    const QFontMetricsF metrics(font);
    for (const QString& text : texts)
        if (qRound(metrics.horizontalAdvance(text)) + CaretWidth > room)
            return false;
    return true;
}

// Each narrower face costs the toolkit a font of its own to load (a fontconfig match and the
// glyphs' advances), about a third of a millisecond, and the fitting could try 25 of them.
// A face narrowed to s percent draws a text at no less than 97 % of s percent of its full
// width (hinting and a family's own condensed faces move it: over the families of a Debian
// desktop at 8 to 12 points, digits never came below 99.5 %), so the faces above that bound
// are passed over without loading them.
constexpr double NarrowingAtLeast = 0.97;

int widestStretchThatMayFit(const QFont& font, const QStringList& texts, int room)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // A width w fits while qRound(w) + CaretWidth <= room, that is while w < room - CaretWidth + 0.5.
    const qreal limit = room - CaretWidth + 0.5;
    if (widest * NarrowingAtLeast < limit)
        return 100;
    const int stretch = int(std::ceil(100 * limit / (widest * NarrowingAtLeast))) - 1;
    return std::clamp(stretch, NarrowestStretch, 100);
}

// The widest face, from the font's own down to the narrowest, at which every text fits.
int fittingStretch(const QFont& font, const QStringList& texts, int room)
{
    if (texts.isEmpty())
        return 100;
    if (room < CaretWidth)
        return NarrowestStretch;  // not even an empty text fits
    QFont narrowed = font;
    int stretch = widestStretchThatMayFit(font, texts, room);
    for (; stretch > NarrowestStretch; --stretch) {
        if (stretch != 100)  // the font's own face is the one asked for with no stretch
            narrowed.setStretch(stretch);
        if (fitsIn(narrowed, texts, room))
            break;
    }
    return stretch;
}

// Boxes of one size with the same texts (the main window's three number boxes) fit once.
int cachedFittingStretch(const QFont& font, const QStringList& texts, int room)
{
    static QHash<QString, int> fitted;
    const QString key = font.key() + QChar(0) + QString::number(room) + QChar(0) + texts.join(QChar(0));
    const auto known = fitted.constFind(key);
    if (known != fitted.constEnd())
        return *known;
    const int stretch = fittingStretch(font, texts, room);
    fitted.insert(key, stretch);
    return stretch;
}

QImage pixels(int width, int height, std::initializer_list<QColor> colours)
{
    QImage image(width, height, QImage::Format_RGB32);
    auto c = colours.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, *c++);
    return image;
}

}  // namespace

mTextBox::mTextBox(QWidget* parent) : UserControl(parent)
{
    setSurfaceBackColor(BackColour);
    surface().fill(BackColour);
    setMouseTracking(true);
    setFixedHeight(ControlHeight);

    imgBorder_Top = pixels(1, 2, {QColor(207, 222, 234), QColor(239, 244, 248)});
    imgBorder_Left = pixels(2, 1, {QColor(207, 222, 234), QColor(239, 244, 248)});
    imgBorder_C = pixels(2, 2, {QColor(195, 214, 229), QColor(202, 219, 232), QColor(202, 219, 232),
                                QColor(227, 236, 243)});

    txtMain = new TextBox(this);
    txtMain->setObjectName("txtMain");
    txtMain->setFrame(false);
    txtMain->setFont(textFont());
    txtMain->setGeometry(6, 3, std::max(0, width() - 12), 15);
    txtMain->setMouseTracking(true);
    txtMain->installEventFilter(this);
    caretRest_ = new CaretRest(txtMain);  // after this control's filter, so it sees every key first
    setFocusProxy(txtMain);
    connect(txtMain, &QLineEdit::textChanged, this, [this] { emit Change(); });

    timMouse = new Timer(this, HoverPollMs, false);
    connect(timMouse, &Timer::fired, this, &mTextBox::timMouse_Timer);
}

mTextBox::~mTextBox()
{
    // The text box must not outlive the style it draws with.
    txtMain->removeEventFilter(this);
    delete txtMain;
}

QString mTextBox::Text() const
{
    return txtMain->text();
}

void mTextBox::setText(const QString& text)
{
    txtMain->setText(text);
    PropertyChanged("Text");
}

void mTextBox::setPwdChr(const QString& chr)
{
    pwdChr_ = chr;
    if (chr.isEmpty()) {
        txtMain->setEchoMode(QLineEdit::Normal);
        txtMain->setStyle(nullptr);
        passwordStyle_.reset();
    } else {
        auto style = std::make_unique<PasswordCharStyle>(chr.front());
        txtMain->setStyle(style.get());  // a new style makes the text box read the character again
        passwordStyle_ = std::move(style);
        txtMain->setEchoMode(QLineEdit::Password);
    }
    PropertyChanged("PwdChr");
}

void mTextBox::UserControl_ReadProperties(const PropertyBag& bag)
{
    setText(bag.ReadProperty("Text", QString()).toString());
    setPwdChr(bag.ReadProperty("PwdChr", QString()).toString());
}

void mTextBox::UserControl_WriteProperties(PropertyBag& bag)
{
    bag.WriteProperty("Text", Text(), QString());
    bag.WriteProperty("PwdChr", PwdChr(), QString());
}

void mTextBox::UserControl_Resize()
{
    if (height() != ControlHeight)
        resize(width(), ControlHeight);
    txtMain->resize(std::max(0, width() - 12), txtMain->height());
    fitFont();
    DrawBorder();
}

void mTextBox::setFitTexts(const QStringList& texts)
{
    fitTexts_ = texts;
    fitFont();
}

// The substitute fonts of Verdana draw wider than it, and even Verdana's four digits all but
// fill a narrow box: the face is narrowed rather than the text cut.
void mTextBox::fitFont()
{
    QFont font = textFont();
    const int stretch = cachedFittingStretch(font, fitTexts_, txtMain->width() - 2 * LineEditMargin);
    if (stretch != 100)
        font.setStretch(stretch);
    txtMain->setFont(font);
}

void mTextBox::DrawBorder()
{
    const int W = width();
    const int H = height();
    QPainter p(&surface());
    p.fillRect(surface().rect(), BackColour);
    p.setBrush(Qt::NoBrush);
    if (mouseOver_) {
        p.setPen(HoverRingColour);
        p.drawRect(0, 0, W - 1, H - 1);  // a one-pixel pen outlines x..x+w inclusive
    }
    p.setPen(RingColour);
    p.drawRect(1, 1, W - 3, H - 3);
    p.fillRect(2, 2, W - 4, H - 4, Qt::white);
    p.drawImage(QRect(4, 2, W - 6, 2), imgBorder_Top);
    p.drawImage(QRect(2, 4, 2, H - 6), imgBorder_Left);
    p.drawImage(QPoint(2, 2), imgBorder_C);
    p.end();
    refreshSurface();
}

void mTextBox::MarkMouseOver()
{
    timMouse->setEnabled(true);
    if (!mouseOver_) {
        mouseOver_ = true;
        DrawBorder();
    }
}

void mTextBox::timMouse_Timer()
{
    const QPoint cursor = QCursor::pos();
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    // The window rectangle's right and bottom edges are exclusive, but a cursor on them
    // still counts as over the control.
    const int right = window.left() + window.width();
    const int bottom = window.top() + window.height();
    if (cursor.x() < window.left() || cursor.x() > right || cursor.y() < window.top() || cursor.y() > bottom) {
        timMouse->setEnabled(false);
        mouseOver_ = false;
        DrawBorder();
    }
}

// Mouse input on the frame belongs to the control: it raises no event and does not
// reach the container.
void mTextBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    MarkMouseOver();
}

void mTextBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void mTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void mTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

bool mTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtMain)
        return UserControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return txtMain_KeyPressEvent(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        txtMain_KeyReleaseEvent(static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        txtMain_MouseEvent(static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::FocusIn:
        if (forwarding_)
            return false;
        txtMain_GotFocus(static_cast<QFocusEvent*>(event));
        return true;
    default:
        return false;
    }
}

namespace {

// Tab and Shift+Tab move the focus on; the text box raises no key event for them.
bool movesFocus(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

bool mTextBox::txtMain_KeyPressEvent(QKeyEvent* event)
{
    if (forwarding_ || movesFocus(event))
        return false;
    int keyCode = virtualKeyFromQt(event);
    int shift = shiftMaskFromQt(event->modifiers());
    emit KeyDown(keyCode, shift);
    const QString text = event->text();
    // X11 gives the Delete key the character DEL; it types nothing, so it has no KeyPress.
    if (text.isEmpty() || event->key() == Qt::Key_Delete)
        return false;
    const int typed = text.front().unicode();
    int keyAscii = typed;
    emit KeyPress(keyAscii);
    if (keyAscii == typed)
        return false;
    // A handler cancelled the character (0) or replaced it: the box gets the new
    // character, whatever key was pressed.
    if (keyAscii > 0 && keyAscii <= 0xFFFF)
        typeCharacter(QChar(keyAscii), event->isAutoRepeat());
    return true;
}

namespace {

// The key that types a character: control characters are the editing keys that send
// them; any other character is typed as text.
Qt::Key keyTyping(QChar c)
{
    switch (c.unicode()) {
    case 8: return Qt::Key_Backspace;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: return c.isPrint() ? Qt::Key_unknown : Qt::Key(0);
    }
}

}  // namespace

void mTextBox::typeCharacter(QChar c, bool autoRepeat)
{
    const Qt::Key key = keyTyping(c);
    if (key == Qt::Key(0))
        return;  // a control character no key of the box acts on
    QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString(c), autoRepeat);
    forwarding_ = true;
    QCoreApplication::sendEvent(txtMain, &typed);
    forwarding_ = false;
}

void mTextBox::txtMain_KeyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats its KeyDown and KeyPress; KeyUp comes once, when it is let go.
    // (X11 sends a release before every repeated press.)
    if (event->isAutoRepeat() || movesFocus(event))
        return;
    int keyCode = virtualKeyFromQt(event);
    int shift = shiftMaskFromQt(event->modifiers());
    emit KeyUp(keyCode, shift);
}

void mTextBox::txtMain_MouseEvent(QMouseEvent* event)
{
    const bool move = event->type() == QEvent::MouseMove;
    // Press and release name the button that changed; a move names those held.
    int button = buttonMaskFromQt(move ? event->buttons() : Qt::MouseButtons(event->button()));
    int shift = shiftMaskFromQt(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        releaseEndsDoubleClick_ = false;
        emit MouseDown(button, shift, x, y);
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click raises DblClick in place of MouseDown, and
        // its release raises MouseUp without Click.
        releaseEndsDoubleClick_ = true;
        emit DblClick();
        break;
    case QEvent::MouseButtonRelease: {
        const bool click = event->button() == Qt::LeftButton && !releaseEndsDoubleClick_
                        && txtMain->rect().contains(event->position().toPoint());
        releaseEndsDoubleClick_ = false;
        emit MouseUp(button, shift, x, y);
        if (click)
            emit Click();
        break;
    }
    case QEvent::MouseMove:
        emit MouseMove(button, shift, x, y);
        MarkMouseOver();
        break;
    default:
        break;
    }
}

void mTextBox::txtMain_GotFocus(QFocusEvent* event)
{
    // Let the text box take the focus first, then select everything, whatever brought
    // the focus in (a mouse press that follows still places the caret).
    forwarding_ = true;
    QCoreApplication::sendEvent(txtMain, event);
    forwarding_ = false;
    txtMain->selectAll();
}
