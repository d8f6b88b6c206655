#pragma once
// The hot-key capture box: the user presses a combination in its text box, which shows it
// ("Ctrl + F5", or "无") and keeps it as a virtual-key code and a modifier mask (Alt 1,
// Ctrl 2, Shift 4, Win 8). It grabs the combination system-wide on request, raises
// HotKeyPressed when it is pressed anywhere, and keeps it in the settings file or the
// per-user settings store.

#include "usercontrol.h"
#include "hotkeys.h"

#include <array>
#include <functional>
#include <utility>

class SettingsFile;
class TextBox;

class RKHotKey : public UserControl {
    Q_OBJECT
public:
    explicit RKHotKey(QWidget* parent = nullptr);
    ~RKHotKey() override;

    TextBox* txtHotKey;

    // Appearance, passed straight to the text box. Colours are toolkit colour values.
    quint32 BackColor() const { return backColor_; }
    void setBackColor(quint32 color);
    quint32 ForeColor() const { return foreColor_; }
    void setForeColor(quint32 color);
    bool Enabled() const;
    void setEnabled(bool enabled);
    QFont Font() const;
    void setFont(const QFont& font);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    int Appearance() const { return appearance_; }
    void setAppearance(int appearance);
    QString ToolTipText() const;
    void setToolTipText(const QString& tip);

    // The combination.
    QString Text() const;
    int KeyCode() const { return keyCode_; }
    int ModKeyCode() const { return modKeyCode_; }

    // Writing true grabs the combination system-wide (with a message box when there is none
    // or it is taken); writing false releases it; writing the current value does nothing.
    // A grab lost later (a layout switch after which another program holds the key) turns
    // it false, says so once in a message box and raises HotKeyLost.
    bool HotKeyEnabled() const { return hotKeyEnabled_; }
    void setHotKeyEnabled(bool enabled);

    // Where the combination is kept; the designer sets these, the running program only reads
    // them (writing one raises the toolkit's run-time error 382).
    QString INIFileName() const { return iniFileName_; }
    void setINIFileName(const QString& name);
    int SettingLocation() const { return settingLocation_; }
    void setSettingLocation(int location);
    QString RegKeyName() const { return regKeyName_; }
    void setRegKeyName(const QString& name);

    // Stores the combination; false when it could not be written.
    bool SaveSettings();
    // Sets the combination's values in file, which its owner then saves with other values
    // in one write (a control kept in the settings store writes the store at once).
    bool SaveSettings(SettingsFile& file);
    void RaiseEvents();

    // Work a press may do at once on the hot keys' own thread, where the desktop reads them
    // there, before this thread hears of it (it must be safe from any thread); when it says it
    // did the work, the press raises HotKeyDoneAtOnce in place of HotKeyPressed. Taken at
    // the next grab.
    void setAtOnce(HotKeyBackend::AtOnce atOnce) { atOnce_ = std::move(atOnce); }

signals:
    void HotKeyPressed();
    // The combination was pressed and the work given to setAtOnce done: the rest is the handler's.
    void HotKeyDoneAtOnce();
    void HotKeyLost();
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const PropertyBag& bag) override;
    void UserControl_WriteProperties(PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtHotKey_KeyDown(int keyCode, int shift, char32_t character);
    void txtHotKey_KeyUp(int keyCode, int shift);
    void raiseMouseEvent(QEvent* event);
    void showCombination(const QString& text);
    void showFromStartAtRest();
    void applyColors();
    void LoadSettings();
    std::array<std::pair<QString, QString>, 3> storedValues() const;
    bool saveToStore() const;
    void releaseGrab();
    void grabLost();
    void refuseAtRunTime() const;

    bool winKeyDown_ = false;
    QString iniFileName_ = "set.ini";
    int settingLocation_ = 0;
    QString regKeyName_ = "RKHotKey";
    int grabId_ = 0;
    HotKeyBackend::AtOnce atOnce_;
    bool hotKeyEnabled_ = false;
    int keyCode_ = 0;
    int modKeyCode_ = 0;
    quint32 backColor_;
    quint32 foreColor_;
    int borderStyle_ = 1;
    int appearance_ = 1;
};
