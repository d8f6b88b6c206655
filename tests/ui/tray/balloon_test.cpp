// The balloon-tip routine against a recording notification area.
#include "recordingtray.h"
#include "showballoontip.h"

#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QIcon redIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    return QIcon(picture);
}

}  // namespace

TEST(ShowBalloonTip, AddsTheWindowsIconWithTooltipAndAnInformationBalloonFor12Seconds)
{
    RecordingTray tray;
    QWidget window;
    window.setWindowIcon(redIcon());
    ShowBalloonTip(&window, "您已锁定鼠标，为了防止鼠标丢失请务必设置好热键！", "温馨提示", "PelvanoV3.0");

    ASSERT_EQ(tray.icons.size(), 1u);
    const RecordingTray::Icon& icon = *tray.icons[0];
    EXPECT_TRUE(icon.shown);
    EXPECT_EQ(icon.tip, "PelvanoV3.0");
    EXPECT_EQ(icon.picture.pixmap(32, 32).toImage().pixelColor(5, 5), QColor(Qt::red));
    ASSERT_EQ(icon.balloons.size(), 1u);
    EXPECT_EQ(icon.balloons[0].title, "温馨提示");
    EXPECT_EQ(icon.balloons[0].text, "您已锁定鼠标，为了防止鼠标丢失请务必设置好热键！");
    EXPECT_EQ(icon.balloons[0].timeoutMs, 12000);
}

TEST(ShowBalloonTip, OncePerWindowPerRun)
{
    RecordingTray tray;
    QWidget first, second;
    ShowBalloonTip(&first, "a", "t", "one");
    ShowBalloonTip(&first, "b", "t", "again");  // refused: the window has its icon
    EXPECT_EQ(tray.icons.size(), 1u);
    EXPECT_EQ(tray.balloonCount(), 1);
    EXPECT_EQ(tray.icons[0]->tip, "one");

    ShowBalloonTip(&second, "c", "t", "two");  // another window gets its own icon
    EXPECT_EQ(tray.shownCount(), 2);
    EXPECT_EQ(tray.balloonCount(), 2);
}

TEST(ShowBalloonTip, AWindowThatGoesTakesItsIconAndANewWindowGetsOne)
{
    RecordingTray tray;
    {
        QWidget dialog;
        ShowBalloonTip(&dialog, "a", "t", "PelvanoV2.0");
        EXPECT_EQ(tray.icons.size(), 1u);
    }
    EXPECT_TRUE(tray.icons.empty());
    QWidget reopened;
    ShowBalloonTip(&reopened, "a", "t", "PelvanoV2.0");
    EXPECT_EQ(tray.balloonCount(), 1);
}
