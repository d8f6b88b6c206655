// The hot-key dialog in-process: its layout, the rows' synchronisation, saving, and the
// three actions on the main window, with a recording hot-key backend.
#include "checkbox.h"
#include "form1.h"
#include "form3.h"
#include "lumobutton.h"
#include "messagebox.h"
#include "mtextbox.h"
#include "privateconfig.h"
#include "recordinghotkeys.h"
#include "recordingtray.h"
#include "rkhotkey.h"
#include "settingsfile.h"
#include "timer.h"
#include "widgets.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Form3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<RecordingHotKeys>();
        hotKeys = backend.get();
        setDesktopHotKeys(std::move(backend));
        setMsgBoxObserver([this](const QString& text, MsgBoxIcon, const QString&) { messages << text; });
        installHotKeyDialog();
        main = &FormInstance<Form1>::get();
        main->Label7->Click();  // "设置热键"
        dialog = FormInstance<Form3>::ifLoaded();
    }
    void TearDown() override
    {
        if (FormInstance<Form3>::ifLoaded())
            FormInstance<Form3>::ifLoaded()->Unload();
        if (FormInstance<Form1>::ifLoaded())
            FormInstance<Form1>::ifLoaded()->Unload();
        setMsgBoxObserver({});
        setDesktopHotKeys(nullptr);
    }
    void capture(RKHotKey* box, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyPress(box->txtHotKey, key, modifiers);
        QTest::keyRelease(box->txtHotKey, key, modifiers);
    }
    // A click on a check box; its MouseUp work runs once the box has handled the release.
    void click(CheckBox* box, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(box, button, {}, QPoint(8, box->height() / 2));
        QCoreApplication::processEvents();
    }

    PrivateConfig privateConfig;
    RecordingHotKeys* hotKeys = nullptr;
    Form1* main = nullptr;
    Form3* dialog = nullptr;
    QStringList messages;
};

}  // namespace

TEST_F(Form3Test, TheLinkShowsTheDialogWithEveryControlAtItsPlace)
{
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "热键设置");
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_NE(dialog->windowIcon().pixmap(32).toImage(), main->windowIcon().pixmap(32).toImage());
    const std::tuple<QWidget*, QRect, QString> controls[] = {
        {dialog->Label1, {32, 16, 97, 17}, "开始点击热键设置"},
        {dialog->RKHotKey1, {32, 40, 89, 25}, "无"},
        {dialog->Check1, {136, 40, 81, 25}, "使其生效"},
        {dialog->Label2, {32, 80, 161, 17}, "停止点击/解锁热键设置"},
        {dialog->RKHotKey2, {32, 104, 89, 25}, "无"},
        {dialog->Check2, {136, 112, 73, 17}, "使其生效"},
        {dialog->Label3, {32, 136, 97, 17}, "坐标锁定热键设置"},
        {dialog->RKHotKey3, {32, 160, 89, 25}, "无"},
        {dialog->Check3, {136, 160, 81, 25}, "使其生效"},
        {dialog->Label4, {32, 192, 97, 17}, "记录坐标热键设置"},
        {dialog->RKHotKey4, {32, 216, 89, 25}, "无"},
        {dialog->Check4, {136, 216, 81, 25}, "使其生效"},
        {dialog->lumobutton1, {80, 248, 73, 33}, ""},
    };
    for (const auto& [control, rect, text] : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->geometry(), rect);
        EXPECT_TRUE(dialog->rect().contains(rect)) << "cut off by the window's edge";
        if (auto* label = qobject_cast<Label*>(control))
            EXPECT_EQ(label->Caption(), text);
        if (auto* box = qobject_cast<RKHotKey*>(control))
            EXPECT_EQ(box->Text(), text);
        if (auto* check = qobject_cast<CheckBox*>(control)) {
            EXPECT_EQ(check->text(), text);
            EXPECT_EQ(check->Value(), 0);
        }
    }
    EXPECT_EQ(dialog->RKHotKey1->INIFileName(), "setting.ini");
    EXPECT_EQ(dialog->RKHotKey1->Font().family(), "宋体");
}

// Where the hot keys reach only X11 windows the dialog grows a note below its controls that
// says so and names the commands to bind instead; elsewhere it has none.
TEST_F(Form3Test, OnlyWhereTheHotKeysMissSomeWindowsDoesTheDialogCarryTheNote)
{
    ASSERT_NE(dialog, nullptr);
    const QSize plain = dialog->size();
    EXPECT_EQ(dialog->findChild<Label*>("ReachNote"), nullptr);
    dialog->Unload();

    hotKeys->everyWindow = false;
    main->Label7->Click();
    dialog = FormInstance<Form3>::ifLoaded();
    ASSERT_NE(dialog, nullptr);
    const auto* note = dialog->findChild<Label*>("ReachNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    for (const char* command : {"zorvikpelvano --start", "zorvikpelvano --stop", "zorvikpelvano --lock X Y"})
        EXPECT_TRUE(note->Caption().contains(command)) << command;
    EXPECT_TRUE(dialog->rect().contains(note->geometry())) << "cut off by the window's edge";
    EXPECT_GE(note->geometry().top(), dialog->lumobutton1->geometry().bottom());
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note's text is cut";
    EXPECT_EQ(dialog->width(), plain.width());
    EXPECT_GT(dialog->height(), plain.height());
    EXPECT_EQ(dialog->lumobutton1->geometry(), QRect(80, 248, 73, 33));
}

TEST_F(Form3Test, MarkingARowGrabsItsHotKeyAndAPressRunsItsAction)
{
    capture(dialog->RKHotKey1, Qt::Key_F5, Qt::ControlModifier);
    capture(dialog->RKHotKey2, Qt::Key_F6, Qt::ControlModifier);
    click(dialog->Check1);
    click(dialog->Check2);
    EXPECT_TRUE(dialog->RKHotKey1->HotKeyEnabled());
    EXPECT_TRUE(dialog->RKHotKey2->HotKeyEnabled());
    EXPECT_EQ(hotKeys->grabs.size(), 2u);

    hotKeys->press({116, 2});  // start, with no interval typed
    EXPECT_EQ(messages, QStringList{"请输入鼠标点击频率！"});
    main->mTextBox3->setText("100");
    hotKeys->press({116, 2});
    EXPECT_TRUE(main->Timer1->Enabled());
    EXPECT_FALSE(main->lumobutton1->isEnabled());
    hotKeys->press({117, 2});  // stop
    EXPECT_FALSE(main->Timer1->Enabled());
    EXPECT_TRUE(main->lumobutton1->isEnabled());
}

TEST_F(Form3Test, ARefusedRowEndsUnmarkedWithOneMessage)
{
    click(dialog->Check3);  // no combination chosen
    EXPECT_EQ(messages, QStringList{"未设置热键"});
    EXPECT_EQ(dialog->Check3->Value(), 0);

    messages.clear();
    hotKeys->taken.insert({65, 2});
    capture(dialog->RKHotKey3, Qt::Key_A, Qt::ControlModifier);
    click(dialog->Check3);
    EXPECT_EQ(messages, QStringList{"热键冲突，请换一个热键。"});
    EXPECT_EQ(dialog->Check3->Value(), 0);
    EXPECT_EQ(dialog->RKHotKey3->Text(), "无");
}

TEST_F(Form3Test, RowsOneAndTwoFollowTheMouseNotTheSpaceBar)
{
    capture(dialog->RKHotKey1, Qt::Key_F5, Qt::ControlModifier);
    QTest::keyClick(dialog->Check1, Qt::Key_Space);
    EXPECT_EQ(dialog->Check1->Value(), 1);
    EXPECT_FALSE(dialog->RKHotKey1->HotKeyEnabled());
    click(dialog->Check1, Qt::RightButton);  // no toggle, but the row is brought into line
    EXPECT_EQ(dialog->Check1->Value(), 1);
    EXPECT_TRUE(dialog->RKHotKey1->HotKeyEnabled());

    // A new combination releases the grab; the mark stays until clicked.
    capture(dialog->RKHotKey1, Qt::Key_F8, Qt::ControlModifier);
    EXPECT_FALSE(dialog->RKHotKey1->HotKeyEnabled());
    EXPECT_EQ(dialog->Check1->Value(), 1);
    click(dialog->Check1);
    EXPECT_EQ(dialog->Check1->Value(), 0);
    click(dialog->Check1);
    EXPECT_EQ(dialog->Check1->Value(), 1);
    EXPECT_TRUE(dialog->RKHotKey1->HotKeyEnabled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Form3Test, SavingStoresAllThreeAndHidesTheDialogWhichComesBackLoaded)
{
    capture(dialog->RKHotKey1, Qt::Key_F5, Qt::ControlModifier);
    capture(dialog->RKHotKey3, Qt::Key_L, Qt::AltModifier);
    click(dialog->Check1);
    dialog->lumobutton1_Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->RKHotKey1->HotKeyEnabled());  // hiding keeps the grabs
    EXPECT_EQ(ReadIniValue("RKHotKey", "RKHotKey1Text", ""), "Ctrl + F5");
    EXPECT_EQ(ReadIniValue("RKHotKey", "RKHotKey2Text", ""), "无");
    EXPECT_EQ(ReadIniValue("RKHotKey", "RKHotKey2KeyCode", ""), "0");
    EXPECT_EQ(ReadIniValue("RKHotKey", "RKHotKey3ModKeyCode", ""), "1");

    main->Label7->Click();
    EXPECT_EQ(FormInstance<Form3>::ifLoaded(), dialog);
    EXPECT_EQ(dialog->Check1->Value(), 1);

    // Closing unloads it and ends its grabs; opening again loads the file anew, unmarked.
    dialog->close();
    EXPECT_EQ(FormInstance<Form3>::ifLoaded(), nullptr);
    EXPECT_TRUE(hotKeys->grabs.empty());
    main->Label7->Click();
    Form3* again = FormInstance<Form3>::ifLoaded();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->RKHotKey3->Text(), "Alt + L");
    EXPECT_EQ(again->RKHotKey3->KeyCode(), 76);
    EXPECT_EQ(again->Check1->Value(), 0);
    EXPECT_FALSE(again->RKHotKey1->HotKeyEnabled());
}

TEST_F(Form3Test, AFailedSaveIsReportedAndTheDialogStaysOpen)
{
    IniFilePath = QDir::temp().filePath("zp-no-such-folder-%1/blocker/setting.ini");
    QFile blocker(QFileInfo(IniFilePath).absolutePath());
    QDir().mkpath(QFileInfo(blocker.fileName()).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    dialog->lumobutton1_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(IniFilePath));
    EXPECT_TRUE(dialog->isVisible());
    QFile::remove(blocker.fileName());
}

TEST_F(Form3Test, TheMainWindowsUnloadUnloadsTheDialogAndItsGrabs)
{
    capture(dialog->RKHotKey2, Qt::Key_F6, Qt::ControlModifier);
    click(dialog->Check2);
    ASSERT_EQ(hotKeys->grabs.size(), 1u);
    main->Unload();
    EXPECT_EQ(FormInstance<Form3>::ifLoaded(), nullptr);
    EXPECT_TRUE(hotKeys->grabs.empty());
}

TEST_F(Form3Test, TheLockHotKeyLocksWithABalloonFromTheDialogsOwnTrayIcon)
{
    RecordingTray tray;
    capture(dialog->RKHotKey3, Qt::Key_L, Qt::ControlModifier);
    dialog->Check3->setValue(1);
    ASSERT_TRUE(dialog->RKHotKey3->HotKeyEnabled());

    hotKeys->press({76, 2});  // no point typed
    EXPECT_EQ(messages, QStringList{"请输入鼠标点击的坐标！"});
    EXPECT_FALSE(main->Timer3->Enabled());

    main->mTextBox1->setText("10");
    main->mTextBox2->setText("20");
    hotKeys->press({76, 2});
    EXPECT_TRUE(main->Timer3->Enabled());
    ASSERT_EQ(tray.icons.size(), 1u);
    EXPECT_EQ(tray.icons[0]->tip, "PelvanoV2.0");
    EXPECT_EQ(tray.icons[0]->picture.pixmap(32).toImage(), dialog->windowIcon().pixmap(32).toImage());
    ASSERT_EQ(tray.balloonCount(), 1);
    EXPECT_EQ(tray.icons[0]->balloons[0].title, "温馨提示");
    EXPECT_EQ(tray.icons[0]->balloons[0].text, "您已锁定鼠标，为了防止鼠标丢失请务必设置好热键！");

    hotKeys->press({76, 2});  // the stop hot key's work is what unlocks
    EXPECT_TRUE(main->Timer3->Enabled());
    main->StopClicking();
    EXPECT_FALSE(main->Timer3->Enabled());
}
