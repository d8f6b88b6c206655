#pragma once
// The hot-key dialog "热键设置": three capture boxes bound to start clicking, stop clicking
// and unlock, lock the cursor, and record the cursor's point for the round of points; a
// check box per row that grabs its hot key; a button
// that saves the three and hides the dialog.

#include "form.h"

class CheckBox;
class Label;
class RKHotKey;
class lumobutton;

class Form3 : public Form {
    Q_OBJECT
public:
    Form3();

    Label* Label1;
    RKHotKey* RKHotKey1;
    CheckBox* Check1;
    Label* Label2;
    RKHotKey* RKHotKey2;
    CheckBox* Check2;
    Label* Label3;
    RKHotKey* RKHotKey3;
    CheckBox* Check3;
    Label* Label4;
    RKHotKey* RKHotKey4;  // 记录坐标: adds the cursor's point to the round of "高级设置"
    CheckBox* Check4;
    lumobutton* lumobutton1;

    void Check1_MouseUp();
    void Check2_MouseUp();
    void Check3_Click();
    void Check4_Click();
    void lumobutton1_Click();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void bindEvents();
    void addReachNote();

    Label* reachNote_ = nullptr;  // only where the hot keys cannot reach every window
};

// Lets the main window's "设置热键" open the dialog and its unload unload it.
void installHotKeyDialog();
