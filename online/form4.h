#pragma once
// The feedback form "意见反馈": a message and a contact, sent to the maker's feedback
// script by one GET; the user hears whether it arrived.

#include "form.h"

class Label;
class TextBox;
class ucAniGIF;
class lumobutton;
class QPlainTextEdit;

class Form4 : public Form {
    Q_OBJECT
public:
    Form4();

    ucAniGIF* ucAniGIF1;  // the animated banner
    Label* Label1;
    QPlainTextEdit* Text2;  // the feedback text
    Label* Label3;
    Label* Label2;
    TextBox* Text1;  // the contact
    Label* Label4;
    lumobutton* lumobutton1;

    void lumobutton1_Click();

    // Longest wait for the feedback script's whole answer, and its longest answer.
    static constexpr int FeedbackTimeoutMs = 10000;
    static constexpr qint64 FeedbackMaxBytes = 64 * 1024;

private:
    void createControls();
    void loadStoredProperties();
    void sendFeedback(const QString& contact, const QString& text);
};
