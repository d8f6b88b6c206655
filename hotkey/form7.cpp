#include "form7.h"

#include "advancedsettings.h"
#include "checkbox.h"
#include "clickoptionstext.h"
#include "conversions.h"
#include "desktop.h"
#include "form1.h"
#include "formdata.h"
#include "lumobutton.h"
#include "messagebox.h"
#include "mtextbox.h"
#include "settingsfile.h"
#include "widgets.h"

#include <QButtonGroup>
#include <QIcon>
#include <QListWidget>
#include <QRadioButton>

namespace {

QRadioButton* choice(const QString& caption, QWidget* parent)
{
    return new QRadioButton(caption, parent);
}

// A box left empty means 0 (no limit, no jitter, no hold).
std::optional<std::int64_t> boxNumber(const mTextBox* box, std::int64_t high)
{
    const QString text = box->Text().trimmed();
    return text.isEmpty() ? 0 : clicktext::wholeNumberIn(text, 0, high);
}

Refusal outOfRange(const QString& text)
{
    return Refusal{Refusal::OutOfRange, text};
}

QString rowText(ScreenPoint p)
{
    return QString("X: %1 Y: %2").arg(p.x).arg(p.y);
}

}  // namespace

Form7::Form7()
{
    setObjectName("Form7");
    setCaption("高级设置");
    setWindowIcon(QIcon(":/assets/hotkey.png"));
    setClientSizeTwips(4800, 6255);
    setPlaceTwips(8280, 2190);
    createControls();
    createChoices();
    bindEvents();
}

void Form7::createControls()
{
    Label1 = placed("Label1", new Label("鼠标按键", this), 240, 240, 1095, 255);
    Label2 = placed("Label2", new Label("点击方式", this), 240, 720, 1095, 255);
    Label3 = placed("Label3", new Label("按下时长", this), 240, 1200, 1095, 255);
    mTextBox1 = placed("mTextBox1", new mTextBox(this), 1440, 1140, 855, 330);
    Label4 = placed("Label4", new Label("毫秒（0-1000）", this), 2400, 1200, 2160, 255);
    Label5 = placed("Label5", new Label("随机间隔 ±", this), 240, 1680, 1095, 255);
    mTextBox2 = placed("mTextBox2", new mTextBox(this), 1440, 1620, 855, 330);
    Label6 = placed("Label6", new Label("毫秒", this), 2400, 1680, 2160, 255);
    Label7 = placed("Label7", new Label("停止条件", this), 240, 2160, 1095, 255);
    mTextBox3 = placed("mTextBox3", new mTextBox(this), 1440, 2100, 855, 330);
    Label8 = placed("Label8", new Label("次点击后停止", this), 2400, 2160, 2160, 255);
    mTextBox4 = placed("mTextBox4", new mTextBox(this), 1440, 2580, 855, 330);
    Label9 = placed("Label9", new Label("秒后停止（0 为不限）", this), 2400, 2640, 2160, 255);
    Check1 = placed("Check1", new CheckBox("多点轮流", this), 240, 3120, 1335, 255);
    List1 = placed("List1", new QListWidget(this), 240, 3480, 2895, 1815);
    lumobutton1 = placed("lumobutton1", new lumobutton(this), 3360, 3480, 1215, 375);
    lumobutton2 = placed("lumobutton2", new lumobutton(this), 3360, 3960, 1215, 375);
    lumobutton3 = placed("lumobutton3", new lumobutton(this), 3360, 4440, 1215, 375);
    lumobutton4 = placed("lumobutton4", new lumobutton(this), 3360, 4920, 1215, 375);
    lumobutton5 = placed("lumobutton5", new lumobutton(this), 1800, 5520, 1095, 495);
}

// Two groups of three, each one choice.
void Form7::createChoices()
{
    Option1 = placed("Option1", choice("左键", this), 1440, 180, 855, 375);
    Option2 = placed("Option2", choice("右键", this), 2400, 180, 855, 375);
    Option3 = placed("Option3", choice("中键", this), 3360, 180, 855, 375);
    Option4 = placed("Option4", choice("单击", this), 1440, 660, 855, 375);
    Option5 = placed("Option5", choice("双击", this), 2400, 660, 855, 375);
    Option6 = placed("Option6", choice("按住", this), 3360, 660, 855, 375);
    buttons_ = new QButtonGroup(this);
    buttons_->addButton(Option1, int(MouseButton::Left));
    buttons_->addButton(Option2, int(MouseButton::Right));
    buttons_->addButton(Option3, int(MouseButton::Middle));
    kinds_ = new QButtonGroup(this);
    kinds_->addButton(Option4, int(ClickOptions::Kind::Single));
    kinds_->addButton(Option5, int(ClickOptions::Kind::Double));
    kinds_->addButton(Option6, int(ClickOptions::Kind::Hold));
}

void Form7::bindEvents()
{
    connect(lumobutton1, &lumobutton::Click, this, &Form7::addCursorPoint);
    connect(lumobutton2, &lumobutton::Click, this, &Form7::lumobutton2_Click);
    connect(lumobutton3, &lumobutton::Click, this, &Form7::lumobutton3_Click);
    connect(lumobutton4, &lumobutton::Click, this, &Form7::lumobutton4_Click);
    connect(lumobutton5, &lumobutton::Click, this, &Form7::lumobutton5_Click);
    connect(kinds_, &QButtonGroup::idClicked, this, &Form7::kindChosen);
    Form1& main = FormInstance<Form1>::get();
    connect(&main, &Form1::clickOptionsChanged, this, [this, &main] { showKind(main.clickOptions().kind); });
}

void Form7::Form_Load()
{
    const FormData data = FormData::load(":/assets/forms/Form7.frm");
    for (UserControl* control : std::initializer_list<UserControl*>{
             mTextBox1, mTextBox2, mTextBox3, mTextBox4, lumobutton1, lumobutton2, lumobutton3, lumobutton4,
             lumobutton5})
        control->loadProperties(data.bag(control->objectName()));
    showOptions(FormInstance<Form1>::get().clickOptions());
}

void Form7::showOptions(const ClickOptions& options)
{
    buttons_->button(int(options.button))->setChecked(true);
    showKind(options.kind);
    mTextBox1->setText(QString::number(options.pressMs));
    mTextBox2->setText(QString::number(options.jitterMs));
    mTextBox3->setText(QString::number(options.stopAfterClicks));
    mTextBox4->setText(QString::number(options.stopAfterSeconds));
    Check1->setValue(options.roundOn ? 1 : 0);
    points_ = options.points;
    showPoints();
}

void Form7::showKind(ClickOptions::Kind kind)
{
    kinds_->button(int(kind))->setChecked(true);
}

// The kind is the main window's at once: "双击模式" and these choices are one switch.
void Form7::kindChosen()
{
    Form1& main = FormInstance<Form1>::get();
    ClickOptions options = main.clickOptions();
    options.kind = ClickOptions::Kind(kinds_->checkedId());
    main.setClickOptions(options);
}

void Form7::showPoints()
{
    const int current = List1->currentRow();
    List1->clear();
    for (const ScreenPoint& p : points_)
        List1->addItem(rowText(p));
    List1->setCurrentRow(std::min(current, int(points_.size()) - 1));
}

void Form7::addCursorPoint()
{
    if (int(points_.size()) >= ClickOptions::maxPoints) {
        MsgBox(this, QString("最多只能记录%1个坐标！").arg(ClickOptions::maxPoints), MsgInformation, "错误");
        return;
    }
    InputBackend* input = desktopInput();
    const std::optional<ScreenPoint> p = input ? input->knownCursorPos() : std::nullopt;
    if (!p) {
        MsgBox(this, "此桌面不告诉程序鼠标的位置，无法记录坐标。", MsgInformation, "错误");
        return;
    }
    points_.push_back(*p);
    showPoints();
    List1->setCurrentRow(int(points_.size()) - 1);
}

void Form7::lumobutton2_Click()
{
    const int row = List1->currentRow();
    if (row < 0 || row >= int(points_.size()))
        return;
    points_.erase(points_.begin() + row);
    showPoints();
}

void Form7::lumobutton3_Click() { moveCurrentPoint(-1); }

void Form7::lumobutton4_Click() { moveCurrentPoint(+1); }

void Form7::moveCurrentPoint(int by)
{
    const int row = List1->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= int(points_.size()))
        return;
    std::swap(points_[row], points_[to]);
    showPoints();
    List1->setCurrentRow(to);
}

std::variant<ClickOptions, Refusal> Form7::optionsShown(std::optional<int> intervalMs) const
{
    ClickOptions options;
    options.button = MouseButton(buttons_->checkedId());
    options.kind = ClickOptions::Kind(kinds_->checkedId());
    const auto press = boxNumber(mTextBox1, ClickOptions::maxPressMs);
    if (!press)
        return outOfRange("按下时长应该设置在0-1000范围内！");
    const auto jitter = boxNumber(mTextBox2, clicktext::MaxJitterMs);
    if (!jitter)
        return outOfRange("随机间隔应该设置在0-5000范围内！");
    if (intervalMs && *jitter > *intervalMs)
        return outOfRange("随机间隔不能大于鼠标点击频率！");
    const auto clicks = boxNumber(mTextBox3, clicktext::MaxStopAfterClicks);
    if (!clicks)
        return outOfRange(QString("点击次数应该设置在0-%1范围内！").arg(clicktext::MaxStopAfterClicks));
    const auto seconds = boxNumber(mTextBox4, clicktext::MaxStopAfterSeconds);
    if (!seconds)
        return outOfRange(QString("停止时间应该设置在0-%1秒范围内！").arg(clicktext::MaxStopAfterSeconds));
    options.roundOn = Check1->Value() == 1;
    if (options.roundOn && points_.empty())
        return Refusal{Refusal::MissingInput, "请先添加要轮流点击的坐标！"};
    options.pressMs = int(*press);
    options.jitterMs = int(*jitter);
    options.stopAfterClicks = *clicks;
    options.stopAfterSeconds = *seconds;
    options.points = points_;
    return options;
}

// Saves what the dialog shows: the main window takes it at once, the file keeps it.
void Form7::lumobutton5_Click()
{
    Form1& main = FormInstance<Form1>::get();
    std::optional<int> interval;
    if (!Form1::checkInterval(main.mTextBox3->Text()))
        interval = textToInt32(main.mTextBox3->Text());
    const auto shown = optionsShown(interval);
    if (const auto* refusal = std::get_if<Refusal>(&shown)) {
        MsgBox(this, refusal->text, MsgInformation, refusal->title());
        return;
    }
    const ClickOptions& options = std::get<ClickOptions>(shown);
    main.setClickOptions(options);
    if (!saveClickOptions(options)) {
        MsgBox(this, "无法保存高级设置：文件“" + IniFilePath + "”不能写入。", MsgCritical, "错误");
        return;
    }
    Hide();
}

void installAdvancedDialog()
{
    FormInstance<Form1>::get().setClickOptions(loadClickOptions());
    Form1::showAdvancedDialog = [] { FormInstance<Form7>::get().Show(); };
    // Closing the main window takes this dialog with it, after the hot-key dialog.
    Form1::unloadHotKeyDialog = [unloadHotKeys = Form1::unloadHotKeyDialog] {
        if (unloadHotKeys)
            unloadHotKeys();
        if (Form7* dialog = FormInstance<Form7>::ifLoaded())
            dialog->Unload();
    };
}
