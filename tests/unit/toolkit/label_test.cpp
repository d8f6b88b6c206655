// The toolkit label shows its caption as plain text: a caption from outside that looks like
// markup is drawn character by character and never followed (no picture loaded, no file read).
#include "widgets.h"

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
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
