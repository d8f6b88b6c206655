// The tray icon control's properties, events and stored form, against a recording
// notification area.
#include "onsystray.h"
#include "recordingtray.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QIcon filledIcon(Qt::GlobalColor colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

QColor colourOf(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

class OnSystrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control.placeNew();
        ASSERT_EQ(tray.icons.size(), 1u);
        icon = tray.icons[0];
    }
    RecordingTray tray;
    OnSystray control;
    RecordingTray::Icon* icon = nullptr;
};

}  // namespace

TEST_F(OnSystrayTest, NewControlHasItsDefaultsAndNoIcon)
{
    ASSERT_TRUE(control.Icon().has_value());  // an empty picture, not none
    EXPECT_TRUE(control.Icon()->isNull());
    EXPECT_EQ(control.ToolTipText(), "Brovane");
    EXPECT_FALSE(control.Visible());
    EXPECT_FALSE(icon->shown);
    EXPECT_EQ(control.size(), QSize(18, 18));  // the face: 270 twips square
    control.resize(100, 40);
    EXPECT_EQ(control.size(), QSize(18, 18));
}

TEST_F(OnSystrayTest, VisibleAddsOneIconAndRemovesIt)
{
    QSignalSpy changed(&control, &UserControl::propertyChanged);
    control.setToolTipText("Pelvano");
    control.setIcon(filledIcon(Qt::blue));
    changed.clear();

    const std::pair<bool, int> writes[] = {{true, 1}, {true, 1}, {false, 1}, {false, 1}, {true, 2}};
    bool was = false;
    for (const auto& [value, adds] : writes) {
        control.letVisible(value);
        EXPECT_EQ(control.Visible(), value);
        EXPECT_EQ(icon->shown, value);
        EXPECT_EQ(icon->adds, adds);
        EXPECT_EQ(changed.size(), value != was ? 1 : 0);  // an equal value does nothing at all
        changed.clear();
        was = value;
    }
    EXPECT_EQ(icon->tip, "Pelvano");
    EXPECT_EQ(colourOf(icon->picture), QColor(Qt::blue));
}

TEST_F(OnSystrayTest, InADesignerVisibleAddsNoIcon)
{
    control.setAmbientUserMode(false);
    control.letVisible(true);
    EXPECT_TRUE(control.Visible());
    EXPECT_FALSE(icon->shown);
}

TEST_F(OnSystrayTest, IconNoneRemovesTheIconAndAPictureReplacesItsPicture)
{
    control.setIcon(filledIcon(Qt::red));
    control.letVisible(true);
    control.setIcon(filledIcon(Qt::green));
    EXPECT_EQ(colourOf(icon->picture), QColor(Qt::green));
    EXPECT_EQ(icon->adds, 1);

    control.setIcon(std::nullopt);
    EXPECT_FALSE(control.Icon().has_value());
    EXPECT_FALSE(control.Visible());
    EXPECT_FALSE(icon->shown);
}

TEST_F(OnSystrayTest, ToolTipIsTrimmedWhenWrittenAndFollowsTheShownIcon)
{
    control.setToolTipText("  Pelvano \t");
    EXPECT_EQ(control.ToolTipText(), "Pelvano");
    control.letVisible(true);
    EXPECT_EQ(icon->tip, "Pelvano");
    control.setToolTipText(" 新的 ");
    EXPECT_EQ(icon->tip, "新的");
}

TEST_F(OnSystrayTest, HostEventsBecomeTheControlsEvents)
{
    QSignalSpy doubleClicks(&control, &OnSystray::DoubleClick);
    std::vector<short> buttons;
    QObject::connect(&control, &OnSystray::RightButtonUp, [&](short& button) { buttons.push_back(button); });
    control.letVisible(true);
    emit icon->doubleClicked();
    emit icon->rightClicked();
    EXPECT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(buttons, std::vector<short>{2});
}

TEST_F(OnSystrayTest, LosingTheNotificationAreaIsReportedOnlyWhileTheIconIsShown)
{
    QSignalSpy lost(&control, &OnSystray::HostLost);
    EXPECT_TRUE(control.HostAvailable());
    tray.hostPresent = false;
    EXPECT_FALSE(control.HostAvailable());
    QTest::qWait(1200);  // more than two checks: a hidden icon has nothing to lose
    EXPECT_EQ(lost.size(), 0);

    tray.hostPresent = true;
    control.letVisible(true);
    tray.hostPresent = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return lost.size() == 1; }, 5000));
    QTest::qWait(1200);
    EXPECT_EQ(lost.size(), 1);  // said once
}

TEST_F(OnSystrayTest, EndingTheControlRemovesItsIcon)
{
    control.letVisible(true);
    control.terminate();
    EXPECT_FALSE(icon->shown);
}

TEST(OnSystrayStored, RoundTripAndAStoredVisibleShowsTheIconInARunningProgram)
{
    RecordingTray tray;
    PropertyBag bag;
    {
        OnSystray original;
        original.placeNew();
        original.setIcon(filledIcon(Qt::magenta));
        original.setToolTipText("Pelvano");
        bag = original.saveProperties();
        EXPECT_FALSE(bag.contains("Visible"));  // false is the default
    }
    EXPECT_TRUE(bag.contains("Icon"));

    OnSystray loaded;
    loaded.loadProperties(bag);
    EXPECT_EQ(loaded.ToolTipText(), "Pelvano");
    ASSERT_TRUE(loaded.Icon().has_value());
    EXPECT_EQ(colourOf(*loaded.Icon()), QColor(Qt::magenta));
    EXPECT_EQ(tray.shownCount(), 0);

    bag.WriteProperty("Visible", true, false);
    struct Case {
        bool userMode;
        int shown;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        OnSystray control;
        control.setAmbientUserMode(c.userMode);
        control.loadProperties(bag);
        EXPECT_TRUE(control.Visible());
        EXPECT_EQ(tray.shownCount(), c.shown);
    }

    PropertyBag noIcon;
    OnSystray bare;
    bare.loadProperties(noIcon);
    EXPECT_FALSE(bare.Icon().has_value());  // nothing stored: none
    EXPECT_EQ(bare.ToolTipText(), "Brovane");
}
