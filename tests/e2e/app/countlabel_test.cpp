// The count label on a real X server: what the screen shows is, pixel for pixel, what the
// toolkit shows for a plain label of the same caption beside it, through new counts, other
// words, a font change and exposures; and a new count is drawn with nothing painted here.
#include "countlabel.h"
#include "fonts.h"
#include "form.h"
#include "serverscreen.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString Words = QStringLiteral("已点击的次数:");


class CountLabelOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.setGeometry(100, 100, 300, 120);
        // Placed as the main window places its count label, opaque in the window's colour.
        for (Label* label : {static_cast<Label*>(count), plain}) {
            label->resize(121, 17);
            label->setAutoFillBackground(true);
        }
        plain->move(0, 40);
        host.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        screen = screenPictures();
        ASSERT_NE(screen, nullptr);
    }

    QImage onScreen(const QWidget* widget) { return ::onScreen(*screen, widget); }

    // Both labels take the caption; the screen shows it within the wait, or the check fails.
    void showBoth(const QString& caption)
    {
        count->setCaption(caption);
        plain->setCaption(caption);
        ASSERT_TRUE(QTest::qWaitFor([&] { return count->shownText() == caption && plain->text() == caption; }, 2000));
        const bool same = QTest::qWaitFor([&] { return onScreen(count) == onScreen(plain); }, 3000);
        if (!same) {
            onScreen(count).save("/tmp/countlabel-server.png");
            onScreen(plain).save("/tmp/countlabel-toolkit.png");
        }
        EXPECT_TRUE(same) << caption.toStdString() << " (pictures in /tmp/countlabel-*.png)";
    }

    Form host;
    CountLabel* count = new CountLabel(Words, &host);
    Label* plain = new Label({}, &host);
    std::unique_ptr<ServerPictures> screen;
};

}  // namespace

TEST_F(CountLabelOnX11, EachCaptionIsWhatTheToolkitShowsForIt)
{
    const QStringList captions = {Words + "0", Words + "7", Words + "1234567890", Words + "2147483647",
                                  QString(), "其他文字 12", Words + "42"};
    for (const QString& caption : captions)
        showBoth(caption);
    EXPECT_TRUE(count->drawnByServer());
    std::printf("%s: drawn by the server%s\n", qPrintable(host.font().toString()),
                count->drawnFromPieces() ? " from pieces" : "");
    // A font change makes the pieces again; a font whose digits do not repeat at whole pixels
    // within a few is painted by the toolkit.
    for (const int pixelSize : {24, 15}) {
        QFont font = host.font();
        font.setPixelSize(pixelSize);
        count->setFont(font);
        plain->setFont(font);
        for (const QString& caption : captions)
            showBoth(caption);
        std::printf("%d px: drawn by the %s%s\n", pixelSize, count->drawnByServer() ? "server" : "toolkit",
                    count->drawnFromPieces() ? " from pieces" : "");
    }
}

// The label's window of its own leaves its siblings in the window's surface: were each made a
// native window too, the main window would make two dozen of them before it first shows.
TEST_F(CountLabelOnX11, OnlyTheLabelHasAWindowOfItsOwn)
{
    EXPECT_NE(count->internalWinId(), 0u);
    EXPECT_EQ(plain->internalWinId(), 0u);
}

// A count is a few copies on the server: no paint event here, none for the window beneath.
TEST_F(CountLabelOnX11, ANewCountIsDrawnWithoutPaintingAnything)
{
    showBoth(Words + "1");
    QTest::qWait(100);  // the window's first paints are over
    PaintCount onLabel(count), onWindow(&host);
    for (const int clicks : {2, 30, 999, 1000, 123456}) {
        const QString caption = Words + QString::number(clicks);
        count->setCaption(caption);
        ASSERT_TRUE(QTest::qWaitFor([&] { return count->shownText() == caption; }, 2000));
        QTest::qWait(40);  // a frame, for anything the change would bring
    }
    EXPECT_EQ(onLabel.count, 0);
    EXPECT_EQ(onWindow.count, 0);
    plain->setCaption(count->shownText());
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(count) == onScreen(plain); }, 3000));
}

// The server forgets what a covering window hid; the label draws its caption again on exposure.
TEST_F(CountLabelOnX11, AnExposedLabelShowsItsCaptionAgain)
{
    showBoth(Words + "86420");
    const std::unique_ptr<QWidget> cover = redCover(host.geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(count).pixel(0, 0) == qRgb(255, 0, 0); }, 5000));
    cover->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(count) == onScreen(plain); }, 5000));
    host.hide();
    host.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(count) == onScreen(plain); }, 5000));
}

// In the program's own font neighbouring digits share a pixel column, so the pieces do not add
// up; a count is then drawn from glyphs shaped once, with no text laid out for it, and every
// count reads exactly as the toolkit's own rendering of it, not only those checked at the start.
TEST_F(CountLabelOnX11, ACountInTheProgramsFontIsDrawnFromGlyphsShapedOnce)
{
    installFontSubstitutes();  // as the program does at start-up
    const QFont programFont("宋体", 9);
    count->setFont(programFont);
    plain->setFont(programFont);
    for (const char* number : {"1", "19", "3050", "99999", "100000", "2147483647"})
        showBoth(Words + number);
    std::printf("%s: drawn by the server%s%s\n", qPrintable(count->font().toString()),
                count->drawnFromPieces() ? " from pieces" : "", count->drawnFromGlyphs() ? " from glyphs" : "");
    EXPECT_TRUE(count->drawnFromPieces() || count->drawnFromGlyphs()) << "each count is laid out anew";
    if (!count->drawnFromGlyphs())
        return;
    // Counts as they follow one another, each drawn over the one before: by ones through carries,
    // by leaps, and back to fewer digits.
    std::vector<std::int64_t> numbers;
    for (std::int64_t number = 0; number <= 120; ++number)
        numbers.push_back(number);
    for (std::int64_t number = 9997; number <= 10002; ++number)
        numbers.push_back(number);
    for (std::int64_t number = 0; number <= INT32_MAX; number = number * 3 + 1)
        numbers.push_back(number);
    numbers.push_back(7);
    std::vector<QImage> expected;
    for (const std::int64_t number : numbers)
        expected.push_back(count->rendered(Words + QString::number(number)).copy());
    for (size_t i = 0; i < numbers.size(); ++i) {
        const QString caption = Words + QString::number(numbers[i]);
        ASSERT_TRUE(count->fromGlyphs(caption) == expected[i]) << caption.toStdString();
    }
    EXPECT_TRUE(count->fromGlyphs("其他文字 12").isNull());
}

// A new count sends the server only the columns that changed, not the whole label, and the screen
// still shows the toolkit's rendering, whichever digits changed.
TEST_F(CountLabelOnX11, ANewCountSendsOnlyWhatChanged)
{
    installFontSubstitutes();
    const QFont programFont("宋体", 9);
    count->setFont(programFont);
    plain->setFont(programFont);
    showBoth(Words + "1229");
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    const uint64_t wholeLabel = uint64_t(count->width()) * uint64_t(count->height()) * 4;
    for (const char* number : {"1230", "1231", "1241", "9999", "10000", "7", "8"}) {
        const QString caption = Words + number;
        xcb_flush(connection);
        const uint64_t before = xcb_total_written(connection);
        count->setCaption(caption);
        ASSERT_TRUE(QTest::qWaitFor([&] { return count->shownText() == caption; }, 2000)) << number;
        xcb_flush(connection);
        const uint64_t sent = xcb_total_written(connection) - before;
        if (std::strlen(number) == 4 && number[0] == '1') {  // the last digits changed
            EXPECT_LT(sent, wholeLabel / 2) << number;
        }
        showBoth(caption);
    }
}
