#include "rkhotkey.h"

#include "conversions.h"
#include "eventargs.h"
#include "hotkeys.h"
#include "keyboard.h"
#include "keynames.h"
#include "messagebox.h"
#include "runtimeerror.h"
#include "settingsfile.h"
#include "syscolors.h"
#include "widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>

namespace {

const QString NoCombination = "无";
const QString Section = "RKHotKey";

constexpr int VkShift = 16, VkControl = 17, VkMenu = 18, VkLeftWin = 91, VkApps = 93;
constexpr int ShiftBit = 1, CtrlBit = 2, AltBit = 4;
constexpr int ModAlt = 1, ModControl = 2, ModShift = 4, ModWin = 8;

// A stored number that is not a whole number in range (a hand-edited file) loads as 0.
int storedNumber(const QString& text, int highest)
{
    const auto value = textToNumber(text);
    const auto whole = value ? toInt32RoundHalfEven(*value) : std::nullopt;
    return whole && *whole == *value && *whole >= 0 && *whole <= highest ? *whole : 0;
}

// The key of an event as the layout in use names it; the toolkit's key value where no
// keymap can be read.
PressedKey keyOfEvent(const QKeyEvent* key)
{
    if (const auto pressed = pressedKeyOf(key->nativeScanCode(), key->nativeModifiers()))
        return *pressed;
    return {virtualKeyFromQt(key), 0};
}

// A modifier's own key-down already counts it as held.
int shiftWithOwnModifier(int keyCode, int shift)
{
    if (keyCode == VkShift)
        return shift | ShiftBit;
    if (keyCode == VkControl)
        return shift | CtrlBit;
    if (keyCode == VkMenu)
        return shift | AltBit;
    return shift;
}

}  // namespace

RKHotKey::RKHotKey(QWidget* parent)
    : UserControl(parent),
      txtHotKey(new TextBox(this)),
      backColor_(systemColorValue(SysColor::COLOR_WINDOW)),
      foreColor_(systemColorValue(SysColor::COLOR_WINDOWTEXT))
{
    txtHotKey->setObjectName("txtHotKey");
    txtHotKey->setLocked(true);
    txtHotKey->setText(NoCombination);
    // The box never shows a context menu, however it is asked for.
    txtHotKey->setContextMenuPolicy(Qt::PreventContextMenu);
    txtHotKey->installEventFilter(this);
    applyColors();
}

RKHotKey::~RKHotKey()
{
    releaseGrab();
}

// --- appearance ---

void RKHotKey::applyColors()
{
    QPalette palette = txtHotKey->palette();
    palette.setColor(QPalette::Base, colorFromBgr(OleTranslateColor(backColor_)));
    palette.setColor(QPalette::Text, colorFromBgr(OleTranslateColor(foreColor_)));
    txtHotKey->setPalette(palette);
}

void RKHotKey::setBackColor(quint32 color)
{
    backColor_ = color;
    applyColors();
    PropertyChanged("BackColor");
}

void RKHotKey::setForeColor(quint32 color)
{
    foreColor_ = color;
    applyColors();
    PropertyChanged("ForeColor");
}

bool RKHotKey::Enabled() const { return txtHotKey->isEnabled(); }

void RKHotKey::setEnabled(bool enabled)
{
    txtHotKey->setEnabled(enabled);
    PropertyChanged("Enabled");
}

QFont RKHotKey::Font() const { return txtHotKey->font(); }

void RKHotKey::setFont(const QFont& font)
{
    txtHotKey->setFont(font);
    PropertyChanged("Font");
}

void RKHotKey::setBorderStyle(int style)
{
    borderStyle_ = style;
    txtHotKey->setFrame(style != 0);
    PropertyChanged("BorderStyle");
}

// Flat and 3D boxes look alike under the desktop's style; the value is kept.
void RKHotKey::setAppearance(int appearance)
{
    appearance_ = appearance;
    PropertyChanged("Appearance");
}

QString RKHotKey::ToolTipText() const { return txtHotKey->toolTip(); }

void RKHotKey::setToolTipText(const QString& tip)
{
    txtHotKey->setToolTip(tip);
    PropertyChanged("ToolTipText");
}

QString RKHotKey::Text() const { return txtHotKey->Text(); }

// --- where the combination is kept ---

void RKHotKey::refuseAtRunTime() const
{
    if (ambient().userMode)
        raiseSetNotSupportedAtRunTime();
}

void RKHotKey::setINIFileName(const QString& name)
{
    refuseAtRunTime();
    iniFileName_ = name;
    SetIniFilePath(name);
    PropertyChanged("INIFileName");
}

void RKHotKey::setSettingLocation(int location)
{
    refuseAtRunTime();
    settingLocation_ = location;
    PropertyChanged("SettingLocation");
}

void RKHotKey::setRegKeyName(const QString& name)
{
    refuseAtRunTime();
    regKeyName_ = name;
    PropertyChanged("RegKeyName");
}

// --- registration ---

void RKHotKey::setHotKeyEnabled(bool enabled)
{
    if (enabled == hotKeyEnabled_)
        return;
    if (enabled) {
        if (keyCode_ == 0) {
            MsgBox(this, "未设置热键", MsgCritical, "错误");
            return;
        }
        HotKeyBackend* hotKeys = desktopHotKeys();
        // A key the keyboard in use lacks (a stored media key) is no conflict: the
        // combination stays for a keyboard or layout that has it.
        if (hotKeys && !hotKeys->hasKey(keyCode_)) {
            MsgBox(this, "当前键盘上没有“" + keyNameOfVirtualKey(keyCode_) + "”键，无法设为热键。", MsgCritical, "错误");
            return;
        }
        grabId_ = hotKeys ? hotKeys->grab(keyCode_, modKeyCode_, [this] { RaiseEvents(); }) : 0;
        if (grabId_ == 0) {
            MsgBox(this, "热键冲突，请换一个热键。", MsgCritical, "错误");
            txtHotKey->setText(NoCombination);
            keyCode_ = 0;
            modKeyCode_ = 0;
            return;
        }
        hotKeys->whenLost(grabId_, [this] { grabLost(); });
        if (atOnce_)
            hotKeys->actAtOnce(grabId_, atOnce_, [this] { emit HotKeyDoneAtOnce(); });
    } else {
        releaseGrab();
    }
    hotKeyEnabled_ = enabled;
}

void RKHotKey::grabLost()
{
    grabId_ = 0;
    hotKeyEnabled_ = false;
    emit HotKeyLost();
    MsgBox(this, "热键“" + Text() + "”已失效：切换键盘布局后未能重新注册（可能已被其他程序占用）。请换一个热键，或稍后再勾选“使其生效”。",
           MsgExclamation, "热键失效");
}

void RKHotKey::releaseGrab()
{
    if (grabId_ != 0 && desktopHotKeys())
        desktopHotKeys()->release(grabId_);
    grabId_ = 0;
}

void RKHotKey::RaiseEvents()
{
    emit HotKeyPressed();
}

// --- key handling ---

void RKHotKey::txtHotKey_KeyDown(int keyCode, int shift, char32_t character)
{
    if (keyCode == VkApps)
        return;
    const int pressed = keyCode;
    emit KeyDown(keyCode, shift);
    if (keyCode == VkLeftWin)
        winKeyDown_ = true;
    QString text = winKeyDown_ ? "Win + " : "";
    modKeyCode_ = winKeyDown_ ? ModWin : 0;
    if (shift & CtrlBit) {
        text += "Ctrl + ";
        modKeyCode_ += ModControl;
    }
    if (shift & AltBit) {
        text += "Alt + ";
        modKeyCode_ += ModAlt;
    }
    if (shift & ShiftBit) {
        text += "Shift + ";
        modKeyCode_ += ModShift;
    }
    if (keyCode == VkControl || keyCode == VkShift || keyCode == VkMenu || keyCode == VkLeftWin) {
        keyCode_ = 0;
    } else {
        // The layout's own character names the key it typed, unless the handler changed it.
        text += keyNameOfVirtualKey(keyCode, keyCode == pressed ? character : 0);
        keyCode_ = keyCode;
    }
    setHotKeyEnabled(false);  // a new combination is not grabbed until asked again
    showCombination(text);
}

void RKHotKey::txtHotKey_KeyUp(int keyCode, int shift)
{
    if (keyCode == VkLeftWin)
        winKeyDown_ = false;
    if (keyCode_ == 0) {
        txtHotKey->setText(NoCombination);
        modKeyCode_ = 0;
    }
    txtHotKey->setCursorPosition(txtHotKey->text().size());
    emit KeyUp(keyCode, shift);
}

void RKHotKey::showCombination(const QString& text)
{
    txtHotKey->setText(text);
    txtHotKey->setCursorPosition(text.size());
}

// While keys go in, the caret stands at the end; at rest a combination wider than the box
// shows its start ("Alt + Shift + Le…" rather than "…lt + Shift + Left").
void RKHotKey::showFromStartAtRest()
{
    txtHotKey->setCursorPosition(txtHotKey->hasFocus() ? txtHotKey->text().size() : 0);
}

void RKHotKey::raiseMouseEvent(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool release = event->type() == QEvent::MouseButtonRelease;
    int button = buttonMaskFromQt(release ? mouse->button() : mouse->buttons());
    int shift = shiftMaskFromQt(mouse->modifiers());
    float x = float(mouse->position().x());
    float y = float(mouse->position().y());
    if (event->type() == QEvent::MouseButtonPress)
        emit MouseDown(button, shift, x, y);
    else if (event->type() == QEvent::MouseMove)
        emit MouseMove(button, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

bool RKHotKey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtHotKey)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every key belongs to the box while it has the focus, the window's shortcuts too.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Shift+Tab move the focus as in any other box.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const PressedKey pressed = keyOfEvent(key);
        if (pressed.virtualKey == 0) {
            // No virtual-key code, so no hot key can be made of it: said at once, not as a
            // conflict when the box is marked. Nothing changes, as for the Applications key.
            if (!key->isAutoRepeat())
                MsgBox(this, "这个键不能用作热键，请换一个键。", MsgCritical, "错误");
            return true;
        }
        txtHotKey_KeyDown(pressed.virtualKey, shiftWithOwnModifier(pressed.virtualKey, shiftMaskFromQt(key->modifiers())),
                          pressed.character);
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())  // a held key repeats its key-down only
            return true;
        txtHotKey_KeyUp(keyOfEvent(key).virtualKey, shiftMaskFromQt(key->modifiers()));
        return true;
    }
    case QEvent::FocusOut:
        // Keys let go elsewhere (another window, another program's keyboard grab) send no
        // key-up here: a half-made combination ends as if they had been let go here.
        winKeyDown_ = false;
        if (keyCode_ == 0 && txtHotKey->text() != NoCombination) {
            txtHotKey->setText(NoCombination);
            modKeyCode_ = 0;
        }
        txtHotKey->setCursorPosition(0);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        raiseMouseEvent(event);
        if (event->type() == QEvent::MouseButtonRelease && txtHotKey->rect().contains(
                static_cast<QMouseEvent*>(event)->position().toPoint()))
            emit Click();
        return false;
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        return false;
    default:
        return false;
    }
}

// --- life cycle ---

void RKHotKey::UserControl_InitProperties()
{
    txtHotKey->setText(NoCombination);
    iniFileName_ = "set.ini";
    settingLocation_ = 0;
    regKeyName_ = "RKHotKey";
}

void RKHotKey::UserControl_ReadProperties(const PropertyBag& bag)
{
    backColor_ = bag.ReadProperty("BackColor", systemColorValue(SysColor::COLOR_WINDOW)).toUInt();
    foreColor_ = bag.ReadProperty("ForeColor", systemColorValue(SysColor::COLOR_WINDOWTEXT)).toUInt();
    applyColors();
    txtHotKey->setEnabled(bag.ReadProperty("Enabled", true).toBool());
    const QVariant font = bag.ReadProperty("Font");
    txtHotKey->setFont(font.typeId() == qMetaTypeId<StoredFont>() ? font.value<StoredFont>().toQFont()
                                                                   : ambient().font);
    borderStyle_ = bag.ReadProperty("BorderStyle", 1).toInt();
    txtHotKey->setFrame(borderStyle_ != 0);
    appearance_ = bag.ReadProperty("Appearance", 1).toInt();
    txtHotKey->setToolTip(bag.ReadProperty("ToolTipText", QString()).toString());
    iniFileName_ = bag.ReadProperty("INIFileName", "set.ini").toString();
    settingLocation_ = bag.ReadProperty("SettingLocation", 0).toInt();
    regKeyName_ = bag.ReadProperty("RegKeyName", "RKHotKey").toString();
    if (!ambient().userMode) {
        txtHotKey->setText(bag.ReadProperty("Text", NoCombination).toString());
        showFromStartAtRest();
        return;
    }
    LoadSettings();
}

void RKHotKey::UserControl_WriteProperties(PropertyBag& bag)
{
    bag.WriteProperty("BackColor", backColor_, systemColorValue(SysColor::COLOR_WINDOW));
    bag.WriteProperty("ForeColor", foreColor_, systemColorValue(SysColor::COLOR_WINDOWTEXT));
    bag.WriteProperty("Enabled", Enabled(), true);
    bag.WriteProperty("Font", QVariant::fromValue(StoredFont::fromQFont(Font())),
                      QVariant::fromValue(StoredFont::fromQFont(ambient().font)));
    bag.WriteProperty("BorderStyle", borderStyle_, 1);
    bag.WriteProperty("Appearance", appearance_, 1);
    bag.WriteProperty("ToolTipText", ToolTipText(), QString());
    bag.WriteProperty("INIFileName", iniFileName_, "set.ini");
    bag.WriteProperty("SettingLocation", settingLocation_, 0);
    bag.WriteProperty("RegKeyName", regKeyName_, "RKHotKey");
}

void RKHotKey::UserControl_Resize()
{
    txtHotKey->setGeometry(0, 0, width(), height());
}

void RKHotKey::UserControl_Terminate()
{
    // The grab belongs to the control and ends with it.
    releaseGrab();
    hotKeyEnabled_ = false;
}

// --- persistence ---

void RKHotKey::LoadSettings()
{
    const QString name = extenderName();
    QString text, keyCode, modKeyCode;
    if (settingLocation_ != 0) {
        QSettings store("zorvikpelvano", regKeyName_);
        store.beginGroup(Section);
        text = store.value(name + "Text", NoCombination).toString();
        keyCode = store.value(name + "KeyCode", "0").toString();
        modKeyCode = store.value(name + "ModKeyCode", "0").toString();
    } else {
        SetIniFilePath(iniFileName_);
        const SettingsFile file = SettingsFile::open();
        text = file.value(Section, name + "Text", NoCombination);
        keyCode = file.value(Section, name + "KeyCode", "0");
        modKeyCode = file.value(Section, name + "ModKeyCode", "0");
    }
    txtHotKey->setText(text);
    showFromStartAtRest();
    keyCode_ = storedNumber(keyCode, 255);
    modKeyCode_ = storedNumber(modKeyCode, 15);
}

bool RKHotKey::SaveSettings()
{
    if (settingLocation_ != 0)
        return saveToStore();
    SettingsFile file = SettingsFile::open();
    return SaveSettings(file) && file.save();
}

bool RKHotKey::SaveSettings(SettingsFile& file)
{
    if (settingLocation_ != 0)
        return saveToStore();
    for (const auto& [key, value] : storedValues())
        file.setValue(Section, key, value);
    return true;
}

// The three keys in the order they are stored: text, key code, modifier mask.
std::array<std::pair<QString, QString>, 3> RKHotKey::storedValues() const
{
    const QString name = extenderName();
    return {{{name + "Text", Text()},
             {name + "KeyCode", QString::number(keyCode_)},
             {name + "ModKeyCode", QString::number(modKeyCode_)}}};
}

bool RKHotKey::saveToStore() const
{
    QSettings store("zorvikpelvano", regKeyName_);
    store.beginGroup(Section);
    for (const auto& [key, value] : storedValues())
        store.setValue(key, value);
    store.sync();
    return store.status() == QSettings::NoError;
}
