// How mouse, keys, access keys, focus and the holding window move the button and which
// events it raises, in which order.
#include "buttonfixture.h"

#include <functional>

using Log = std::vector<std::string>;

class ButtonInput : public ButtonFixture {
protected:
    static void press(lumobutton* b, Qt::MouseButton button, QPoint pos = {32, 20})
    {
        QTest::mousePress(b, button, {}, pos);
    }
    static void release(lumobutton* b, Qt::MouseButton button, QPoint pos = {32, 20})
    {
        QTest::mouseRelease(b, button, {}, pos);
    }
    static void doubleClick(lumobutton* b, QPoint pos = {32, 20})
    {
        // What the window delivers: press, release, double click (the second press), release.
        press(b, Qt::LeftButton, pos);
        release(b, Qt::LeftButton, pos);
        QTest::mouseDClick(b, Qt::LeftButton, {}, pos);
        release(b, Qt::LeftButton, pos);
    }
    static void key(lumobutton* b, QEvent::Type type, int key, Qt::KeyboardModifiers mods = {},
                    const QString& text = {})
    {
        QKeyEvent e(type, key, mods, text);
        QCoreApplication::sendEvent(b, &e);
    }
};

TEST_F(ButtonInput, EventSequences)
{
    struct Case {
        const char* name;
        std::function<void(lumobutton*)> act;
        Log events;
        int finalState;
    };
    const Case cases[] = {
        {"left click", [](lumobutton* b) { press(b, Qt::LeftButton); release(b, Qt::LeftButton); },
         {"MouseDown1", "Click", "MouseUp1"}, lumobutton::Normal},
        {"right click", [](lumobutton* b) { press(b, Qt::RightButton); release(b, Qt::RightButton); },
         {"MouseUp2"}, lumobutton::Normal},
        {"double click", [](lumobutton* b) { doubleClick(b); },
         {"MouseDown1", "Click", "MouseUp1", "MouseDown1", "DblClick", "Click", "MouseUp1"}, lumobutton::Normal},
        {"release on the left edge",
         [](lumobutton* b) { press(b, Qt::LeftButton); release(b, Qt::LeftButton, {0, 20}); },
         {"MouseDown1", "MouseUp1"}, lumobutton::Pressed},
        {"release on the top edge",
         [](lumobutton* b) { press(b, Qt::LeftButton); release(b, Qt::LeftButton, {32, 0}); },
         {"MouseDown1", "MouseUp1"}, lumobutton::Pressed},
        {"release at the width",
         [](lumobutton* b) { press(b, Qt::LeftButton); release(b, Qt::LeftButton, {65, 20}); },
         {"MouseDown1", "MouseUp1"}, lumobutton::Pressed},
        {"release one pixel inside",
         [](lumobutton* b) { press(b, Qt::LeftButton); release(b, Qt::LeftButton, {1, 1}); },
         {"MouseDown1", "Click", "MouseUp1"}, lumobutton::Normal},
        {"Enter", [](lumobutton* b) { key(b, QEvent::KeyPress, Qt::Key_Return, {}, "\r"); },
         {"Click", "KeyDown13", "KeyPress13"}, lumobutton::Normal},
        {"Enter repeated",
         [](lumobutton* b) {
             key(b, QEvent::KeyPress, Qt::Key_Return, {}, "\r");
             key(b, QEvent::KeyPress, Qt::Key_Return, {}, "\r");
         },
         {"Click", "KeyDown13", "KeyPress13", "Click", "KeyDown13", "KeyPress13"}, lumobutton::Normal},
        {"space",
         [](lumobutton* b) {
             key(b, QEvent::KeyPress, Qt::Key_Space, {}, " ");
             key(b, QEvent::KeyRelease, Qt::Key_Space, {}, " ");
         },
         {"KeyDown32", "KeyPress32", "Click", "KeyUp32"}, lumobutton::Normal},
        {"space with another key between",
         [](lumobutton* b) {
             key(b, QEvent::KeyPress, Qt::Key_Space, {}, " ");
             key(b, QEvent::KeyPress, Qt::Key_A, {}, "a");
             key(b, QEvent::KeyRelease, Qt::Key_A, {}, "a");
             key(b, QEvent::KeyRelease, Qt::Key_Space, {}, " ");
         },
         {"KeyDown32", "KeyPress32", "KeyDown65", "KeyPress97", "KeyUp32"}, lumobutton::Normal},
        {"Alt+Space",
         [](lumobutton* b) {
             key(b, QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, " ");
             key(b, QEvent::KeyRelease, Qt::Key_Space, Qt::AltModifier, " ");
         },
         {}, lumobutton::Normal},
        {"space held with the mouse down, pointer off the button",
         [](lumobutton* b) {
             press(b, Qt::LeftButton);
             moveMouse(b, {200, 20}, Qt::LeftButton);
             key(b, QEvent::KeyPress, Qt::Key_Space, {}, " ");
         },
         {"MouseDown1", "KeyDown32", "KeyPress32"}, lumobutton::Normal},
        {"pressed, moved off and back, released",
         [](lumobutton* b) {
             press(b, Qt::LeftButton);
             moveMouse(b, {200, 20}, Qt::LeftButton);
             EXPECT_EQ(b->drawState(), lumobutton::Normal);
             moveMouse(b, {30, 20}, Qt::LeftButton);
             EXPECT_EQ(b->drawState(), lumobutton::Pressed);
             release(b, Qt::LeftButton);
         },
         {"MouseDown1", "MouseEnter", "Click", "MouseUp1"}, lumobutton::Normal},
        {"hover: MouseEnter at every move, then leave",
         [](lumobutton* b) {
             moveMouse(b, {30, 20});
             EXPECT_EQ(b->drawState(), lumobutton::Hot);
             moveMouse(b, {31, 20});
             sendLeave(b);
         },
         {"MouseEnter", "MouseEnter", "MouseLeave"}, lumobutton::Normal},
        {"a moved-over corner cut by the shape is not on the button",
         [](lumobutton* b) { moveMouse(b, {0, 0}); }, {}, lumobutton::Normal},
    };
    for (const Case& c : cases) {
        NoVisualStyle off;  // the rounded face cuts its corners
        lumobutton* b = addButton();
        record(b);
        log.clear();
        c.act(b);
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_EQ(b->drawState(), c.finalState) << c.name;
        delete b;
    }
}

TEST_F(ButtonInput, CheckModeTogglesOnClickAndAtEverySpaceRepeat)
{
    lumobutton* b = addButton();
    b->setMode(lumobutton::CheckButton);
    press(b, Qt::LeftButton);
    release(b, Qt::LeftButton);
    EXPECT_TRUE(b->Value());
    EXPECT_EQ(b->drawState(), lumobutton::Pressed);  // the checked look
    key(b, QEvent::KeyPress, Qt::Key_Space, {}, " ");
    EXPECT_FALSE(b->Value());
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, {}, " ", true);
    QCoreApplication::sendEvent(b, &repeat);
    EXPECT_TRUE(b->Value());
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, {}, " ", true);
    QCoreApplication::sendEvent(b, &repeatUp);  // key repeat's releases count for nothing
    record(b);
    key(b, QEvent::KeyRelease, Qt::Key_Space, {}, " ");
    EXPECT_EQ(log, (Log{"Click", "KeyUp32"}));
    EXPECT_TRUE(b->Value());
}

TEST_F(ButtonInput, OptionButtonsClearTheirGroupOnlyInTheirOwnContainer)
{
    auto* frameA = new QWidget(window.get());
    frameA->setGeometry(0, 0, 150, 200);
    auto* frameB = new QWidget(window.get());
    frameB->setGeometry(150, 0, 150, 200);
    PropertyBag option = mainWindowBag("o");
    option.WriteProperty("Mode", 2, 0);
    lumobutton* a1 = addButton(option, {10, 10, 65, 41}, frameA);
    lumobutton* a2 = addButton(option, {10, 60, 65, 41}, frameA);
    lumobutton* push = addButton(mainWindowBag("p"), {10, 110, 65, 41}, frameA);
    lumobutton* b1 = addButton(option, {10, 10, 65, 41}, frameB);
    a2->setValue(true);
    b1->setValue(true);
    press(a1, Qt::LeftButton);
    release(a1, Qt::LeftButton);
    EXPECT_TRUE(a1->Value());
    EXPECT_FALSE(a2->Value());
    EXPECT_EQ(a2->drawState(), lumobutton::Normal);
    EXPECT_TRUE(b1->Value());
    // The space bar chooses too; a push button in the group is left alone.
    key(a2, QEvent::KeyPress, Qt::Key_Space, {}, " ");
    EXPECT_TRUE(a2->Value());
    EXPECT_FALSE(a1->Value());
    EXPECT_FALSE(push->Value());
}

TEST_F(ButtonInput, AccessKeyParsing)
{
    struct Case { const char* caption; QChar key; };
    const Case cases[] = {
        {"&Start", 's'},     {"开始(&S)", 's'},  {"a&&b", QChar()},   {"a&&b&c", 'c'},
        {"&&&x", 'x'},       {"a&&&b", 'b'},    {"a&&b&&c", QChar()}, {"x&", QChar()},
        {"&", QChar()},      {"A", QChar()},    {"", QChar()},        {"&&", QChar()},
        {"a&&b&", QChar()},  {"&1", '1'},
    };
    lumobutton* b = addButton();
    for (const Case& c : cases) {
        b->setCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(b->accessKey(), c.key) << c.caption;
        EXPECT_EQ(b->accessKeys(), c.key.isNull() ? QString() : QString(c.key)) << c.caption;
    }
}

TEST_F(ButtonInput, AccessKeyClicksAndTogglesUnlessDisabled)
{
    lumobutton* b = addButton(mainWindowBag("&Go"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    record(b);
    QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(log, (Log{"Click"}));
    b->setMode(lumobutton::CheckButton);
    QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(b->Value());
    b->setEnabled(false);
    log.clear();
    QTest::keyClick(window.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonInput, DisabledButtonTakesNoInput)
{
    lumobutton* b = addButton();
    record(b);
    b->setEnabled(false);
    const QImage look = b->surface().copy();
    press(b, Qt::LeftButton);
    release(b, Qt::LeftButton);
    moveMouse(b, {30, 20});
    key(b, QEvent::KeyPress, Qt::Key_Return, {}, "\r");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->surface(), look);
}

TEST_F(ButtonInput, ClickHandlerMayDisableTheButtonBeforeMouseUp)
{
    lumobutton* b = addButton();
    record(b);
    QObject::connect(b, &lumobutton::Click, b, [b] { b->setEnabled(false); });
    press(b, Qt::LeftButton);
    release(b, Qt::LeftButton);
    EXPECT_EQ(log, (Log{"MouseDown1", "Click", "MouseUp1"}));
    EXPECT_FALSE(b->isEnabled());
}

TEST_F(ButtonInput, ClickHandlerMayDeleteTheButton)
{
    lumobutton* b = addButton();
    QObject::connect(b, &lumobutton::Click, b, [b] { delete b; });
    press(b, Qt::LeftButton);
    release(b, Qt::LeftButton);
    EXPECT_TRUE(window->findChildren<lumobutton*>().isEmpty());
}

TEST_F(ButtonInput, ArrowKeysMoveTheFocusAndStillRaiseKeyDown)
{
    lumobutton* first = addButton(mainWindowBag("1"), {10, 10, 65, 41});
    lumobutton* second = addButton(mainWindowBag("2"), {80, 10, 65, 41});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    first->setFocus();
    record(first);
    key(first, QEvent::KeyPress, Qt::Key_Right);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(log, (Log{"KeyDown39"}));
    key(second, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(ButtonInput, LosingTheFocusShowsHotOnlyOverTheButtonOfAnActiveWindow)
{
    lumobutton* b = addButton();
    lumobutton* other = addButton(mainWindowBag("2"), {80, 10, 65, 41});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sendToWindow(QEvent::WindowActivate);
    b->setFocus();
    moveMouse(b, {30, 20});
    press(b, Qt::LeftButton);
    other->setFocus();
    EXPECT_EQ(b->drawState(), lumobutton::Hot);
    EXPECT_FALSE(b->hasFocusFlag());
}

TEST_F(ButtonInput, HoldingWindowActivationReachesEveryButtonAndHooksComeOffInAnyOrder)
{
    lumobutton* a = addButton(mainWindowBag("a"), {10, 10, 65, 41});
    lumobutton* b = addButton(mainWindowBag("b"), {80, 10, 65, 41});
    lumobutton* c = addButton(mainWindowBag("c"), {150, 10, 65, 41});
    sendToWindow(QEvent::WindowActivate);
    EXPECT_TRUE(a->parentActive() && b->parentActive() && c->parentActive());

    // Deactivating while pressed: back to normal, focus flag gone.
    press(b, Qt::LeftButton);
    EXPECT_EQ(b->drawState(), lumobutton::Pressed);
    sendToWindow(QEvent::WindowDeactivate);
    EXPECT_EQ(b->drawState(), lumobutton::Normal);
    EXPECT_FALSE(b->hasFocusFlag());
    EXPECT_FALSE(a->parentActive() || b->parentActive() || c->parentActive());
    release(b, Qt::LeftButton);

    b->terminate();  // the middle hook comes off first
    sendToWindow(QEvent::WindowActivate);
    EXPECT_TRUE(a->parentActive());
    EXPECT_FALSE(b->parentActive());
    EXPECT_TRUE(c->parentActive());
    delete a;
    sendToWindow(QEvent::WindowDeactivate);
    EXPECT_FALSE(c->parentActive());
    delete c;
    sendToWindow(QEvent::WindowActivate);  // nothing left hooked: nothing to crash on
}

TEST_F(ButtonInput, ReleasingTheSpaceBarAlwaysEndsTheCaptureItTook)
{
    // Alt going down while the space bar is held ends the space press, but the capture
    // the press took must still end with the space bar, which raises KeyUp.
    lumobutton* b = addButton();
    record(b);
    key(b, QEvent::KeyPress, Qt::Key_Space, {}, " ");
    ASSERT_EQ(QWidget::mouseGrabber(), b);
    key(b, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    key(b, QEvent::KeyRelease, Qt::Key_Space, Qt::AltModifier, " ");
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(log, (Log{"KeyDown32", "KeyPress32", "KeyDown18", "KeyUp32"}));
    EXPECT_EQ(b->drawState(), lumobutton::Normal);
    key(b, QEvent::KeyRelease, Qt::Key_Alt);
}

TEST_F(ButtonInput, APressThatActivatesTheWindowShowsThePressedLook)
{
    // The window system delivers the press before the activation it causes.
    lumobutton* b = addButton();
    record(b);
    sendToWindow(QEvent::WindowDeactivate);
    press(b, Qt::LeftButton);
    sendToWindow(QEvent::WindowActivate);
    EXPECT_EQ(b->drawState(), lumobutton::Pressed);
    EXPECT_TRUE(b->parentActive());
    release(b, Qt::LeftButton);
    EXPECT_EQ(log, (Log{"MouseDown1", "Click", "MouseUp1"}));
    EXPECT_EQ(b->drawState(), lumobutton::Normal);

    // Activation with no button held still shows the normal look.
    moveMouse(b, {30, 20});
    ASSERT_EQ(b->drawState(), lumobutton::Hot);
    sendToWindow(QEvent::WindowDeactivate);
    sendToWindow(QEvent::WindowActivate);
    EXPECT_EQ(b->drawState(), lumobutton::Normal);
}

TEST_F(ButtonInput, DoubleClickThroughTheWindowRaisesEachEventOnce)
{
    // The window system delivers the second press of a double click as a press and then a
    // double click; the button must count it once.
    NoVisualStyle off;
    lumobutton* b = addButton();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    record(b);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, b->mapTo(window.get(), QPoint(32, 20)));
    std::erase(log, "MouseEnter");
    EXPECT_EQ(log, (Log{"MouseDown1", "Click", "MouseUp1", "MouseDown1", "DblClick", "Click", "MouseUp1"}));
    EXPECT_EQ(b->drawState(), lumobutton::Normal);
}

TEST_F(ButtonInput, FocusGainedByTabShowsAtOnce)
{
    NoVisualStyle off;  // the rounded face draws a focus ring
    for (const int style : {int(lumobutton::Classic), int(lumobutton::Rounded)}) {
        SCOPED_TRACE(style);
        lumobutton* other = addButton(mainWindowBag("2"), {80, 10, 65, 41});
        lumobutton* b = addButton();
        for (lumobutton* button : {other, b}) {
            button->setButtonStyle(style);
            button->setShowFocusRect(true);
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        sendToWindow(QEvent::WindowActivate);
        other->setFocus();
        QTest::qWait(20);
        ASSERT_FALSE(b->hasFocusFlag());
        const QImage before = b->surface().copy();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(b->hasFocusFlag());
        const QImage shown = b->surface().copy();
        EXPECT_TRUE(shown != before) << "the focus look did not show";
        b->RedrawButton();
        EXPECT_TRUE(b->surface() == shown) << "a later redraw changed the look";
        delete other;
        delete b;
    }
}
