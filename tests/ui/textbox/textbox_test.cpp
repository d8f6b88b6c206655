// The bordered text box drawn offscreen: frame pixels, hover ring, fixed height, events
// and their order, focus selection, password character, stored properties.
#include "caretrest.h"
#include "fonts.h"
#include "mtextbox.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct Pixel {
    int x, y;
    QColor colour;
    const char* what;
};

// A shown window holding one text box 120 pixels wide.
class TextBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 300, 100);
        box = new mTextBox(&window);
        box->setGeometry(20, 30, 120, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Park the cursor away from the box.
        QCursor::setPos(5, 5);
        QCoreApplication::processEvents();
    }

    QColor pixel(int x, int y) const { return box->surface().pixelColor(x, y); }

    QWidget window;
    mTextBox* box = nullptr;
};

// Records event names in order.
struct EventLog {
    QStringList entries;
    void attach(mTextBox* box)
    {
        QObject::connect(box, &mTextBox::Click, [this] { entries << "Click"; });
        QObject::connect(box, &mTextBox::DblClick, [this] { entries << "DblClick"; });
        QObject::connect(box, &mTextBox::KeyDown,
                         [this](int& k, int& s) { entries << QString("KeyDown %1 %2").arg(k).arg(s); });
        QObject::connect(box, &mTextBox::KeyPress, [this](int& a) { entries << QString("KeyPress %1").arg(a); });
        QObject::connect(box, &mTextBox::KeyUp,
                         [this](int& k, int& s) { entries << QString("KeyUp %1 %2").arg(k).arg(s); });
        QObject::connect(box, &mTextBox::MouseDown, [this](int& b, int& s, float& x, float& y) {
            entries << QString("MouseDown %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(box, &mTextBox::MouseMove, [this](int&, int&, float&, float&) { entries << "MouseMove"; });
        QObject::connect(box, &mTextBox::MouseUp, [this](int& b, int&, float&, float&) {
            entries << QString("MouseUp %1").arg(b);
        });
        QObject::connect(box, &mTextBox::Change, [this] { entries << "Change"; });
    }
};

TEST_F(TextBoxTest, FrameRingsAndShadowAtTheirPixels)
{
    const int W = 120, H = 22;
    const QColor back(228, 244, 255), ring(78, 160, 209), white(255, 255, 255);
    const QColor shadowDark(207, 222, 234), shadowLight(239, 244, 248);
    const Pixel expected[] = {
        {0, 0, back, "outer ring, mouse elsewhere"},
        {W - 1, H - 1, back, "outer ring, bottom right"},
        {W / 2, 0, back, "outer ring, top"},
        {1, 1, ring, "blue ring, top left"},
        {W - 2, H - 2, ring, "blue ring, bottom right"},
        {W / 2, H - 2, ring, "blue ring, bottom"},
        {W - 2, H / 2, ring, "blue ring, right"},
        {2, 2, QColor(195, 214, 229), "corner, upper left"},
        {3, 2, QColor(202, 219, 232), "corner, upper right"},
        {2, 3, QColor(202, 219, 232), "corner, lower left"},
        {3, 3, QColor(227, 236, 243), "corner, lower right"},
        {4, 2, shadowDark, "top shadow, first column"},
        {4, 3, shadowLight, "top shadow, second row"},
        {W - 3, 2, shadowDark, "top shadow, last column"},
        {W - 3, 3, shadowLight, "top shadow, last column, second row"},
        {W - 3, 4, white, "field below the top shadow"},
        {2, 4, shadowDark, "left shadow, first row"},
        {3, 4, shadowLight, "left shadow, second column"},
        {2, H - 3, shadowDark, "left shadow, last row"},
        {4, 4, white, "field inside the shadow"},
        {W - 3, H - 3, white, "field, bottom right"},
    };
    ASSERT_EQ(box->surface().size(), QSize(W, H));
    for (const Pixel& p : expected)
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(TextBoxTest, HeightIsAlways22WhateverTheContainerAsks)
{
    for (int asked : {0, 5, 21, 23, 40, 300}) {
        box->setGeometry(10, 10, 80, asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->height(), 22) << "asked " << asked;
        EXPECT_EQ(box->width(), 80);
        EXPECT_EQ(box->surface().height(), 22);
        EXPECT_EQ(box->textBox()->geometry(), QRect(6, 3, 80 - 12, 15));
    }
    mTextBox hidden;  // placed before it is ever shown
    hidden.setGeometry(0, 0, 60, 35);
    EXPECT_EQ(hidden.height(), 22);
}

TEST_F(TextBoxTest, MouseOverTheFrameLightsTheOuterRingWithoutAnEvent)
{
    int containerMoves = 0;
    struct MoveCounter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseMove)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &containerMoves;
    window.installEventFilter(&counter);
    EventLog log;
    log.attach(box);

    QCursor::setPos(box->mapToGlobal(QPoint(1, 1)));  // on the blue ring, outside the text box
    QCoreApplication::processEvents();

    EXPECT_TRUE(box->isMouseOver());
    EXPECT_EQ(pixel(0, 0), QColor(133, 228, 255));
    EXPECT_EQ(pixel(119, 21), QColor(133, 228, 255));
    EXPECT_EQ(pixel(1, 1), QColor(78, 160, 209));
    EXPECT_EQ(containerMoves, 0);
    EXPECT_TRUE(log.entries.isEmpty()) << log.entries.join(", ").toStdString();
}

TEST_F(TextBoxTest, OuterRingGoesBackAtTheFirstTickAfterTheCursorLeaves)
{
    QCursor::setPos(box->mapToGlobal(QPoint(60, 10)));  // over the text box
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->isMouseOver());

    // On the right or bottom edge value of the window rectangle still counts as over.
    QCursor::setPos(box->mapToGlobal(QPoint(120, 22)));
    QTest::qWait(3 * mTextBox::HoverPollMs);
    EXPECT_TRUE(box->isMouseOver());
    EXPECT_EQ(pixel(0, 0), QColor(133, 228, 255));

    // Leaving into another window sends the box nothing; the timer notices.
    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    other.show();
    QCursor::setPos(25, 25);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isMouseOver(); }, 2000));
    EXPECT_EQ(pixel(0, 0), QColor(228, 244, 255));
    EXPECT_EQ(pixel(119, 21), QColor(228, 244, 255));
}

TEST_F(TextBoxTest, MouseMoveOverTheTextBoxIsRaisedAndLightsTheRing)
{
    EventLog log;
    log.attach(box);
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 5), box->textBox()->mapToGlobal(QPointF(7, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box->textBox(), &move);
    EXPECT_EQ(log.entries, QStringList{"MouseMove"});
    EXPECT_TRUE(box->isMouseOver());
    EXPECT_EQ(pixel(0, 0), QColor(133, 228, 255));
}

TEST_F(TextBoxTest, KeyEventsArriveInOrderWithTheirCodes)
{
    EventLog log;
    log.attach(box);
    QTest::keyClick(box->textBox(), Qt::Key_A);
    QTest::keyClick(box->textBox(), Qt::Key_5, Qt::ShiftModifier);
    QTest::keyClick(box->textBox(), Qt::Key_F5);
    const QStringList expected{
        "KeyDown 65 0", "KeyPress 97", "Change", "KeyUp 65 0",
        // The Shift key itself comes down first; the test keyboard's text for Shift+5 is "5".
        "KeyDown 16 1", "KeyDown 53 1", "KeyPress 53", "Change", "KeyUp 53 1", "KeyUp 16 0",
        "KeyDown 116 0", "KeyUp 116 0",
    };
    EXPECT_EQ(log.entries, expected) << log.entries.join(", ").toStdString();
    EXPECT_EQ(box->Text(), "a5");
}

// Key events as the X server delivers them: a held key sends a release before every
// repeated press, and the Delete key carries the character DEL.
TEST_F(TextBoxTest, HeldKeysDeleteAndTabRaiseTheEventsOfAWindowsTextBox)
{
    struct Key {
        QEvent::Type type;
        Qt::Key key;
        QString text;
        bool repeat;
    };
    const QString del(QChar(0x7f));
    const struct {
        const char* what;
        std::vector<Key> keys;
        QStringList events;
        QString text;
    } cases[] = {
        {"a held",
         {{QEvent::KeyPress, Qt::Key_A, "a", false}, {QEvent::KeyRelease, Qt::Key_A, "a", true},
          {QEvent::KeyPress, Qt::Key_A, "a", true}, {QEvent::KeyRelease, Qt::Key_A, "a", true},
          {QEvent::KeyPress, Qt::Key_A, "a", true}, {QEvent::KeyRelease, Qt::Key_A, "a", false}},
         {"KeyDown 65 0", "KeyPress 97", "Change", "KeyDown 65 0", "KeyPress 97", "Change", "KeyDown 65 0",
          "KeyPress 97", "Change", "KeyUp 65 0"},
         "12aaa"},
        {"Delete",
         {{QEvent::KeyPress, Qt::Key_Delete, del, false}, {QEvent::KeyRelease, Qt::Key_Delete, del, false}},
         {"KeyDown 46 0", "Change", "KeyUp 46 0"},
         "1"},
        {"Tab",
         {{QEvent::KeyPress, Qt::Key_Tab, "\t", false}, {QEvent::KeyRelease, Qt::Key_Tab, "\t", false}},
         {},
         "12"},
    };
    QLineEdit next(&window);
    next.setGeometry(150, 30, 50, 20);
    next.show();
    QApplication::setActiveWindow(&window);
    EventLog log;
    log.attach(box);
    // A handler that lets only digits (and a) through, as number boxes do.
    QObject::connect(box, &mTextBox::KeyPress, [](int& keyAscii) {
        if (keyAscii != 'a' && (keyAscii < '0' || keyAscii > '9'))
            keyAscii = 0;
    });
    for (const auto& c : cases) {
        box->setText("12");
        box->setFocus();
        box->textBox()->setCursorPosition(c.keys.front().key == Qt::Key_Delete ? 1 : 2);
        log.entries.clear();
        for (const Key& k : c.keys) {
            QKeyEvent event(k.type, k.key, Qt::NoModifier, k.text, k.repeat);
            QCoreApplication::sendEvent(box->textBox(), &event);
        }
        EXPECT_EQ(log.entries, c.events) << c.what << ": " << log.entries.join(", ").toStdString();
        EXPECT_EQ(box->Text(), c.text) << c.what;
    }
    EXPECT_TRUE(next.hasFocus()) << "Tab moves the focus on";
}

TEST_F(TextBoxTest, KeyPressHandlerCancelsOrReplacesTheCharacter)
{
    QObject::connect(box, &mTextBox::KeyPress, [](int& keyAscii) {
        if (keyAscii == 'x')
            keyAscii = 0;  // refused
        else if (keyAscii >= 'a' && keyAscii <= 'z')
            keyAscii -= 32;  // upper case
    });
    QTest::keyClicks(box->textBox(), "axb");
    EXPECT_EQ(box->Text(), "AB");
}

TEST_F(TextBoxTest, ReplacedKeyAsciiActsAsTheNewCharacter)
{
    // The box receives the handler's character, whatever key was pressed.
    const struct {
        Qt::Key key;
        QString text;
        int replacement;
        QString result;
    } cases[] = {
        {Qt::Key_Backspace, "\b", 'Z', "abcZ"},
        {Qt::Key_A, "a", 8, "ab"},
        {Qt::Key_Return, "\r", '0', "abc0"},
        {Qt::Key_B, "b", 0x4E2D, "abc\u4E2D"},
    };
    int replacement = 0;
    QObject::connect(box, &mTextBox::KeyPress, [&](int& keyAscii) { keyAscii = replacement; });
    box->setFocus();
    for (const auto& c : cases) {
        box->setText("abc");
        box->textBox()->setCursorPosition(3);
        replacement = c.replacement;
        QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QCoreApplication::sendEvent(box->textBox(), &event);
        EXPECT_EQ(box->Text(), c.result) << "key " << c.key << " replaced by " << c.replacement;
    }
}

TEST_F(TextBoxTest, MouseEventsOfClickAndDoubleClickInOrder)
{
    EventLog log;
    log.attach(box);
    QTest::mouseClick(box->textBox(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 7));
    EXPECT_EQ(log.entries, (QStringList{"MouseDown 1 0 10 7", "MouseUp 1", "Click"}))
        << log.entries.join(", ").toStdString();

    log.entries.clear();
    QTest::mouseClick(box->textBox(), Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
    EXPECT_EQ(log.entries, (QStringList{"MouseDown 2 1 3 4", "MouseUp 2"})) << log.entries.join(", ").toStdString();

    log.entries.clear();
    // Through the window, so that Qt itself recognises the double click.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       box->textBox()->mapTo(&window, QPoint(10, 7)));
    log.entries.removeAll("MouseMove");  // the pointer first travels to the spot
    EXPECT_EQ(log.entries, (QStringList{"MouseDown 1 0 10 7", "MouseUp 1", "Click", "DblClick", "MouseUp 1"}))
        << log.entries.join(", ").toStdString();
}

TEST_F(TextBoxTest, FocusSelectsTheWholeText)
{
    box->setText("1234");
    QLineEdit other(&window);
    other.setGeometry(150, 30, 50, 20);
    other.show();
    QApplication::setActiveWindow(&window);
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }, 1000));
    box->textBox()->setCursorPosition(2);

    box->setFocus(Qt::OtherFocusReason);  // by code: Qt itself would not select
    ASSERT_TRUE(box->textBox()->hasFocus());
    EXPECT_EQ(box->textBox()->selectedText(), "1234");

    other.setFocus();
    box->textBox()->deselect();
    QTest::keyClick(&other, Qt::Key_Backtab);  // tabbing back in
    ASSERT_TRUE(box->textBox()->hasFocus());
    EXPECT_EQ(box->textBox()->selectionStart(), 0);
    EXPECT_EQ(box->textBox()->selectedText(), "1234");
}

TEST_F(TextBoxTest, PasswordCharacterMasksTheTextOnly)
{
    box->setText("abcd");
    box->setPwdChr("#");
    EXPECT_EQ(box->textBox()->displayText(), "####");
    EXPECT_EQ(box->Text(), "abcd");
    box->setPwdChr("*");
    EXPECT_EQ(box->textBox()->displayText(), "****");
    box->setPwdChr("");
    EXPECT_EQ(box->textBox()->displayText(), "abcd");
}

TEST_F(TextBoxTest, PropertiesStoreOnlyWhatDiffersAndComeBack)
{
    QStringList changed;
    QObject::connect(box, &UserControl::propertyChanged, [&](const QString& n) { changed << n; });
    EXPECT_TRUE(box->saveProperties().isEmpty());

    box->setText("500");
    box->setPwdChr("*");
    EXPECT_EQ(changed, (QStringList{"Text", "PwdChr"}));
    const PropertyBag bag = box->saveProperties();
    EXPECT_EQ(bag.names(), (QStringList{"Text", "PwdChr"}));

    mTextBox loaded(&window);
    loaded.loadProperties(PropertyBag::fromText(bag.toText()));
    EXPECT_EQ(loaded.Text(), "500");
    EXPECT_EQ(loaded.PwdChr(), "*");
    EXPECT_EQ(loaded.textBox()->displayText(), "***");
}

}  // namespace

namespace {

// The first and last pixel columns that carry text (anything darker than light grey).
std::pair<int, int> inkColumns(const QImage& image)
{
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

}  // namespace

// The main window's number boxes are 615 twips (41 pixels) wide with the substitute fonts
// of the program: a number typed in must show whole once the focus has gone elsewhere.
TEST(TextBoxFit, FourDigitNumbersShowWholeAtRest)
{
    installFontSubstitutes();
    QWidget window;
    window.setGeometry(100, 100, 300, 60);
    auto* box = new mTextBox(&window);
    box->setGeometry(10, 10, 41, 22);
    box->setFitTexts({"0000", "8888", "9999", "-999"});
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(100, 10, 100, 22);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TextBox* inner = box->textBox();
    EXPECT_EQ(inner->width(), 29);
    EXPECT_EQ(inner->font().family(), "Verdana");  // the same face, narrowed
    EXPECT_EQ(inner->font().pointSize(), 9);

    // The same text in a wide box with the same face: where the ink of the whole text lies.
    TextBox reference;
    reference.setFrame(false);
    reference.setFont(inner->font());
    reference.resize(300, inner->height());
    for (const char* text : {"0", "1000", "1023", "1279", "5000", "9999", "8888", "-999", "-1"}) {
        SCOPED_TRACE(text);
        inner->setFocus();
        QTest::keyClicks(inner, text);
        ASSERT_EQ(box->Text(), text);
        elsewhere->setFocus();
        QCoreApplication::processEvents();
        reference.setText(text);
        const auto shown = inkColumns(inner->grab().toImage());
        const auto whole = inkColumns(reference.grab().toImage());
        EXPECT_EQ(shown, whole) << "shown from " << shown.first << " to " << shown.second << ", whole from "
                                << whole.first << " to " << whole.second;
        EXPECT_LT(shown.second, inner->width() - 1);
    }
}


namespace {

// Counts the paints of a widget: a blinking caret repaints its box at every blink.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int during(int ms)
    {
        paints = 0;
        QTest::qWait(ms);
        return paints;
    }
};

}  // namespace

TEST_F(TextBoxTest, TheCaretRestsShownAfterAQuietSpellAndBlinksAgainAtTheNextKey)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    ASSERT_GE(flashTime, 400);  // the platform's blink: one phase is half of it
    box->caretRest().setRestAfter(3 * flashTime);
    box->setText("12");
    QLineEdit other(&window);
    other.setGeometry(150, 30, 50, 20);
    other.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->textBox()->hasFocus(); }, 1000));
    QTest::keyClick(box->textBox(), Qt::Key_End);  // no selection: the caret alone shows
    const QImage caretShown = box->textBox()->grab().toImage();

    PaintCount count;
    box->textBox()->installEventFilter(&count);
    EXPECT_GE(count.during(2 * flashTime), 3) << "blinks while the user types";
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->caretRest().isResting(); }, 4 * flashTime));
    QTest::qWait(100);  // its last repaint, with the caret shown
    EXPECT_EQ(count.during(2 * flashTime), 0) << "a resting caret wakes nobody";
    EXPECT_EQ(box->textBox()->grab().toImage(), caretShown) << "and stays shown";

    QTest::keyClick(box->textBox(), Qt::Key_Home);
    EXPECT_FALSE(box->caretRest().isResting());
    EXPECT_GE(count.during(2 * flashTime), 3) << "a key sets it blinking again";

    // Left at rest, the focus going elsewhere gives the next box the user's blink.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->caretRest().isResting(); }, 4 * flashTime));
    other.setFocus();
    EXPECT_EQ(hints->cursorFlashTime(), flashTime);
    box->textBox()->removeEventFilter(&count);
}

// Whatever the box's width, going wider and narrower again, its text gets the widest face
// of the family, down to three quarters of its width, at which every fit text shows whole
// with the caret beside it.
TEST(TextBoxFit, EachWidthGetsTheWidestFaceAtWhichTheTextsFit)
{
    installFontSubstitutes();
    const QStringList texts = {"0000", "8888", "9999", "-999"};
    const auto fits = [&texts](const QFont& font, int room) {
        const QFontMetricsF metrics(font);
        for (const QString& text : texts)
            if (qRound(metrics.horizontalAdvance(text)) + 1 > room)
                return false;
        return true;
    };
    QWidget window;
    window.setGeometry(100, 100, 300, 60);
    auto* box = new mTextBox(&window);
    box->setFitTexts(texts);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int width : {41, 60, 50, 45, 43, 41, 39, 37, 35, 33, 30, 20, 12, 8, 36, 41, 47, 90, 41}) {
        SCOPED_TRACE(width);
        box->setGeometry(10, 10, width, 22);
        const QFont shown = box->textBox()->font();
        const int room = box->textBox()->width() - 4;  // the text box keeps 2 pixels each side
        const int stretch = shown.stretch() == 0 ? 100 : shown.stretch();
        EXPECT_EQ(shown.family(), "Verdana");
        EXPECT_GE(stretch, 75);
        if (stretch > 75) {
            EXPECT_TRUE(fits(shown, room));
        }
        for (int wider = stretch + 1; wider <= 100; ++wider) {
            QFont face("Verdana", 9);
            if (wider != 100)
                face.setStretch(wider);
            EXPECT_FALSE(fits(face, room)) << "the texts fit at " << wider << ", the box took " << stretch;
        }
    }
}
