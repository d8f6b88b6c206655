// The hot-key dialog in-process: its layout, the rows' synchronisation, saving, and the
// three actions on the main window, with a recording hot-key backend.
#include "checkbox.h"
#include "filefaults.h"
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
#include <QFileInfo>
#include <QFile>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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
        if (auto* label = qobject_cast<Label*>(control)) {
            EXPECT_EQ(label->Caption(), text);
        }
        if (auto* box = qobject_cast<RKHotKey*>(control)) {
            EXPECT_EQ(box->Text(), text);
        }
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

// Where the hot keys are read on a thread of their own, the start and the lock are made there
// at the press; what the user sees is as on the usual way: the refusals' messages, the start
// button greyed, the balloon from the dialog's own tray icon, the count.
TEST_F(Form3Test, StartAndLockPressedOnTheHotKeysOwnThreadDoWhatTheUsualWayDoes)
{
    RecordingTray tray;
    capture(dialog->RKHotKey1, Qt::Key_F5, Qt::ControlModifier);
    capture(dialog->RKHotKey2, Qt::Key_F6, Qt::ControlModifier);
    capture(dialog->RKHotKey3, Qt::Key_L, Qt::ControlModifier);
    click(dialog->Check1);
    click(dialog->Check2);
    dialog->Check3->setValue(1);
    ASSERT_EQ(hotKeys->atOnce.size(), 2u);  // the start and the lock rows; stopping is the usual way

    hotKeys->pressFromOwnThread({116, 2});  // no interval typed: the usual way says so
    EXPECT_EQ(messages, QStringList{"请输入鼠标点击频率！"});
    main->mTextBox3->setText("100");
    hotKeys->pressFromOwnThread({116, 2});
    EXPECT_TRUE(main->Timer1->Enabled());
    EXPECT_EQ(main->Timer1->Interval(), 100);
    EXPECT_FALSE(main->lumobutton1->isEnabled());
    main->mTextBox3->setText("30");
    hotKeys->pressFromOwnThread({116, 2});  // while running: the new interval, the run goes on
    EXPECT_EQ(main->Timer1->Interval(), 30);
    hotKeys->pressFromOwnThread({117, 2});
    EXPECT_FALSE(main->Timer1->Enabled());
    EXPECT_TRUE(main->lumobutton1->isEnabled());

    hotKeys->pressFromOwnThread({76, 2});  // no point typed
    EXPECT_EQ(messages, (QStringList{"请输入鼠标点击频率！", "请输入鼠标点击的坐标！"}));
    EXPECT_FALSE(main->Timer3->Enabled());
    main->mTextBox1->setText("10");
    main->mTextBox2->setText("20");
    hotKeys->pressFromOwnThread({76, 2});
    EXPECT_TRUE(main->Timer3->Enabled());
    ASSERT_EQ(tray.icons.size(), 1u);
    EXPECT_EQ(tray.icons[0]->tip, "PelvanoV2.0");
    ASSERT_EQ(tray.balloonCount(), 1);
    EXPECT_EQ(tray.icons[0]->balloons[0].text, "您已锁定鼠标，为了防止鼠标丢失请务必设置好热键！");
    hotKeys->pressFromOwnThread({117, 2});
    EXPECT_FALSE(main->Timer3->Enabled());

    // Released rows do nothing at once any more.
    click(dialog->Check1);
    EXPECT_EQ(hotKeys->atOnce.size(), 1u);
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

// A grab lost after a layout switch (another program took the key) unticks its row and
// says which key, once; the other rows keep theirs, and the row can be ticked again.
TEST_F(Form3Test, ALostGrabUnticksItsRowAndSaysWhichKeyOnce)
{
    capture(dialog->RKHotKey1, Qt::Key_F5, Qt::ControlModifier);
    capture(dialog->RKHotKey3, Qt::Key_A, Qt::ControlModifier);
    click(dialog->Check1);
    click(dialog->Check3);
    ASSERT_EQ(hotKeys->grabs.size(), 2u);

    hotKeys->lose({65, 2});
    EXPECT_EQ(dialog->Check3->Value(), 0);
    EXPECT_FALSE(dialog->RKHotKey3->HotKeyEnabled());
    EXPECT_EQ(dialog->RKHotKey3->Text(), "Ctrl + A") << "the combination stays for a later try";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("“Ctrl + A”已失效")) << messages[0].toStdString();
    EXPECT_EQ(dialog->Check1->Value(), 1);
    EXPECT_TRUE(dialog->RKHotKey1->HotKeyEnabled());

    hotKeys->lose({65, 2});
    EXPECT_EQ(messages.size(), 1) << "a loss is told once";
    click(dialog->Check3);
    EXPECT_EQ(dialog->Check3->Value(), 1);
    EXPECT_EQ(hotKeys->grabs.size(), 2u);
}

// Space ticks a box as a click does, and grabs as a click does: a mark that showed a hot key
// not grabbed would leave the user without the stop key under the lock.
TEST_F(Form3Test, TheSpaceBarMarksAndClearsRowsOneAndTwoAsAClickDoes)
{
    for (auto [box, mark] : {std::pair{dialog->RKHotKey1, dialog->Check1}, std::pair{dialog->RKHotKey2, dialog->Check2}}) {
        SCOPED_TRACE(mark->objectName().toStdString());
        capture(box, Qt::Key_F5, Qt::ControlModifier);
        QTest::keyClick(mark, Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(mark->Value(), 1);
        EXPECT_TRUE(box->HotKeyEnabled());
        QTest::keyClick(mark, Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(mark->Value(), 0);
        EXPECT_FALSE(box->HotKeyEnabled());
    }
    EXPECT_TRUE(hotKeys->grabs.empty());
    EXPECT_TRUE(messages.isEmpty());

    // A refusal from the keyboard ends unmarked, with the message a click gives.
    hotKeys->taken.insert({116, 2});
    QTest::keyClick(dialog->Check1, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, QStringList{"热键冲突，请换一个热键。"});
    EXPECT_EQ(dialog->Check1->Value(), 0);
}

TEST_F(Form3Test, RowsOneAndTwoFollowTheMouseRelease)
{
    capture(dialog->RKHotKey1, Qt::Key_F5, Qt::ControlModifier);
    dialog->Check1->setValue(1);  // a mark set by code, as a row out of line
    QCoreApplication::processEvents();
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

namespace {

const QByteArray UsersFile = "; written by hand\n[Advanced]\nHold=120\n[RKHotKey]\nRKHotKey1Text=Ctrl + F5\n"
                             "RKHotKey1KeyCode=116\nRKHotKey1ModKeyCode=2\n";

void setMode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

}  // namespace

// Whatever stops the save (a full disk, a size limit, a file we may not read, a folder that
// takes no new file), the user is told why and the old file stays byte for byte.
TEST_F(Form3Test, ASaveThatFailsSaysWhyAndKeepsTheOldFile)
{
    using namespace filefaults;
    const QString folder = QFileInfo(IniFilePath).absolutePath();
    struct Fault {
        const char* name;
        std::function<std::shared_ptr<void>()> make;  // null: cannot be made here
        const char* reason;
    };
    const Fault faults[] = {
        {"a file-size limit", [] { return std::make_shared<FileSizeLimit>(0); }, "超出文件大小限制"},
        {"a full disk",
         [&]() -> std::shared_ptr<void> {
             auto small = std::make_shared<SmallFileSystem>(folder, 64);
             if (!small->mounted())
                 return nullptr;
             writeBytes(IniFilePath, UsersFile + "; " + QByteArray(40 * 1024, 'n') + "\n");
             return small;
         },
         "磁盘空间不足"},
        {"a file we may write but not read",
         [&] {
             setMode(IniFilePath, 0200);
             return std::make_shared<WithoutRootPowers>();
         },
         "没有读取权限"},
        {"a folder that takes no new file",
         [&] {
             setMode(folder, 0555);
             return std::make_shared<WithoutRootPowers>();
         },
         "所在文件夹不允许新建文件"},
    };
    capture(dialog->RKHotKey1, Qt::Key_F9, Qt::AltModifier);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        QDir().mkpath(folder);
        ASSERT_TRUE(writeBytes(IniFilePath, UsersFile));
        messages.clear();
        {
            const auto made = fault.make();
            if (!made) {
                std::printf("skipped \"%s\": this process may not mount a file system\n", fault.name);
                continue;
            }
            const QByteArray before = bytesOf(IniFilePath);
            dialog->lumobutton1_Click();
            EXPECT_EQ(bytesOf(IniFilePath), before);
        }
        setMode(IniFilePath, 0644);
        setMode(folder, 0755);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("无法保存热键设置：文件“" + IniFilePath + "”")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(fault.reason)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith("原来的设置文件没有改动。")) << messages[0].toStdString();
        EXPECT_TRUE(dialog->isVisible()) << "the dialog hid as if saved";
    }
    dialog->lumobutton1_Click();  // with the fault gone
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(bytesOf(IniFilePath).startsWith("; written by hand\n[Advanced]\nHold=120\n[RKHotKey]\nRKHotKey1Text=Alt + F9\n"));
}

// A file that is there but cannot be read is said when the dialog opens, once; the boxes show
// "无" and a save does not replace the file.
TEST_F(Form3Test, AFileThatCannotBeReadIsSaidOnceWhenTheDialogOpens)
{
    using namespace filefaults;
    dialog->Unload();
    SetIniFilePath("setting.ini");
    const QString path = IniFilePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::tuple<const char*, std::function<void()>, const char*> cases[] = {
        {"no read permission", [&] {
             writeBytes(path, UsersFile);
             setMode(path, 0200);
         }, "没有读取权限"},
        {"a FIFO", [&] { ::mkfifo(QFile::encodeName(path).constData(), 0600); }, "不是普通文件"},
        {"a folder", [&] { QDir().mkpath(path); }, "不是普通文件"},
    };
    for (const auto& [name, make, reason] : cases) {
        SCOPED_TRACE(name);
        make();
        messages.clear();
        {
            const WithoutRootPowers plainUser;
            main->Label7->Click();
            dialog = FormInstance<Form3>::ifLoaded();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(messages, QStringList{QString("无法读取热键设置：文件“%1”%2。").arg(path, reason)});
            EXPECT_EQ(dialog->RKHotKey1->Text(), "无");
            dialog->lumobutton1_Click();
            EXPECT_EQ(messages.size(), 2);
            EXPECT_TRUE(dialog->isVisible());
        }
        dialog->Unload();
        setMode(path, 0644);
        QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    }
}

// The three boxes load from one read of the file, and a save is one read and one new file
// renamed into place: no moment at which the file holds some values of a save and not others.
TEST_F(Form3Test, OpeningReadsTheFileOnceAndSavingWritesItOnce)
{
    dialog->Unload();
    SetIniFilePath("setting.ini");
    const QString folder = QFileInfo(IniFilePath).absolutePath();
    QDir().mkpath(folder);
    ASSERT_TRUE(filefaults::writeBytes(IniFilePath, UsersFile));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_OPEN | IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    // Events on the settings file itself since the last call.
    const auto events = [&] {
        std::map<uint32_t, int> counts;
        alignas(inotify_event) char buffer[16384];
        ssize_t n;
        while ((n = ::read(watch, buffer, sizeof buffer)) > 0)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<inotify_event*>(p);
                if (event->len && QByteArray(event->name) == "setting.ini")
                    for (uint32_t kind : {IN_OPEN, IN_MOVED_TO, IN_CLOSE_WRITE})
                        counts[kind] += (event->mask & kind) ? 1 : 0;
                p += sizeof(inotify_event) + event->len;
            }
        return counts;
    };

    main->Label7->Click();
    dialog = FormInstance<Form3>::ifLoaded();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->RKHotKey1->Text(), "Ctrl + F5");
    auto opened = events();
    EXPECT_EQ(opened[IN_OPEN], 1);

    capture(dialog->RKHotKey1, Qt::Key_F6, Qt::ControlModifier);
    capture(dialog->RKHotKey2, Qt::Key_F7, Qt::ControlModifier);
    dialog->lumobutton1_Click();
    auto saved = events();
    EXPECT_EQ(saved[IN_OPEN], 1) << "one read";
    EXPECT_EQ(saved[IN_MOVED_TO], 1) << "one new file renamed into place";
    EXPECT_EQ(saved[IN_CLOSE_WRITE], 0) << "the file itself was written in place";
    ::close(watch);
    EXPECT_EQ(ReadIniValue("RKHotKey", "RKHotKey2KeyCode", ""), "118");
    EXPECT_EQ(ReadIniValue("Advanced", "Hold", ""), "120");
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
