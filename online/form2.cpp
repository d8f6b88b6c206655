#include "form2.h"

#include "form4.h"
#include "pointers.h"
#include "makerserver.h"
#include "weblink.h"
#include "widgets.h"

#include <QGroupBox>
#include <QIcon>

namespace {

Label* placedLabel(const char* name, const QString& caption, QWidget* parent, int left, int top, int width,
                   int height)
{
    auto* label = new Label(caption, parent);
    label->setObjectName(name);
    Form::placeTwips(label, left, top, width, height);
    return label;
}

QFont songti(double points, bool bold)
{
    QFont font("宋体");
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(true);
    return font;
}

// Five lines of 12-pixel characters fill the description's 65 pixels only when set closely;
// the Chinese font's own line spacing is taller and would cut off the last line.
void showWrapped(Label* label, const QString& text)
{
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setCaption("<div style=\"line-height: 75%\">" + text.toHtmlEscaped() + "</div>");
}

}  // namespace

Form2::Form2()
{
    setObjectName("Form2");
    setCaption("关于");
    setWindowIcon(QIcon(":/assets/aboutbox.png"));
    setClientSizeTwips(4425, 4185);
    setPlaceTwips(8880, 2595);
    createControls();
    connect(Label6, &Label::Click, this, &Form2::Label6_Click);
    connect(Label7, &Label::Click, this, &Form2::ShowFeedbackForm);
}

void Form2::createControls()
{
    Label1 = placedLabel("Label1", "软件名：Pelvano", this, 240, 360, 2295, 255);
    Label2 = placedLabel("Label2", "软件版本：4.0", this, 240, 720, 2055, 375);
    Frame1 = new QGroupBox("软件简介", this);
    Frame1->setObjectName("Frame1");
    placeTwips(Frame1, 120, 1200, 3975, 1935);
    Label4 = placedLabel("Label4", {}, Frame1, 120, 240, 3735, 975);
    showWrapped(Label4,
                "本程序特别适合在反复要求鼠标点击的网页，游戏，软件中，能够很好的解放您的双手。"
                "通过本程序您可以轻松设置鼠标点击的频率，所需点击的坐标等，并且可以自由设置热键，绝对好用！");
    Label3 = placedLabel("Label3", "本软件安全小巧，无需安装。", Frame1, 120, 1320, 3495, 375);
    Label5 = placedLabel("Label5", "Oskren作品", this, 240, 3720, 1095, 255);
    Label6 = placedLabel("Label6", "我De博客", this, 1560, 3720, 1095, 255);
    Label6->setForeColor(0x000000FF);
    Label6->setFont(songti(12, true));
    Label6->setCursor(handCursor());
    Label7 = placedLabel("Label7", "意见反馈", this, 3000, 3720, 1095, 255);
    Label7->setForeColor(0x00FF0000);
    Label7->setFont(songti(9, false));
    Label7->setCursor(handCursor());
}

void Form2::Label6_Click()
{
    openWebLink(MakerServer::makerPageUrl());
}

void Form2::ShowFeedbackForm()
{
    FormInstance<Form4>::get().Show();
}

void Form2::Form_Unload(bool&)
{
    if (Form4* feedback = FormInstance<Form4>::ifLoaded())
        feedback->Unload();
}
