#pragma once
// The dialog "高级设置": which button the engine presses and how (单击, 双击, 按住), how long
// each press lasts, how much the interval wanders, when a run stops by itself, and a round of
// screen points clicked in turn. It edits a copy of the main window's options; the kind of
// click is the one exception, live both ways with "双击模式". "保存设置" hands the copy to the
// main window, stores it in "setting.ini" and hides the dialog; hidden, it keeps its copy,
// so the "记录坐标" hot key can add points to it while another program has the focus.

#include "clickoptions.h"
#include "form.h"
#include "refusal.h"

#include <optional>
#include <variant>
#include <vector>

class CheckBox;
class Label;
class QButtonGroup;
class QListWidget;
class QRadioButton;
class lumobutton;
class mTextBox;

class Form7 : public Form {
    Q_OBJECT
public:
    Form7();

    Label* Label1;
    QRadioButton* Option1;  // 左键
    QRadioButton* Option2;  // 右键
    QRadioButton* Option3;  // 中键
    Label* Label2;
    QRadioButton* Option4;  // 单击
    QRadioButton* Option5;  // 双击
    QRadioButton* Option6;  // 按住
    Label* Label3;
    mTextBox* mTextBox1;    // press duration
    Label* Label4;
    Label* Label5;
    mTextBox* mTextBox2;    // jitter
    Label* Label6;
    Label* Label7;
    mTextBox* mTextBox3;    // stop after clicks
    Label* Label8;
    mTextBox* mTextBox4;    // stop after seconds
    Label* Label9;
    CheckBox* Check1;       // 多点轮流
    QListWidget* List1;     // the round's points
    lumobutton* lumobutton1;  // 添加当前位置
    lumobutton* lumobutton2;  // 删除
    lumobutton* lumobutton3;  // 上移
    lumobutton* lumobutton4;  // 下移
    lumobutton* lumobutton5;  // 保存设置

    // Adds where the cursor is now to the end of the list (the button and the hot key).
    void addCursorPoint();
    void lumobutton2_Click();
    void lumobutton3_Click();
    void lumobutton4_Click();
    void lumobutton5_Click();

    // What the dialog holds, read as the options; a refusal names the first box that does
    // not read. intervalMs, where known, bounds the jitter.
    std::variant<ClickOptions, Refusal> optionsShown(std::optional<int> intervalMs) const;
    void showOptions(const ClickOptions& options);

protected:
    void Form_Load() override;

private:
    void createControls();
    void createChoices();
    void bindEvents();
    void showKind(ClickOptions::Kind kind);
    void kindChosen();
    void moveCurrentPoint(int by);
    void showPoints();

    QButtonGroup* buttons_;
    QButtonGroup* kinds_;
    std::vector<ScreenPoint> points_;
};

// Lets the main window's menus open the dialog, and loads the stored options into the main
// window at start.
void installAdvancedDialog();
