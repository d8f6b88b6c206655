// The toolkit label shows its caption as plain text: a caption from outside that looks like
// markup is drawn character by character and never followed (no picture loaded, no file read).
#include "widgets.h"

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Label, CaptionThatLooksLikeMarkupIsShownAsTyped)
{
    QTemporaryDir dir;
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("red.png")));
    const QString captions[] = {
        "<img src=\"" + dir.filePath("red.png") + "\">",
        "<font color=\"#ff0000\">███</font>",
        "<b>bold</b> &amp; <i>italic</i>",
    };
    for (const QString& caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        Label label(caption);
        label.adjustSize();
        const QImage shot = label.grab().toImage();
        bool redShown = false;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                redShown |= c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        EXPECT_FALSE(redShown) << "the markup was followed";
        EXPECT_GE(label.sizeHint().width(), QFontMetrics(label.font()).horizontalAdvance(caption));
    }
    // Our own markup still renders where a label asks for it.
    Label rich("<b>x</b>");
    rich.setTextFormat(Qt::RichText);
    EXPECT_LT(rich.sizeHint().width(), QFontMetrics(rich.font()).horizontalAdvance("<b>x</b>"));
}

// The caption is exact at once; the screen takes at most one a frame (33 ms), the last of a
// burst at the frame's end. A change a frame or more after the last one (the click count told
// 30 times a second) shows at once and leaves no timer to wake the program later.
TEST(Label, ShowsAtMostOneCaptionAFrameAndWakesNothingForChangesAFrameApart)
{
    Label label("0");
    const QTimer* frame = label.findChild<QTimer*>();
    ASSERT_NE(frame, nullptr);
    for (const char* caption : {"1", "2", "3"}) {
        QTest::qWait(40);
        label.setCaption(caption);
        EXPECT_EQ(label.text(), caption);
        EXPECT_FALSE(frame->isActive()) << caption << ": a wake-up waits for nothing";
    }
    label.setCaption("4");  // within the frame of "3"
    label.setCaption("5");
    EXPECT_EQ(label.Caption(), "5");
    EXPECT_EQ(label.text(), "3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.text() == "5"; }, 1000));
}

// A label laid out only when shown keeps its caption while nobody sees it (the floating box's
// count, written thirty times a second while the box is hidden), and shows the last caption the
// moment it is shown, with no frame left to wake the program later. Any other label lays out a
// caption at once, hidden or not: its size is asked for before it is shown.
TEST(Label, HiddenLabelKeepsTheCaptionAndShowsItWhenShown)
{
    struct Case {
        const char* name;
        bool onlyWhenShown;
        bool windowShown;   // the window around the label
        bool labelHidden;   // the label itself hidden in it
        bool frameWaiting;  // a caption of the last frame still waits to be shown
    };
    const Case cases[] = {
        {"window never shown", true, false, false, false},
        {"label hidden in a shown window", true, true, true, false},
        {"hidden while a frame waits", true, true, true, true},
        {"a label measured before it is shown", false, false, false, false},
    };
    const QString caption = "已点击的次数:42";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* label = new Label("0", &window);
        label->setLaidOutOnlyWhenShown(c.onlyWhenShown);
        const QTimer* frame = label->findChild<QTimer*>();
        ASSERT_NE(frame, nullptr);
        if (c.windowShown)
            window.show();
        if (c.frameWaiting) {
            label->setCaption("1");
            label->setCaption("2");  // within the frame of "1"
            ASSERT_TRUE(frame->isActive());
        }
        if (c.labelHidden)
            label->hide();
        const QString before = label->text();
        if (c.onlyWhenShown)
            label->setCaption("已点击的次数:41");  // a count within the frame before
        label->setCaption(caption);
        EXPECT_EQ(label->Caption(), caption);
        if (c.onlyWhenShown) {
            EXPECT_EQ(label->text(), before) << "a hidden label laid out a caption";
        } else {
            EXPECT_EQ(label->text(), caption);
            EXPECT_EQ(label->sizeHint().width(), QLabel(caption).sizeHint().width()) << "measured from an old caption";
        }
        if (!c.frameWaiting) {
            EXPECT_FALSE(frame->isActive()) << "a hidden label waits for a frame";
        }
        window.show();
        label->show();
        EXPECT_EQ(label->text(), caption) << "the caption did not show at once";
        EXPECT_FALSE(frame->isActive()) << "a frame is left to wake the program";
    }
}
