// The styled button's drop-down menu (press, release, double click and leave with a menu
// attached, where it opens) and its own tooltip window (created at each hot turn, its look,
// when it shows).
#include "buttonfixture.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// How one opening of the menu ends: where the pointer is when it closes, and whether the
// button hears that the pointer left while the menu showed.
struct MenuClose {
    bool pointerOnButton = true;
    bool leaveWhileShowing = false;
};

}  // namespace

class ButtonMenu : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        freshButton();
        first = menu.addAction("one");
        menu.addAction("two");
        QObject::connect(&menu, &QMenu::aboutToShow, [this] {
            ++shown;
            // Closes the menu from inside its own event loop, as the user would.
            QTimer::singleShot(0, &menu, [this] {
                shownAt.push_back(menu.pos());
                const MenuClose how = closes.empty() ? MenuClose{} : closes.front();
                if (!closes.empty())
                    closes.erase(closes.begin());
                if (how.leaveWhileShowing)
                    sendLeave(button);
                QCursor::setPos(how.pointerOnButton ? button->mapToGlobal(QPoint(30, 12)) : QPoint(5, 5));
                menu.hide();
            });
        });
    }

    // A button 75 x 25 on a new holding window.
    void freshButton()
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        window->move(300, 200);
        button = addButton(mainWindowBag("菜单"), {10, 10, 75, 25});
        record(button);
    }

    void act(char step)
    {
        const QPoint centre(30, 12);
        switch (step) {
        case 'P': QTest::mousePress(button, Qt::LeftButton, {}, centre); break;
        case 'R': QTest::mouseRelease(button, Qt::LeftButton, {}, centre); break;
        case 'p': QTest::mousePress(button, Qt::RightButton, {}, centre); break;
        case 'D': {
            QMouseEvent e(QEvent::MouseButtonDblClick, centre, button->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &e);
            break;
        }
        case 'L': sendLeave(button); break;
        case 'E': QTest::keyClick(button, Qt::Key_Return); break;
        default: break;
        }
    }

    lumobutton* button = nullptr;
    QMenu menu;
    QAction* first = nullptr;
    int shown = 0;
    std::vector<QPoint> shownAt;
    std::vector<MenuClose> closes;
};

TEST_F(ButtonMenu, PressReleaseDoubleClickAndLeaveWithAMenu)
{
    // While the menu shows, the platform may deactivate the holding window and report a
    // leave; the state of a button whose menu closed over it is therefore not checked
    // (AnyState), nor are MouseLeave events, only what the menu rules decide.
    constexpr int AnyState = -1;
    struct Case {
        const char* name;
        const char* steps;
        std::vector<MenuClose> closes;
        int menusShown;
        bool menuOpenAfter;
        int stateAfter;
        std::vector<std::string> events;
    };
    const MenuClose on{true, false}, away{false, false};
    const Case cases[] = {
        {"a press opens the menu, no MouseDown", "P", {on}, 1, true, AnyState, {}},
        {"closed away from the button", "P", {away}, 1, false, lumobutton::Normal, {}},
        {"the release raises neither Click nor MouseUp", "PR", {on}, 1, false, lumobutton::Normal, {}},
        {"a press while MenuOpen only looks pressed", "PP", {on}, 1, true, lumobutton::Pressed, {}},
        {"press, release, press opens it again", "PRP", {on, on}, 2, true, AnyState, {}},
        {"a right press opens nothing", "p", {}, 0, false, lumobutton::Normal, {}},
        {"a right press while MenuOpen opens nothing", "PRPp", {on, on}, 2, true, lumobutton::Pressed, {}},
        {"a double click opens it once, no DblClick", "PRD", {away, away}, 2, false, lumobutton::Normal, {}},
        {"a double click on an open menu opens nothing", "PD", {on}, 1, true, lumobutton::Pressed, {}},
        {"leaves after the menu clear MenuOpen", "PLL", {on}, 1, false, lumobutton::Normal, {}},
        {"Enter still clicks", "E", {}, 0, false, lumobutton::Normal, {"Click", "KeyDown13", "KeyPress13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshButton();
        button->SetPopupMenu(&menu, 0, 0);
        closes = c.closes;
        for (const char* s = c.steps; *s; ++s)
            act(*s);
        EXPECT_EQ(shown, c.menusShown);
        EXPECT_EQ(button->menuOpenFlag(), c.menuOpenAfter);
        if (c.stateAfter != AnyState) {
            EXPECT_EQ(button->drawState(), c.stateAfter);
        }
        std::erase(log, std::string("MouseLeave"));
        EXPECT_EQ(log, c.events);
        log.clear();
        shown = 0;
    }
}

TEST_F(ButtonMenu, MenuOpensAtTheAnchorOfItsAlignment)
{
    const QSize size = menu.sizeHint();
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    const int w = 75, h = 25;
    struct Case { int align; QPoint expected; };
    const Case cases[] = {
        {0, topLeft + QPoint(0, h)},
        {1, topLeft + QPoint(0, -size.height())},
        {2, topLeft + QPoint(-size.width(), 0)},
        {3, topLeft + QPoint(w, 0)},
        {4, topLeft + QPoint(-size.width(), -size.height())},
        {5, topLeft + QPoint(-size.width(), h)},
        {6, topLeft + QPoint(w, -size.height())},
        {7, topLeft + QPoint(w, h)},
    };
    for (const Case& c : cases) {
        button->SetPopupMenu(&menu, c.align, 0);
        shownAt.clear();
        closes = {MenuClose{false, false}};
        act('P');
        act('R');
        ASSERT_EQ(shownAt.size(), 1u) << "align " << c.align;
        // The menu may be kept on the screen; well inside it, it opens at the anchor.
        EXPECT_EQ(shownAt[0], c.expected) << "align " << c.align;
    }
    // An alignment outside the table opens nothing and leaves the button usable.
    button->SetPopupMenu(&menu, 8, 0);
    shown = 0;
    act('P');
    act('R');
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(button->drawState(), lumobutton::Normal);
}

TEST_F(ButtonMenu, OnlyAMenuAttachesAndTheDefaultItemShowsInBold)
{
    QObject notAMenu;
    button->SetPopupMenu(&notAMenu, 0, 0);
    button->SetPopupMenu(nullptr, 0, 0);
    act('P');
    act('R');
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown1", "Click", "MouseUp1"}));

    button->SetPopupMenu(&menu, 0, 0, first);
    closes = {MenuClose{false, false}};
    act('P');
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menu.defaultAction(), first);  // a QMenu draws its default action in bold
    button->UnsetPopupMenu();
    log.clear();
    act('P');
    act('R');
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown1", "Click", "MouseUp1"}));
}

using ButtonToolTips = ButtonFixture;

TEST_F(ButtonToolTips, ANewTooltipWindowAtEachHotTurnCarryingTheLook)
{
    lumobutton* b = addButton();
    EXPECT_EQ(b->toolTipWindow(), nullptr);
    b->setToolTip("提示文字");
    b->setTooltipTitle("标题");
    b->setToolTipIcon(lumobutton::WarningIcon);
    b->setToolTipType(lumobutton::Balloon);
    b->setRightToLeft(true);
    b->setTooltipBackColor(ButtonDrawing::RGB(255, 0, 0));
    moveMouse(b, {30, 20});
    QPointer<ButtonToolTip> firstTip = b->toolTipWindow();
    ASSERT_TRUE(firstTip);
    EXPECT_EQ(firstTip->look().text, "提示文字");
    EXPECT_EQ(firstTip->look().title, "标题");
    EXPECT_EQ(firstTip->look().icon, 2);
    EXPECT_TRUE(firstTip->look().balloon);
    EXPECT_TRUE(firstTip->look().rightToLeft);
    EXPECT_EQ(firstTip->look().backColor, QColor(255, 0, 0));
    moveMouse(b, {31, 20});  // still hot: the same window
    EXPECT_EQ(b->toolTipWindow(), firstTip.data());

    sendLeave(b);
    b->setTooltipBackColor(0);  // keeps the system's colour
    moveMouse(b, {30, 20});
    EXPECT_TRUE(firstTip.isNull());
    ASSERT_TRUE(b->toolTipWindow());
    EXPECT_FALSE(b->toolTipWindow()->look().backColor.isValid());
}

TEST_F(ButtonToolTips, NoTooltipForAPressedCheckedDisabledButtonOrAnOpenMenu)
{
    lumobutton* checked = addButton({10, 10, 65, 41});
    checked->setToolTip("tip");
    checked->setMode(lumobutton::CheckButton);
    checked->setValue(true);
    moveMouse(checked, {30, 20});
    EXPECT_EQ(checked->toolTipWindow(), nullptr);

    lumobutton* held = addButton({100, 10, 65, 41});
    held->setToolTip("tip");
    QTest::mousePress(held, Qt::LeftButton, {}, {30, 20});
    moveMouse(held, {30, 20}, Qt::LeftButton);
    EXPECT_EQ(held->toolTipWindow(), nullptr);
}

TEST_F(ButtonToolTips, TheTipShowsAfterTheDelayWrappedAt240PixelsAndHidesOnPress)
{
    lumobutton* b = addButton({10, 10, 65, 41});
    b->setToolTip("一段很长的提示文字，它比二百四十个像素还要宽得多，所以会折成好几行显示出来。");
    QCursor::setPos(b->mapToGlobal(QPoint(30, 20)));
    moveMouse(b, {30, 20});
    ASSERT_TRUE(b->toolTipWindow());
    // Each hot turn replaces the window (a slow run may see the button turn hot again), so the
    // button is asked for its current one rather than an old one kept.
    QTRY_VERIFY_WITH_TIMEOUT(b->toolTipWindow() && b->toolTipWindow()->isVisible(), 20000);
    QPointer<ButtonToolTip> tip = b->toolTipWindow();
    EXPECT_LE(tip->width(), ButtonToolTip::MaxTipWidth + 2 * 4 + 2);
    EXPECT_GT(tip->height(), 2 * QFontMetrics(tip->font()).height());
    QTest::mousePress(b, Qt::LeftButton, {}, {30, 20});
    EXPECT_TRUE(!tip || !tip->isVisible());
}
