#pragma once
// The about box: the software's name, version and description, and a link to the maker's
// page; its link "意见反馈" leads to the feedback form.

#include "form.h"

class Label;
class QGroupBox;

class Form2 : public Form {
    Q_OBJECT
public:
    Form2();

    void ShowFeedbackForm();

    Label* Label1;
    Label* Label2;
    QGroupBox* Frame1;
    Label* Label4;
    Label* Label3;
    Label* Label5;
    Label* Label6;
    Label* Label7;  // "意见反馈": shows the feedback form

    void Label6_Click();

protected:
    void Form_Unload(bool& cancel) override;

private:
    void createControls();
};
