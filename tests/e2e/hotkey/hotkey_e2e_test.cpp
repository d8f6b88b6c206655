// The hot keys of the built program on a real X display: combinations pressed into the
// dialog with xdotool, pressed again while another window has the focus, and a client of
// the tests that holds keys as another program would.
#include "driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

using namespace e2e;

namespace {

// Pixel centres of controls (15 twips to the pixel).
constexpr int XBox[] = {116, 123};
constexpr int YBox[] = {180, 123};
constexpr int IntervalBox[] = {116, 195};
constexpr int HotKeyLink[] = {264, 312};
constexpr int TrayBox[] = {206, 230};
constexpr int FloatingBoxBox[] = {14, 247};
struct Row {
    int box[2];
    int mark[2];
};
constexpr Row Rows[] = {{{76, 52}, {144, 52}}, {{76, 116}, {144, 120}}, {{76, 172}, {144, 172}}};
constexpr int SaveButton[] = {116, 264};
constexpr const char* DialogTitle = "热键设置";

QString keyholderPath() { return QCoreApplication::applicationDirPath() + "/keyholder"; }

// The tests' stand-in for another program: holds a key, or owns a window that has the focus.
class KeyHolder {
public:
    explicit KeyHolder(const QStringList& args)
    {
        process_.start(keyholderPath(), args);
        QElapsedTimer clock;
        clock.start();
        while (!process_.canReadLine() && clock.elapsed() < 10000)
            process_.waitForReadyRead(100);
        firstLine_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~KeyHolder()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    QString firstLine() const { return firstLine_; }

private:
    QProcess process_;
    QString firstLine_;
};

// Grabs Ctrl+keysym as another program; "grabbed" or "refused".
QString grabAsAnotherProgram(const QString& keysym)
{
    return KeyHolder({"grab", keysym, "4"}).firstLine();
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

// Whether this machine lets a process raise a thread to real time (root, CAP_SYS_NICE or
// an RLIMIT_RTPRIO): asked in a child, which ends with it.
bool realtimeGranted()
{
    const pid_t child = fork();
    if (child == 0) {
        sched_param param{};
        param.sched_priority = 1;
        _exit(sched_setscheduler(0, SCHED_FIFO, &param) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ThreadScheduling {
    QString name;
    int policy;
    int nice;
};

std::vector<ThreadScheduling> threadsOf(qint64 pid)
{
    std::vector<ThreadScheduling> threads;
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString& entry : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t tid = pid_t(entry.toInt());
        const QString name = readFile(tasks.filePath(entry + "/comm")).trimmed();
        threads.push_back({tid == pid ? QString("interface") : name, sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK,
                           getpriority(PRIO_PROCESS, tid)});
    }
    return threads;
}

std::pair<int, int> pointer()
{
    const QStringList parts = xdotool({"getmouselocation", "--shell"}).split('\n');
    return {parts.value(0).section('=', 1).toInt(), parts.value(1).section('=', 1).toInt()};
}

class HotKeyE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lockDir.isValid() && configDir.isValid());
        start();
    }
    void start(const QString& path = programPath(), const QString& configHome = {})
    {
        program.reset();
        QProcessEnvironment extra;
        extra.insert("XDG_CONFIG_HOME", configHome.isEmpty() ? configDir.path() : configHome);
        program = std::make_unique<Program>(lockDir.path(), path, extra);
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear";
    }
    QString settingsFile() const { return configDir.path() + "/zorvikpelvano/setting.ini"; }
    void openDialog()
    {
        program->click(HotKeyLink[0], HotKeyLink[1]);
        dialog = waitForWindow(DialogTitle);
        ASSERT_NE(dialog, 0u) << "the hot-key dialog did not appear";
        QThread::msleep(200);
    }
    void capture(int row, const QString& combination)
    {
        clickInWindow(dialog, Rows[row].box[0], Rows[row].box[1]);
        QThread::msleep(100);
        pressKey(combination);
    }
    void mark(int row) { clickInWindow(dialog, Rows[row].mark[0], Rows[row].mark[1]); }
    // Marks a row and waits until its key is held, as another program sees it: keysym and X
    // modifier mask as that program would grab them.
    bool markUntilHeld(int row, const QString& keysym, const QString& mask)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            mark(row);  // a click lost while the dialog was still coming up is made again
            if (waitUntil([&] { return KeyHolder({"grab", keysym, mask}).firstLine() == "refused"; }, 4000))
                return true;
        }
        return false;
    }
    void save() { clickInWindow(dialog, SaveButton[0], SaveButton[1]); }
    void expectErrorBox()
    {
        ASSERT_NE(waitForWindow("错误", 10000), 0u) << "no error message";
        pressKey("Return");
        EXPECT_TRUE(windowGone("错误"));
    }
    // Gives the focus to a window of another program.
    void focusAnotherProgram()
    {
        other = std::make_unique<KeyHolder>(QStringList{"window", "another program"});
        ASSERT_EQ(other->firstLine(), "ready");
        const QString id = xdotool({"search", "--name", "^another program$"}).section('\n', 0, 0);
        xdotool({"windowactivate", "--sync", id});
        ASSERT_TRUE(waitUntil([&] { return xdotool({"getwindowfocus"}) == id; }));
    }
    // Presses the combination until clicks arrive (the grab is made as the mark is handled).
    bool pressUntilClicking(ClickTarget& target, const QString& combination)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            target.clear();
            pressKey(combination);
            if (waitUntil([&] { return target.presses() >= 3; }, 1500))
                return true;
        }
        return false;
    }
    // Presses the combination until no click has come for half a second.
    bool pressUntilStopped(ClickTarget& target, const QString& combination)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            pressKey(combination);
            QThread::msleep(300);
            target.clear();
            QThread::msleep(500);
            if (target.presses() == 0)
                return true;
        }
        return false;
    }

    QTemporaryDir lockDir, configDir;
    std::unique_ptr<Program> program;
    std::unique_ptr<KeyHolder> other;
    qulonglong dialog = 0;
};

}  // namespace

TEST_F(HotKeyE2E, StartAndStopHotKeysWorkFromAnotherProgramWhateverTheLocks)
{
    program->typeInto(IntervalBox[0], IntervalBox[1], "10");
    openDialog();
    capture(0, "ctrl+F5");
    capture(1, "ctrl+F6");
    mark(0);
    mark(1);
    ClickTarget target(0, 0, 300, 260);
    ASSERT_TRUE(target.ready());
    focusAnotherProgram();
    movePointer(150, 130);

    EXPECT_TRUE(pressUntilClicking(target, "ctrl+F5")) << "the start hot key did not start clicking";
    EXPECT_TRUE(pressUntilStopped(target, "ctrl+F6")) << "the stop hot key did not stop clicking";

    // The dialog hidden by saving, the main window minimised, the locks on.
    clickInWindow(dialog, SaveButton[0], SaveButton[1]);
    ASSERT_TRUE(windowGone(DialogTitle));
    xdotool({"windowminimize", "--sync", QString::number(program->window())});
    focusAnotherProgram();
    movePointer(150, 130);
    pressKey("Num_Lock");
    pressKey("Caps_Lock");
    EXPECT_TRUE(pressUntilClicking(target, "ctrl+F5")) << "not with Num Lock and Caps Lock on";
    EXPECT_TRUE(pressUntilStopped(target, "ctrl+F6"));
    pressKey("Num_Lock");
    pressKey("Caps_Lock");
}

// Start and stop pressed in quick turns, faster than the window can follow: the program ends as
// the last key says, stopped after a stop, clicking after a start, however the presses were split
// between the hot keys' own thread and the interface thread.
TEST_F(HotKeyE2E, QuickTurnsOfStartAndStopEndAsTheLastKeySays)
{
    program->typeInto(IntervalBox[0], IntervalBox[1], "10");
    openDialog();
    capture(0, "ctrl+F5");
    capture(1, "ctrl+F6");
    ASSERT_TRUE(markUntilHeld(0, "F5", "4"));
    ASSERT_TRUE(markUntilHeld(1, "F6", "4"));
    ClickTarget target(0, 0, 300, 260);
    ASSERT_TRUE(target.ready());
    focusAnotherProgram();
    movePointer(150, 130);
    for (const bool endWithStart : {false, true, false}) {
        SCOPED_TRACE(endWithStart ? "the last key starts" : "the last key stops");
        QStringList keys{"key", "--delay", "3"};
        for (int i = 0; i < 15; ++i)
            keys << "ctrl+F5" << "ctrl+F6";
        if (endWithStart)
            keys << "ctrl+F5";
        xdotool(keys);
        QThread::msleep(500);  // the window has heard every press
        target.clear();
        QThread::msleep(500);
        if (endWithStart)
            EXPECT_GE(target.presses(), 10);
        else
            EXPECT_EQ(target.presses(), 0);
    }
}

// The hot keys drive the main window's engine however it is shown: hidden in the tray or
// given way to the floating box.
TEST_F(HotKeyE2E, HotKeysWorkWhileTheMainWindowIsInTheTrayOrReplacedByTheFloatingBox)
{
    ClickTarget target(0, 0, 300, 260);
    ASSERT_TRUE(target.ready());
    bool first = true;
    for (const auto& [box, presentation] : {std::pair{TrayBox, "in the tray"},
                                            std::pair{FloatingBoxBox, "beside the floating box"}}) {
        SCOPED_TRACE(presentation);
        if (!std::exchange(first, false))
            start();  // a fresh copy, its main window shown
        program->typeInto(IntervalBox[0], IntervalBox[1], "10");
        openDialog();
        capture(0, "ctrl+F5");
        capture(1, "ctrl+F6");
        mark(0);
        mark(1);
        save();
        ASSERT_TRUE(windowGone(DialogTitle));
        const QString mainWindow = QString::number(program->window());
        program->click(box[0], box[1]);
        ASSERT_TRUE(waitUntil([&] {
            return !xdotool({"search", "--onlyvisible", "--name", "^ZorvikPelvanoV4.0$"}).contains(mainWindow);
        })) << "the main window stayed on the screen";
        focusAnotherProgram();
        movePointer(150, 130);
        EXPECT_TRUE(pressUntilClicking(target, "ctrl+F5")) << "the start hot key did not start clicking";
        EXPECT_TRUE(pressUntilStopped(target, "ctrl+F6")) << "the stop hot key did not stop clicking";
        other.reset();
    }
}

TEST_F(HotKeyE2E, ACombinationHeldElsewhereOrByAnotherRowIsRefused)
{
    openDialog();
    capture(2, "ctrl+F7");  // while nobody holds it, or the box would never see the F7
    KeyHolder holder({"grab", "F7", "4"});
    ASSERT_EQ(holder.firstLine(), "grabbed");
    mark(2);
    expectErrorBox();  // the conflict; a refusal for want of a key would leave "Ctrl + F7"

    capture(0, "ctrl+F8");
    capture(1, "ctrl+F8");
    mark(0);
    ASSERT_TRUE(waitUntil([] { return grabAsAnotherProgram("F8") == "refused"; })) << "the first row took no grab";
    mark(1);
    expectErrorBox();

    save();
    EXPECT_TRUE(windowGone(DialogTitle)) << "saving hides the dialog";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(settingsFile()); }));
    const QString saved = readFile(settingsFile());
    EXPECT_TRUE(saved.contains("RKHotKey1Text=Ctrl + F8\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("RKHotKey1KeyCode=119\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("RKHotKey2Text=无\nRKHotKey2KeyCode=0\nRKHotKey2ModKeyCode=0\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("RKHotKey3Text=无\n")) << saved.toStdString();
    EXPECT_EQ(grabAsAnotherProgram("F8"), "refused") << "a hidden dialog keeps its hot keys";
}

TEST_F(HotKeyE2E, SavedHotKeysComeBackUnmarkedAndClosingTheDialogReleasesThem)
{
    openDialog();
    capture(0, "ctrl+F9");
    save();
    ASSERT_TRUE(waitUntil([&] { return readFile(settingsFile()).contains("RKHotKey1KeyCode=120"); }));

    start();
    openDialog();
    EXPECT_EQ(grabAsAnotherProgram("F9"), "grabbed") << "nothing is grabbed before a box is marked";
    // The box shows the stored text again: saving writes it back into a file that lost it.
    QFile::remove(settingsFile());
    mark(0);
    ASSERT_TRUE(waitUntil([] { return grabAsAnotherProgram("F9") == "refused"; })) << "the stored key was not grabbed";
    save();
    ASSERT_TRUE(waitUntil([&] { return readFile(settingsFile()).contains("RKHotKey1Text=Ctrl + F9\n"); }));

    openDialog();
    xdotool({"windowactivate", "--sync", QString::number(dialog)});
    pressKey("alt+F4");
    EXPECT_TRUE(windowGone(DialogTitle));
    EXPECT_TRUE(waitUntil([] { return grabAsAnotherProgram("F9") == "grabbed"; })) << "closing kept the grab";
}

TEST_F(HotKeyE2E, ASettingsFileBesideTheProgramIsUsedAndMayBeAWindowsOne)
{
    QTemporaryDir portable;
    const QString copy = portable.filePath("zorvikpelvano");
    ASSERT_TRUE(QFile::copy(programPath(), copy));
    QFile ini(portable.filePath("setting.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // As the Windows program writes it: GBK text ("无" is CE DE) and CR LF line ends.
    ini.write("[RKHotKey]\r\nRKHotKey1Text=Ctrl + F10\r\nRKHotKey1KeyCode=121\r\nRKHotKey1ModKeyCode=2\r\n"
              "RKHotKey2Text=\xCE\xDE\r\nRKHotKey2KeyCode=0\r\nRKHotKey2ModKeyCode=0\r\n");
    ini.close();
    start(copy);
    program->typeInto(IntervalBox[0], IntervalBox[1], "10");
    openDialog();
    mark(0);
    ClickTarget target(0, 0, 300, 260);
    ASSERT_TRUE(target.ready());
    focusAnotherProgram();
    movePointer(150, 130);
    EXPECT_TRUE(pressUntilClicking(target, "ctrl+F10")) << "the hot key from the file beside the program";
    program->click(192, 300);  // the stop button

    xdotool({"windowactivate", "--sync", QString::number(dialog)});
    save();
    ASSERT_TRUE(waitUntil([&] { return readFile(ini.fileName()).contains("RKHotKey3Text"); }));
    // It stays the Windows program's file: GBK, CR LF, the unchanged lines byte for byte.
    QFile savedFile(ini.fileName());
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QByteArray saved = savedFile.readAll();
    EXPECT_TRUE(saved.startsWith("[RKHotKey]\r\nRKHotKey1Text=Ctrl + F10\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("RKHotKey2Text=\xCE\xDE\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("RKHotKey3Text=\xCE\xDE\r\n")) << saved.toStdString();
    EXPECT_FALSE(QFile::exists(settingsFile())) << "the configuration folder was used instead";
}

TEST_F(HotKeyE2E, AConfigurationFolderThatCannotBeWrittenIsReported)
{
    QFile blocker(configDir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start(programPath(), blocker.fileName());
    openDialog();
    capture(0, "ctrl+F5");
    save();
    expectErrorBox();
    EXPECT_NE(waitForWindow(DialogTitle, 2000), 0u) << "the dialog hid as if saved";
}

TEST_F(HotKeyE2E, TheCaptureBoxShowsNoContextMenu)
{
    const auto windowsShown = [&] {
        return xdotool({"search", "--onlyvisible", "--pid", QString::number(program->pid())}).split('\n').size();
    };
    const int mainOnly = windowsShown();
    // An ordinary text box of the program does show one: the count sees menus.
    xdotool({"mousemove", "--window", QString::number(program->window()), QString::number(IntervalBox[0]),
             QString::number(IntervalBox[1])});
    xdotool({"click", "3"});
    ASSERT_TRUE(waitUntil([&] { return windowsShown() > mainOnly; }, 5000)) << "the menu of a plain box was not seen";
    pressKey("Escape");
    ASSERT_TRUE(waitUntil([&] { return windowsShown() == mainOnly; }, 5000));

    openDialog();
    const int before = windowsShown();
    capture(0, "ctrl+F5");
    xdotool({"mousemove", "--window", QString::number(dialog), "76", "52"});
    xdotool({"click", "3"});
    pressKey("shift+F10");
    pressKey("Menu");
    QThread::msleep(1000);  // time for a menu to appear, were one coming
    EXPECT_EQ(windowsShown(), before);
}

TEST_F(HotKeyE2E, TheLockHotKeyHoldsTheCursorUntilTheStopHotKey)
{
    program->typeInto(XBox[0], XBox[1], "300");
    program->typeInto(YBox[0], YBox[1], "250");
    openDialog();
    capture(1, "ctrl+F6");
    capture(2, "ctrl+F3");
    mark(1);
    mark(2);
    focusAnotherProgram();
    movePointer(20, 20);
    bool locked = false;
    for (int attempt = 0; attempt < 10 && !locked; ++attempt) {
        pressKey("ctrl+F3");
        locked = waitUntil([] { return pointer() == std::pair{300, 250}; }, 1500);
    }
    EXPECT_TRUE(locked) << "the lock hot key did not bring the cursor to the point";
    movePointer(40, 40);
    EXPECT_TRUE(waitUntil([] { return pointer() == std::pair{300, 250}; })) << "the lock did not hold";

    bool released = false;
    for (int attempt = 0; attempt < 10 && !released; ++attempt) {
        pressKey("ctrl+F6");
        QThread::msleep(300);
        movePointer(60, 60);
        QThread::msleep(400);
        released = pointer() == std::pair{60, 60};
    }
    EXPECT_TRUE(released) << "the stop hot key did not release the lock";
}

// A press travels from Qt's X event reader through the interface thread: where the machine
// grants it, the reader runs in real time and the interface thread at a lower nice value,
// and the threads the program starts later run at the ordinary priority; the hot keys' own
// thread runs in real time.
TEST_F(HotKeyE2E, TheHotKeysPathIsRaisedWhereGrantedAndNothingElse)
{
    const bool granted = realtimeGranted();
    // The reader is raised once it has named itself, which may come after the window.
    const auto readerPolicy = [this] {
        for (const ThreadScheduling& t : threadsOf(program->pid()))
            if (t.name == "QXcbEventQueue")
                return t.policy;
        return -1;
    };
    if (granted)
        waitUntil([&] { return readerPolicy() == SCHED_FIFO; });
    bool sawReader = false, sawInterface = false;
    for (const ThreadScheduling& t : threadsOf(program->pid())) {
        SCOPED_TRACE(t.name.toStdString());
        if (t.name == "QXcbEventQueue") {
            sawReader = true;
            EXPECT_EQ(t.policy, granted ? SCHED_FIFO : SCHED_OTHER);
        } else if (t.name == "interface") {
            sawInterface = true;
            EXPECT_EQ(t.policy, SCHED_OTHER);
            EXPECT_EQ(t.nice, granted ? -10 : 0);
        } else {
            EXPECT_EQ(t.policy, SCHED_OTHER);
            EXPECT_EQ(t.nice, 0);
        }
    }
    EXPECT_TRUE(sawReader && sawInterface) << "the toolkit's X event reader was not found by its name";

    // The hot keys' own thread, which reads their presses and starts a run itself, comes with
    // the dialog's grabs and is raised as the clicking thread is.
    openDialog();
    capture(0, "ctrl+F5");
    ASSERT_TRUE(markUntilHeld(0, "F5", "4"));
    const auto hotKeysPolicy = [this] {
        for (const ThreadScheduling& t : threadsOf(program->pid()))
            if (t.name == "hotkeys")
                return t.policy;
        return -1;
    };
    EXPECT_TRUE(waitUntil([&] { return hotKeysPolicy() == (granted ? SCHED_FIFO : SCHED_OTHER); }))
        << "the hot keys' thread runs at policy " << hotKeysPolicy();
}

// Puts a layout on the private display, as a user's desktop switches it; us again at the end.
class Layout {
public:
    explicit Layout(const QString& name) { set(name); }
    ~Layout() { set("us"); }
    static void set(const QString& name)
    {
        QProcess setxkbmap;
        setxkbmap.start("setxkbmap", {name});
        ASSERT_TRUE(setxkbmap.waitForFinished(10000) && setxkbmap.exitCode() == 0) << "setxkbmap " << name.toStdString();
    }
};

// A row's hot key fires from the key that was pressed into it, on the layout in use: the
// French "&/1" key is the 1 key, the German "z" lies where a US keyboard has "y", keypad End
// and main End are both End. The saved text and code show what the box captured.
TEST_F(HotKeyE2E, ACapturedKeyFiresFromTheKeyPressedOnEachLayout)
{
    struct Case {
        const char* layout;
        const char* start;  // xdotool keys: keysyms of the layout in use
        const char* startAgain;  // another key that gives the same code, or the same key
        const char* stop;
        const char* stopAgain;
        const char* startHeld[2];  // keysym and X modifier mask another program would grab
        const char* stopHeld[2];
        const char* savedStart;
        const char* savedStop;
    };
    const Case cases[] = {
        {"fr", "ctrl+ampersand", "ctrl+ampersand", "ctrl+a", "ctrl+a", {"ampersand", "4"}, {"a", "4"}, "RKHotKey1Text=Ctrl + 1\nRKHotKey1KeyCode=49\n",
         "RKHotKey2Text=Ctrl + A\nRKHotKey2KeyCode=65\n"},
        {"de", "ctrl+z", "ctrl+z", "ctrl+ssharp", "ctrl+ssharp", {"z", "4"}, {"ssharp", "4"}, "RKHotKey1Text=Ctrl + Z\nRKHotKey1KeyCode=90\n",
         "RKHotKey2Text=Ctrl + ß\nRKHotKey2KeyCode=219\n"},  // VK_OEM_4, as Windows names that key
        {"us", "KP_End", "End", "ctrl+Return", "ctrl+KP_Enter", {"End", "0"}, {"Return", "4"}, "RKHotKey1Text=End\nRKHotKey1KeyCode=35\n",
         "RKHotKey2Text=Ctrl + Enter\nRKHotKey2KeyCode=13\n"},
    };
    ClickTarget target(0, 0, 300, 260);
    ASSERT_TRUE(target.ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        Layout layout(c.layout);
        start();
        program->typeInto(IntervalBox[0], IntervalBox[1], "10");
        openDialog();
        capture(0, c.start);
        capture(1, c.stop);
        save();
        ASSERT_TRUE(windowGone(DialogTitle));
        ASSERT_TRUE(waitUntil([&] { return readFile(settingsFile()).contains("RKHotKey3Text"); }));
        const QString saved = readFile(settingsFile());
        EXPECT_TRUE(saved.contains(QString::fromUtf8(c.savedStart))) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QString::fromUtf8(c.savedStop))) << saved.toStdString();
        openDialog();
        ASSERT_TRUE(markUntilHeld(0, c.startHeld[0], c.startHeld[1])) << "the start key was not grabbed";
        ASSERT_TRUE(markUntilHeld(1, c.stopHeld[0], c.stopHeld[1])) << "the stop key was not grabbed";
        focusAnotherProgram();
        movePointer(150, 130);
        EXPECT_TRUE(pressUntilClicking(target, c.startAgain)) << "the start key did not start clicking";
        EXPECT_TRUE(pressUntilStopped(target, c.stopAgain)) << "the stop key did not stop clicking";
        other.reset();
        QFile::remove(settingsFile());
    }
}

// A registered hot key moves with its code when the layout changes under it: Ctrl+Q, taken
// on a US layout, fires from the French "q" key (where US has "a") after the switch.
TEST_F(HotKeyE2E, AHotKeyFollowsItsCodeToAnotherLayout)
{
    program->typeInto(IntervalBox[0], IntervalBox[1], "10");
    openDialog();
    capture(0, "ctrl+q");
    capture(1, "ctrl+F6");
    mark(0);
    mark(1);
    ClickTarget target(0, 0, 300, 260);
    ASSERT_TRUE(target.ready());
    Layout layout("fr");
    focusAnotherProgram();
    movePointer(150, 130);
    EXPECT_TRUE(pressUntilClicking(target, "ctrl+q")) << "the French q key did not start clicking";
    EXPECT_TRUE(pressUntilStopped(target, "ctrl+F6"));
    pressKey("ctrl+a");  // the key the US q was on: no longer the hot key
    QThread::msleep(800);
    EXPECT_EQ(target.presses(), 0);
}

// Volume and media keys are registered like any other key, not refused as taken.
TEST_F(HotKeyE2E, AMediaKeyIsAHotKey)
{
    program->typeInto(IntervalBox[0], IntervalBox[1], "10");
    openDialog();
    capture(0, "XF86AudioRaiseVolume");
    capture(1, "XF86AudioMute");
    mark(0);
    mark(1);
    EXPECT_EQ(waitForWindow("错误", 1500), 0u) << "a message came for a media key";
    ClickTarget target(0, 0, 300, 260);
    ASSERT_TRUE(target.ready());
    focusAnotherProgram();
    movePointer(150, 130);
    EXPECT_TRUE(pressUntilClicking(target, "XF86AudioRaiseVolume"));
    EXPECT_TRUE(pressUntilStopped(target, "XF86AudioMute"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
