// The capture box driven by key events on its text box, with a recording hot-key backend
// in place of the desktop's.
#include "messagebox.h"
#include "privateconfig.h"
#include "recordinghotkeys.h"
#include "rkhotkey.h"
#include "runtimeerror.h"
#include "settingsfile.h"
#include "widgets.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Shown {
    QString text;
    MsgBoxIcon icon;
    QString title;
    bool operator==(const Shown&) const = default;
};

class RKHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<RecordingHotKeys>();
        hotKeys = backend.get();
        setDesktopHotKeys(std::move(backend));
        setMsgBoxObserver([this](const QString& text, MsgBoxIcon icon, const QString& title) {
            boxes.push_back({text, icon, title});
        });
        box = makeBox("RKHotKey1");
        QObject::connect(box, &RKHotKey::KeyDown, [this](int& k, int& s) { keyDowns.push_back({k, s}); });
        QObject::connect(box, &RKHotKey::KeyUp, [this](int& k, int& s) { keyUps.push_back({k, s}); });
    }
    void TearDown() override
    {
        delete box;
        setMsgBoxObserver({});
        setDesktopHotKeys(nullptr);
    }
    RKHotKey* makeBox(const char* name, PropertyBag bag = iniBag())
    {
        auto* b = new RKHotKey;
        b->setObjectName(name);
        b->resize(89, 25);
        b->loadProperties(bag);
        return b;
    }
    static PropertyBag iniBag()
    {
        PropertyBag bag;
        bag.WriteProperty("INIFileName", "setting.ini");
        return bag;
    }
    // One key event as the keyboard sends it (QTest would add presses of the modifiers).
    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(box->txtHotKey, &event);
    }
    void down(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { send(QEvent::KeyPress, key, modifiers); }
    void up(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { send(QEvent::KeyRelease, key, modifiers); }
    void expectCombination(const QString& text, int keyCode, int modKeyCode)
    {
        EXPECT_EQ(box->Text(), text);
        EXPECT_EQ(box->KeyCode(), keyCode);
        EXPECT_EQ(box->ModKeyCode(), modKeyCode);
    }
    void capture(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        down(key, modifiers);
        up(key, modifiers);
    }

    PrivateConfig privateConfig;
    RecordingHotKeys* hotKeys = nullptr;
    RKHotKey* box = nullptr;
    std::vector<Shown> boxes;
    std::vector<std::pair<int, int>> keyDowns, keyUps;
};

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Shift = Qt::ShiftModifier;

}  // namespace

TEST_F(RKHotKeyTest, CtrlF5ShowsThePrefixWhileHeldThenTheCombination)
{
    down(Qt::Key_Control, Ctrl);
    EXPECT_EQ(box->Text(), "Ctrl + ");
    down(Qt::Key_F5, Ctrl);
    EXPECT_EQ(box->Text(), "Ctrl + F5");
    EXPECT_EQ(box->txtHotKey->cursorPosition(), box->Text().size());
    up(Qt::Key_F5, Ctrl);
    up(Qt::Key_Control, Ctrl);  // X reports the state before the event
    expectCombination("Ctrl + F5", 116, 2);
    EXPECT_EQ(keyDowns, (std::vector<std::pair<int, int>>{{17, 2}, {116, 2}}));
    EXPECT_EQ(keyUps, (std::vector<std::pair<int, int>>{{116, 2}, {17, 0}}));
}

TEST_F(RKHotKeyTest, ModifiersStandInTheOrderWinCtrlAltShift)
{
    down(Qt::Key_Shift, Shift);
    down(Qt::Key_Alt, Shift | Alt);
    down(Qt::Key_Control, Shift | Alt | Ctrl);
    down(Qt::Key_F12, Shift | Alt | Ctrl);
    EXPECT_EQ(box->Text(), "Ctrl + Alt + Shift + F12");
    up(Qt::Key_Shift, Alt | Ctrl);
    up(Qt::Key_F12, Alt | Ctrl);
    expectCombination("Ctrl + Alt + Shift + F12", 123, 7);

    down(Qt::Key_Super_L, Qt::MetaModifier);
    EXPECT_EQ(box->Text(), "Win + ");
    down(Qt::Key_A, Qt::MetaModifier | Ctrl);
    up(Qt::Key_A, Qt::MetaModifier | Ctrl);
    up(Qt::Key_Super_L, Ctrl);
    expectCombination("Win + Ctrl + A", 65, 10);
}

TEST_F(RKHotKeyTest, WorkedExamplesEndAsTheTableSays)
{
    struct Step {
        bool press;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    struct Example {
        const char* what;
        std::vector<Step> steps;
        const char* text;
        int keyCode, modKeyCode;
    };
    const Example examples[] = {
        {"Win + A", {{true, Qt::Key_Super_L, {}}, {true, Qt::Key_A, {}}, {false, Qt::Key_A, {}}, {false, Qt::Key_Super_L, {}}},
         "Win + A", 65, 8},
        {"modifiers alone", {{true, Qt::Key_Control, Ctrl}, {true, Qt::Key_Shift, Ctrl | Shift}, {false, Qt::Key_Shift, Ctrl}},
         "无", 0, 0},
        {"a key alone", {{true, Qt::Key_A, {}}, {false, Qt::Key_A, {}}}, "A", 65, 0},
        {"key-ups in any order", {{true, Qt::Key_Alt, Alt}, {true, Qt::Key_1, Alt}, {false, Qt::Key_Alt, {}}, {false, Qt::Key_1, {}}},
         "Alt + 1", 49, 1},
        {"a modifier after a combination replaces it",
         {{true, Qt::Key_Control, Ctrl}, {true, Qt::Key_A, Ctrl}, {true, Qt::Key_Shift, Ctrl | Shift}, {false, Qt::Key_A, Ctrl | Shift}},
         "无", 0, 0},
        {"shifted digit", {{true, Qt::Key_Shift, Shift}, {true, Qt::Key_Exclam, Shift}, {false, Qt::Key_Exclam, Shift}},
         "Shift + 1", 49, 4},
        {"arrow", {{true, Qt::Key_Left, {}}, {false, Qt::Key_Left, {}}}, "Left", 37, 0},
        {"navigation", {{true, Qt::Key_PageUp, Ctrl}, {false, Qt::Key_PageUp, Ctrl}}, "Ctrl + Page Up", 33, 2},
        {"keypad", {{true, Qt::Key_7, Qt::KeypadModifier}, {false, Qt::Key_7, Qt::KeypadModifier}}, "Num 7", 103, 0},
        {"space and enter", {{true, Qt::Key_Space, Alt}, {false, Qt::Key_Space, Alt}}, "Alt + Space", 32, 1},
        {"right Windows is an ordinary key", {{true, Qt::Key_Super_R, {}}, {false, Qt::Key_Super_R, {}}}, "Right Windows", 92, 0},
        {"punctuation", {{true, Qt::Key_Minus, Ctrl}, {false, Qt::Key_Minus, Ctrl}}, "Ctrl + -", 189, 2},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.what);
        for (const Step& step : example.steps)
            step.press ? down(step.key, step.modifiers) : up(step.key, step.modifiers);
        expectCombination(QString::fromUtf8(example.text), example.keyCode, example.modKeyCode);
    }
}

TEST_F(RKHotKeyTest, LosingTheFocusWithOnlyModifiersDownEndsAsIfTheyWereLetGo)
{
    capture(Qt::Key_F5, Ctrl);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(box->txtHotKey, &focusOut);
    expectCombination("Ctrl + F5", 116, 2);  // a finished combination stays

    down(Qt::Key_Super_L);
    down(Qt::Key_Control, Ctrl);
    EXPECT_EQ(box->Text(), "Win + Ctrl + ");
    QCoreApplication::sendEvent(box->txtHotKey, &focusOut);
    expectCombination("无", 0, 0);
    down(Qt::Key_A);  // the Windows key is no longer counted as held
    expectCombination("A", 65, 0);
}

TEST_F(RKHotKeyTest, TheKeyDownHandlerCanChangeTheKeyAndItsShift)
{
    QObject::connect(box, &RKHotKey::KeyDown, [](int& keyCode, int& shift) {
        if (keyCode == 116) {
            keyCode = 117;  // F5 becomes F6
            shift = 4;      // and Ctrl becomes Alt
        }
    });
    down(Qt::Key_F5, Ctrl);
    expectCombination("Alt + F6", 117, 1);
}

TEST_F(RKHotKeyTest, TheApplicationsKeyIsIgnoredAtKeyDown)
{
    capture(Qt::Key_F5, Ctrl);
    keyDowns.clear();
    down(Qt::Key_Menu);
    EXPECT_TRUE(keyDowns.empty());
    expectCombination("Ctrl + F5", 116, 2);
    up(Qt::Key_Menu);  // its key-up still runs, and a chosen key stays
    expectCombination("Ctrl + F5", 116, 2);
    EXPECT_EQ(keyUps.back(), (std::pair<int, int>{93, 0}));
}

TEST_F(RKHotKeyTest, TypingNeverChangesTheTextAndTabStillMovesOn)
{
    QTest::keyClicks(box->txtHotKey, "xyz");
    expectCombination("Z", 90, 0);
    EXPECT_EQ(box->txtHotKey->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST_F(RKHotKeyTest, EnablingGrabsTheCombinationAndAPressRaisesHotKeyPressed)
{
    int pressed = 0;
    QObject::connect(box, &RKHotKey::HotKeyPressed, [&] { ++pressed; });
    capture(Qt::Key_F5, Ctrl);
    box->setHotKeyEnabled(true);
    EXPECT_TRUE(box->HotKeyEnabled());
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(hotKeys->grabs.size(), 1u);
    EXPECT_EQ(hotKeys->grabs.begin()->second.first, (RecordingHotKeys::Combination{116, 2}));
    hotKeys->press({116, 2});
    hotKeys->press({116, 2});
    EXPECT_EQ(pressed, 2);

    const int calls = hotKeys->calls;
    box->setHotKeyEnabled(true);  // the value it already has: nothing happens
    EXPECT_EQ(hotKeys->calls, calls);
    box->setHotKeyEnabled(false);
    EXPECT_TRUE(hotKeys->grabs.empty());
    box->setHotKeyEnabled(false);
    EXPECT_EQ(hotKeys->calls, calls + 1);
    box->setHotKeyEnabled(true);  // enabling again with the same combination works
    EXPECT_TRUE(box->HotKeyEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RKHotKeyTest, EnablingWithoutAKeyOrWithATakenOneIsRefusedWithAMessage)
{
    box->setHotKeyEnabled(true);
    EXPECT_EQ(boxes, (std::vector<Shown>{{"未设置热键", MsgCritical, "错误"}}));
    EXPECT_FALSE(box->HotKeyEnabled());
    EXPECT_EQ(hotKeys->calls, 0);

    boxes.clear();
    hotKeys->taken.insert({116, 2});
    capture(Qt::Key_F5, Ctrl);
    box->setHotKeyEnabled(true);
    EXPECT_EQ(boxes, (std::vector<Shown>{{"热键冲突，请换一个热键。", MsgCritical, "错误"}}));
    EXPECT_FALSE(box->HotKeyEnabled());
    expectCombination("无", 0, 0);
}

// A key no hot key can be made of is refused as it is pressed, in words that say so; the
// combination shown before stays, as for the Applications key.
TEST_F(RKHotKeyTest, AKeyWithoutACodeIsRefusedAtCaptureAndChangesNothing)
{
    capture(Qt::Key_F5, Ctrl);
    keyDowns.clear();
    down(Qt::Key_LaunchB);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_LaunchB, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(box->txtHotKey, &repeat);
    up(Qt::Key_LaunchB);
    EXPECT_EQ(boxes, (std::vector<Shown>{{"这个键不能用作热键，请换一个键。", MsgCritical, "错误"}}));
    expectCombination("Ctrl + F5", 116, 2);
    EXPECT_TRUE(keyDowns.empty());
}

// A stored media key on a keyboard without it: not a conflict, and the combination stays for
// the keyboard that has it.
TEST_F(RKHotKeyTest, AKeyTheKeyboardLacksIsRefusedAsMissingNotAsTaken)
{
    capture(Qt::Key_VolumeUp, Qt::NoModifier);
    expectCombination("Volume Up", 0xAF, 0);
    hotKeys->missing.insert(0xAF);
    box->setHotKeyEnabled(true);
    EXPECT_EQ(boxes, (std::vector<Shown>{{"当前键盘上没有“Volume Up”键，无法设为热键。", MsgCritical, "错误"}}));
    EXPECT_FALSE(box->HotKeyEnabled());
    EXPECT_EQ(hotKeys->calls, 0);
    expectCombination("Volume Up", 0xAF, 0);
}

TEST_F(RKHotKeyTest, AnyCapturingKeyDownReleasesTheGrabButTheApplicationsKeyDoesNot)
{
    capture(Qt::Key_F5, Ctrl);
    box->setHotKeyEnabled(true);
    down(Qt::Key_Menu);
    EXPECT_TRUE(box->HotKeyEnabled());
    down(Qt::Key_Control, Ctrl);  // even a modifier, even the same combination again
    EXPECT_FALSE(box->HotKeyEnabled());
    EXPECT_TRUE(hotKeys->grabs.empty());
}

TEST_F(RKHotKeyTest, TerminateReleasesTheGrab)
{
    capture(Qt::Key_F5, Ctrl);
    box->setHotKeyEnabled(true);
    box->terminate();
    EXPECT_TRUE(hotKeys->grabs.empty());
}

TEST_F(RKHotKeyTest, SavesItsThreeKeysAndLoadsThemBack)
{
    capture(Qt::Key_F5, Ctrl);
    ASSERT_TRUE(box->SaveSettings());
    QFile file(IniFilePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[RKHotKey]\nRKHotKey1Text=Ctrl + F5\nRKHotKey1KeyCode=116\nRKHotKey1ModKeyCode=2\n"));

    RKHotKey* again = makeBox("RKHotKey1");
    EXPECT_EQ(again->Text(), "Ctrl + F5");
    EXPECT_EQ(again->KeyCode(), 116);
    EXPECT_EQ(again->ModKeyCode(), 2);
    EXPECT_FALSE(again->HotKeyEnabled());
    RKHotKey* other = makeBox("RKHotKey2");  // keys of another name are not its own
    EXPECT_EQ(other->Text(), "无");
    EXPECT_EQ(other->KeyCode(), 0);
    delete again;
    delete other;
}

TEST_F(RKHotKeyTest, HandEditedNumbersThatAreNotNumbersLoadAsZero)
{
    SetIniFilePath("setting.ini");
    QDir().mkpath(QFileInfo(IniFilePath).absolutePath());
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"abc", 0}, {"116", 116}, {" 116 ", 116}, {"1.5", 0}, {"-3", 0}, {"99999999999", 0}, {"&H74", 116},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        WriteIniValue("RKHotKey", "RKHotKey9KeyCode", stored);
        WriteIniValue("RKHotKey", "RKHotKey9ModKeyCode", stored);
        RKHotKey* loaded = makeBox("RKHotKey9");
        EXPECT_EQ(loaded->KeyCode(), expected);
        EXPECT_EQ(loaded->ModKeyCode(), expected <= 15 ? expected : 0);
        delete loaded;
    }
}

TEST_F(RKHotKeyTest, TheSettingsStoreKeepsTheSameKeys)
{
    PropertyBag bag;
    bag.WriteProperty("SettingLocation", 1);
    bag.WriteProperty("RegKeyName", "HotKeyTest");
    RKHotKey* stored = makeBox("RKHotKey1", bag);
    QTest::keyPress(stored->txtHotKey, Qt::Key_F7, Alt);
    ASSERT_TRUE(stored->SaveSettings());
    RKHotKey* loaded = makeBox("RKHotKey1", bag);
    EXPECT_EQ(loaded->Text(), "Alt + F7");
    EXPECT_EQ(loaded->KeyCode(), 118);
    EXPECT_EQ(loaded->ModKeyCode(), 1);
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/zorvikpelvano/HotKeyTest.conf"));
    EXPECT_FALSE(QFile::exists(IniFilePath));
    delete stored;
    delete loaded;
}

TEST_F(RKHotKeyTest, DesignTimePropertiesAreRefusedAtRunTime)
{
    const auto expectRefused = [](const std::function<void()>& write) {
        try {
            write();
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), 382);
        }
    };
    expectRefused([&] { box->setINIFileName("other.ini"); });
    expectRefused([&] { box->setSettingLocation(1); });
    expectRefused([&] { box->setRegKeyName("Other"); });
    EXPECT_EQ(box->INIFileName(), "setting.ini");
    EXPECT_EQ(box->SettingLocation(), 0);
    EXPECT_EQ(box->RegKeyName(), "RKHotKey");

    box->setAmbientUserMode(false);
    std::vector<QString> changed;
    QObject::connect(box, &UserControl::propertyChanged, [&](const QString& name) { changed.push_back(name); });
    box->setINIFileName("other.ini");
    EXPECT_EQ(box->INIFileName(), "other.ini");
    EXPECT_EQ(changed, std::vector<QString>{"INIFileName"});
}

TEST_F(RKHotKeyTest, PropertiesRoundTripThroughTheBag)
{
    box->setAmbientUserMode(false);
    box->setBackColor(0x00FF0000);
    box->setBorderStyle(0);
    box->setToolTipText("tip");
    const PropertyBag bag = box->saveProperties();
    EXPECT_EQ(bag.names(), (QStringList{"BackColor", "BorderStyle", "ToolTipText", "INIFileName"}));
    RKHotKey* copy = makeBox("RKHotKey1", bag);
    EXPECT_EQ(copy->BackColor(), 0x00FF0000u);
    EXPECT_EQ(copy->BorderStyle(), 0);
    EXPECT_FALSE(copy->txtHotKey->hasFrame());
    EXPECT_EQ(copy->ToolTipText(), "tip");
    EXPECT_EQ(copy->txtHotKey->palette().color(QPalette::Base), QColor(0, 0, 255));
    delete copy;
}

// A combination wider than the box shows its start while the box is at rest: after the
// capture ends elsewhere and after it loads from the settings file.
TEST_F(RKHotKeyTest, ALongCombinationShowsItsStartAtRest)
{
    capture(Qt::Key_Left, Alt | Shift);
    ASSERT_EQ(box->Text(), "Alt + Shift + Left");
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(box->txtHotKey, &focusOut);
    box->txtHotKey->grab();  // lays the text out as it is drawn
    EXPECT_LT(box->txtHotKey->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8) << "the box shows the end of the text";

    box->SaveSettings();
    RKHotKey* loaded = makeBox("RKHotKey1");
    ASSERT_EQ(loaded->Text(), "Alt + Shift + Left");
    loaded->txtHotKey->grab();
    EXPECT_LT(loaded->txtHotKey->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8) << "a loaded box shows the end of the text";
    delete loaded;
}
