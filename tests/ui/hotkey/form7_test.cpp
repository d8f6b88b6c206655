// The "高级设置" dialog in-process: reached from the three menus, its kind of click one switch
// with "双击模式", its checks, the round's list, and what saving leaves in "setting.ini".
#include "advancedsettings.h"
#include "checkbox.h"
#include "desktop.h"
#include "form1.h"
#include "form3.h"
#include "form6.h"
#include "form7.h"
#include "lumobutton.h"
#include "messagebox.h"
#include "mtextbox.h"
#include "onsystray.h"
#include "privateconfig.h"
#include "recordinghotkeys.h"
#include "recordingtray.h"
#include "rkhotkey.h"
#include "settingsfile.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Recording : InputBackend {
    std::optional<ScreenPoint> cursor = ScreenPoint{512, 384};
    void press(MouseButton, bool) override {}
    std::optional<ScreenPoint> knownCursorPos() override { return cursor; }
    void setCursorPos(ScreenPoint p) override { cursor = p; }
    ScreenPoint cursorPos() override { return cursor.value_or(ScreenPoint{}); }
    int mouseButtonCount() override { return 3; }
    int screenWidth() override { return 1024; }
    int screenHeight() override { return 768; }
};

class Form7Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<Recording>();
        input = backend.get();
        setDesktopInput(std::move(backend));
        setDesktopHotKeys(std::make_unique<RecordingHotKeys>());
        setMsgBoxObserver([this](const QString& text, MsgBoxIcon, const QString& title) { messages << title + ": " + text; });
        installHotKeyDialog();
        installAdvancedDialog();
        main = &FormInstance<Form1>::get();
    }
    void TearDown() override
    {
        // Unloading a loaded floating box would end the test program.
        if (FormInstance<Form1>::ifLoaded() && !FormInstance<Form6>::ifLoaded())
            FormInstance<Form1>::ifLoaded()->Unload();  // takes both dialogs with it
        setMsgBoxObserver({});
        setDesktopHotKeys(nullptr);
        setDesktopInput(nullptr);
    }
    Form7& open()
    {
        main->advanced->trigger();
        Form7* dialog = FormInstance<Form7>::ifLoaded();
        EXPECT_TRUE(dialog && dialog->isVisible());
        return *dialog;
    }
    QString storedFile() const
    {
        QFile file(IniFilePath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    PrivateConfig privateConfig;
    RecordingTray tray;
    Recording* input = nullptr;
    Form1* main = nullptr;
    QStringList messages;
};

}  // namespace

// The main window's background, the floating box's menu and the tray icon's menu all lead
// to the dialog; no control of the main window moved for it.
TEST_F(Form7Test, EveryMenuLeadsToTheDialog)
{
    main->Show();
    const QPoint background(300, 100);
    ASSERT_EQ(main->childAt(background), nullptr);
    QTest::mouseClick(main, Qt::RightButton, {}, background);
    EXPECT_TRUE(main->menu->isVisible());
    EXPECT_EQ(main->menu->actions().value(0)->text(), "高级设置");
    main->menu->hide();
    QTest::mouseClick(main, Qt::LeftButton, {}, background);
    EXPECT_FALSE(main->menu->isVisible()) << "only the right button opens the menu";

    emit main->OnSystray1->RightButtonUp(*std::make_unique<short>(2));
    EXPECT_TRUE(main->menu->isVisible()) << "the tray icon's right click";
    main->menu->hide();

    // The floating box of its own: unloading the one the main window holds ends the program.
    Form6 box;
    QStringList items;
    for (QAction* action : box.menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"返回主界面", "高级设置", "退出"}));
    QObject::connect(&box, &Form6::AdvancedSettingsRequested, main, [] { Form1::showAdvancedDialog(); });
    box.advanced->trigger();
    ASSERT_NE(FormInstance<Form7>::ifLoaded(), nullptr);
    EXPECT_TRUE(FormInstance<Form7>::ifLoaded()->isVisible());
    EXPECT_EQ(FormInstance<Form7>::ifLoaded()->windowTitle(), "高级设置");
}

TEST_F(Form7Test, DoubleClickModeAndTheDialogsKindAreOneSwitch)
{
    Form7& dialog = open();
    EXPECT_TRUE(dialog.Option4->isChecked()) << "single clicks by default";
    main->Check5->setValue(1);
    EXPECT_TRUE(dialog.Option5->isChecked());
    EXPECT_EQ(main->clickOptions().kind, ClickOptions::Kind::Double);

    QTest::mouseClick(dialog.Option4, Qt::LeftButton);
    EXPECT_EQ(main->Check5->Value(), 0);
    EXPECT_EQ(main->clickOptions().kind, ClickOptions::Kind::Single);
    QTest::mouseClick(dialog.Option5, Qt::LeftButton);
    EXPECT_EQ(main->Check5->Value(), 1);

    QTest::mouseClick(dialog.Option6, Qt::LeftButton);  // hold is neither
    EXPECT_EQ(main->Check5->Value(), 0);
    EXPECT_EQ(main->clickOptions().kind, ClickOptions::Kind::Hold);
    main->Check5->setValue(1);
    EXPECT_TRUE(dialog.Option5->isChecked());
    main->Check5->setValue(0);
    EXPECT_TRUE(dialog.Option4->isChecked());
}

TEST_F(Form7Test, SavingHandsTheChoicesToTheEngineAndWritesTheSection)
{
    Form7& dialog = open();
    dialog.Option2->click();
    dialog.mTextBox1->setText("40");
    dialog.mTextBox2->setText("5");
    dialog.mTextBox3->setText("");  // empty is no limit
    dialog.mTextBox4->setText("30");
    input->cursor = ScreenPoint{-100, 20};
    dialog.lumobutton1->Click();
    input->cursor = ScreenPoint{300, 400};
    dialog.addCursorPoint();
    dialog.Check1->setValue(1);
    dialog.lumobutton5->Click();

    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(dialog.isVisible());
    ClickOptions expected;
    expected.button = MouseButton::Right;
    expected.pressMs = 40;
    expected.jitterMs = 5;
    expected.stopAfterSeconds = 30;
    expected.roundOn = true;
    expected.points = {{-100, 20}, {300, 400}};
    EXPECT_EQ(main->clickOptions(), expected);
    EXPECT_EQ(loadClickOptions(), expected);
    const QString file = storedFile();
    for (const char* line : {"[Advanced]", "Button=right", "PressMs=40", "JitterMs=5", "StopAfterClicks=0",
                             "StopAfterSeconds=30", "RoundOn=1", "PointCount=2", "Point1=-100,20", "Point2=300,400"})
        EXPECT_TRUE(file.contains(line)) << line << " in\n" << file.toStdString();
}

// A refused box changes nothing: no file, the engine's options as they were, the dialog open.
TEST_F(Form7Test, ABoxOutOfRangeIsNamedAndNothingIsSaved)
{
    struct Case {
        mTextBox* Form7::*box;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {&Form7::mTextBox1, "1001", "范围错误: 按下时长应该设置在0-1000范围内！"},
        {&Form7::mTextBox1, "-1", "范围错误: 按下时长应该设置在0-1000范围内！"},
        {&Form7::mTextBox2, "11", "范围错误: 随机间隔不能大于鼠标点击频率！"},
        {&Form7::mTextBox2, "abc", "范围错误: 随机间隔应该设置在0-5000范围内！"},
        {&Form7::mTextBox3, "2147483648", "范围错误: 点击次数应该设置在0-2147483647范围内！"},
        {&Form7::mTextBox4, "1.5", "范围错误: 停止时间应该设置在0-8640000秒范围内！"},
    };
    main->mTextBox3->setText("10");
    Form7& dialog = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dialog.showOptions(ClickOptions{});
        (dialog.*c.box)->setText(c.text);
        messages.clear();
        dialog.lumobutton5->Click();
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_TRUE(dialog.isVisible());
    }
    dialog.showOptions(ClickOptions{});
    dialog.Check1->setValue(1);
    messages.clear();
    dialog.lumobutton5->Click();
    EXPECT_EQ(messages, QStringList{"错误: 请先添加要轮流点击的坐标！"});
    EXPECT_EQ(main->clickOptions(), ClickOptions{});
    EXPECT_FALSE(QFile::exists(IniFilePath));
}

TEST_F(Form7Test, TheRoundsListAddsRemovesAndReorders)
{
    Form7& dialog = open();
    for (int i = 0; i < 3; ++i) {
        input->cursor = ScreenPoint{i, 10 * i};
        dialog.lumobutton1->Click();
    }
    ASSERT_EQ(dialog.List1->count(), 3);
    EXPECT_EQ(dialog.List1->item(2)->text(), "X: 2 Y: 20");
    dialog.List1->setCurrentRow(2);
    dialog.lumobutton3->Click();  // 上移
    dialog.lumobutton3->Click();
    dialog.lumobutton3->Click();  // already first: stays
    EXPECT_EQ(dialog.List1->item(0)->text(), "X: 2 Y: 20");
    EXPECT_EQ(dialog.List1->currentRow(), 0);
    dialog.lumobutton4->Click();  // 下移
    EXPECT_EQ(dialog.List1->item(1)->text(), "X: 2 Y: 20");
    dialog.lumobutton2->Click();  // 删除
    QStringList rows;
    for (int i = 0; i < dialog.List1->count(); ++i)
        rows << dialog.List1->item(i)->text();
    EXPECT_EQ(rows, (QStringList{"X: 0 Y: 0", "X: 1 Y: 10"}));

    for (int i = 2; i < ClickOptions::maxPoints; ++i)
        dialog.addCursorPoint();
    EXPECT_TRUE(messages.isEmpty());
    dialog.addCursorPoint();
    EXPECT_EQ(dialog.List1->count(), ClickOptions::maxPoints);
    EXPECT_EQ(messages, QStringList{"错误: 最多只能记录100个坐标！"});

    dialog.lumobutton2->Click();
    input->cursor.reset();  // a desktop that does not tell
    messages.clear();
    dialog.addCursorPoint();
    EXPECT_EQ(dialog.List1->count(), ClickOptions::maxPoints - 1);
    EXPECT_EQ(messages.size(), 1);
}

// The "记录坐标" hot key of the hot-key dialog adds the cursor's point while the dialog is
// hidden; opening the dialog shows it.
TEST_F(Form7Test, TheRecordHotKeyAddsTheCursorsPoint)
{
    main->Label7->Click();  // "设置热键"
    Form3* hotKeys = FormInstance<Form3>::ifLoaded();
    ASSERT_NE(hotKeys, nullptr);
    EXPECT_EQ(hotKeys->Label4->Caption(), "记录坐标热键设置");
    EXPECT_TRUE(hotKeys->rect().contains(hotKeys->Check4->geometry()));
    EXPECT_GE(hotKeys->lumobutton1->geometry().top(), hotKeys->RKHotKey4->geometry().bottom());
    input->cursor = ScreenPoint{-1280, 7};
    emit hotKeys->RKHotKey4->HotKeyPressed();
    Form7* dialog = FormInstance<Form7>::ifLoaded();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible()) << "recording takes no focus from the other program";
    main->advanced->trigger();
    ASSERT_EQ(dialog->List1->count(), 1);
    EXPECT_EQ(dialog->List1->item(0)->text(), "X: -1280 Y: 7");
}

// What a previous run saved is what the engine starts with.
TEST_F(Form7Test, TheStoredChoicesReachTheEngineAtStart)
{
    ClickOptions stored;
    stored.button = MouseButton::Middle;
    stored.kind = ClickOptions::Kind::Double;
    stored.stopAfterClicks = 12;
    ASSERT_TRUE(saveClickOptions(stored));
    main->Unload();
    installAdvancedDialog();
    main = &FormInstance<Form1>::get();
    EXPECT_EQ(main->clickOptions(), stored);
    EXPECT_EQ(main->Check5->Value(), 1);
}
