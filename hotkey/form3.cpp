#include "form3.h"

#include "checkbox.h"
#include "form1.h"
#include "form7.h"
#include "formdata.h"
#include "hotkeys.h"
#include "lumobutton.h"
#include "messagebox.h"
#include "rkhotkey.h"
#include "settingsfile.h"
#include "widgets.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr int ClientHeight = 4275;

// The mark of a row always ends showing whether its hot key is grabbed.
void synchronise(RKHotKey* hotKey, CheckBox* mark)
{
    hotKey->setHotKeyEnabled(mark->Value() == 1);
    mark->setValue(hotKey->HotKeyEnabled() ? 1 : 0);
}

// The keys whose release toggles a check box, as a click does.
bool togglesFromKeyboard(const QEvent* event)
{
    if (event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return !key->isAutoRepeat() && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select);
}

}  // namespace

Form3::Form3()
{
    setObjectName("Form3");
    setCaption("热键设置");
    setWindowIcon(QIcon(":/assets/hotkey.png"));
    // 3495 x 3435 twips was the dialog's whole size; taken as the client area here, since
    // under a title bar it would cut the save button in half. The fourth row adds 840.
    setClientSizeTwips(3495, ClientHeight);
    setPlaceTwips(9045, 5295);
    createControls();
    bindEvents();
    addReachNote();
}

// Under a Wayland desktop that gives programs no global keys, the grabs see only keys typed
// into X11 windows: the dialog says so below its controls, and how to bind the desktop's own
// shortcuts to the command line instead.
void Form3::addReachNote()
{
    const HotKeyBackend* hotKeys = desktopHotKeys();
    if (!hotKeys || hotKeys->reachesEveryWindow())
        return;
    reachNote_ = placed("ReachNote", new Label(QString(), this), 240, ClientHeight, 3015, 0);
    reachNote_->setWordWrap(true);
    reachNote_->setCaption(
        "注意：此桌面只把在 X11 窗口中按下的键交给本程序，其他窗口有焦点时热键无效。"
        "如需在任何窗口中使用，请在桌面的快捷键设置中添加自定义快捷键，命令为：\n"
        "开始：zorvikpelvano --start\n"
        "停止：zorvikpelvano --stop\n"
        "锁定：zorvikpelvano --lock X Y\n"
        "（X Y 为要锁定的屏幕坐标）");
    const int height = reachNote_->heightForWidth(reachNote_->width());
    reachNote_->resize(reachNote_->width(), height);
    setClientSizeTwips(3495, ClientHeight + (height + 8) * 15);
}

void Form3::createControls()
{
    Label1 = placed("Label1", new Label("开始点击热键设置", this), 480, 240, 1455, 255);
    RKHotKey1 = placed("RKHotKey1", new RKHotKey(this), 480, 600, 1335, 375);
    Check1 = placed("Check1", new CheckBox("使其生效", this), 2040, 600, 1215, 375);
    Label2 = placed("Label2", new Label("停止点击/解锁热键设置", this), 480, 1200, 2415, 255);
    RKHotKey2 = placed("RKHotKey2", new RKHotKey(this), 480, 1560, 1335, 375);
    Check2 = placed("Check2", new CheckBox("使其生效", this), 2040, 1680, 1095, 255);
    Label3 = placed("Label3", new Label("坐标锁定热键设置", this), 480, 2040, 1455, 255);
    RKHotKey3 = placed("RKHotKey3", new RKHotKey(this), 480, 2400, 1335, 375);
    Check3 = placed("Check3", new CheckBox("使其生效", this), 2040, 2400, 1215, 375);
    Label4 = placed("Label4", new Label("记录坐标热键设置", this), 480, 2880, 1455, 255);
    RKHotKey4 = placed("RKHotKey4", new RKHotKey(this), 480, 3240, 1335, 375);
    Check4 = placed("Check4", new CheckBox("使其生效", this), 2040, 3240, 1215, 375);
    lumobutton1 = placed("lumobutton1", new lumobutton(this), 1200, 3720, 1095, 495);
}

void Form3::bindEvents()
{
    connect(RKHotKey1, &RKHotKey::HotKeyPressed, this, [] { FormInstance<Form1>::get().StartClicking(); });
    connect(RKHotKey2, &RKHotKey::HotKeyPressed, this, [] { FormInstance<Form1>::get().StopClicking(); });
    // The lock's warning balloon comes from this dialog's own tray icon.
    connect(RKHotKey3, &RKHotKey::HotKeyPressed, this, [this] { FormInstance<Form1>::get().LockToPoint(this, "PelvanoV2.0"); });
    // The start and the lock reach the clicking thread from the hot keys' own thread the moment
    // they are pressed, where the main window found beforehand that nothing stands in their
    // way; the main window, which unloads this dialog first, outlives these grabs.
    if (Form1* main = FormInstance<Form1>::ifLoaded()) {
        main->prepareForPressesAtOnce();
        RKHotKey1->setAtOnce([main](auto) { return main->startClickingAtOnce(); });
        RKHotKey3->setAtOnce([main](auto pressedAt) { return main->lockAtOnce(pressedAt); });
    }
    connect(RKHotKey1, &RKHotKey::HotKeyDoneAtOnce, this, [] { FormInstance<Form1>::get().startedAtOnce(); });
    connect(RKHotKey3, &RKHotKey::HotKeyDoneAtOnce, this, [this] { FormInstance<Form1>::get().lockedAtOnce(this, "PelvanoV2.0"); });
    // Recording works while the dialog is hidden: it adds to the list it will show.
    connect(RKHotKey4, &RKHotKey::HotKeyPressed, this, [] { FormInstance<Form7>::get().addCursorPoint(); });
    // A grab lost after a layout switch unticks its row: the mark never claims a dead key.
    const std::pair<RKHotKey*, CheckBox*> rows[] = {{RKHotKey1, Check1}, {RKHotKey2, Check2}, {RKHotKey3, Check3}, {RKHotKey4, Check4}};
    for (const auto& [hotKey, mark] : rows)
        connect(hotKey, &RKHotKey::HotKeyLost, this, [mark] { mark->setValue(0); });
    Check1->installEventFilter(this);
    Check2->installEventFilter(this);
    connect(Check3, &CheckBox::Click, this, &Form3::Check3_Click);
    connect(Check4, &CheckBox::Click, this, &Form3::Check4_Click);
    connect(lumobutton1, &lumobutton::Click, this, &Form3::lumobutton1_Click);
}

void Form3::Form_Load()
{
    // The capture boxes load their combinations from the settings file as they load, from
    // one read between them; a file that is there but cannot be read is said once.
    const SettingsFileReadOnce readOnce;
    const FormData data = FormData::load(":/assets/forms/Form3.frm");
    for (UserControl* control : std::initializer_list<UserControl*>{RKHotKey1, RKHotKey2, RKHotKey3, RKHotKey4, lumobutton1})
        control->loadProperties(data.bag(control->objectName()));
    if (const SettingsFile file = SettingsFile::open(); !file.readable())
        MsgBox(this, "无法读取热键设置：" + file.errorText() + "。", MsgCritical, "错误");
}

bool Form3::eventFilter(QObject* watched, QEvent* event)
{
    // Check1 and Check2 act on the release of any mouse button, after a left click has
    // moved the mark, and on the release of the keys that move it: the synchronisation runs
    // once the box has handled the release, so a mark never shows a hot key not grabbed.
    if ((event->type() == QEvent::MouseButtonRelease || togglesFromKeyboard(event)) && (watched == Check1 || watched == Check2)) {
        const bool first = watched == Check1;
        QMetaObject::invokeMethod(this, [this, first] { first ? Check1_MouseUp() : Check2_MouseUp(); },
                                  Qt::QueuedConnection);
    }
    return Form::eventFilter(watched, event);
}

void Form3::Check1_MouseUp() { synchronise(RKHotKey1, Check1); }

void Form3::Check2_MouseUp() { synchronise(RKHotKey2, Check2); }

// Runs on every change of the mark, its own included: after a refused grab the second run
// finds nothing to change.
void Form3::Check3_Click() { synchronise(RKHotKey3, Check3); }

void Form3::Check4_Click() { synchronise(RKHotKey4, Check4); }

void Form3::lumobutton1_Click()
{
    // One read and one write for all the boxes, so the file never holds half a save.
    SettingsFile file = SettingsFile::open();
    for (RKHotKey* hotKey : {RKHotKey1, RKHotKey2, RKHotKey3, RKHotKey4})
        hotKey->SaveSettings(file);
    if (!file.save()) {
        MsgBox(this, "无法保存热键设置：" + file.errorText() + "。原来的设置文件没有改动。", MsgCritical, "错误");
        return;
    }
    Hide();
}

void installHotKeyDialog()
{
    Form1::showHotKeyDialog = [] { FormInstance<Form3>::get().Show(); };
    Form1::unloadHotKeyDialog = [] {
        if (Form3* dialog = FormInstance<Form3>::ifLoaded())
            dialog->Unload();
    };
}
