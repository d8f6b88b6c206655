// The about box and the feedback form in-process: their controls, the feedback checks,
// what the user is told after sending, and how closing one closes the other.
#include "form2.h"
#include "form4.h"
#include "loopbackserver.h"
#include "lumobutton.h"
#include "messagebox.h"
#include "ucanigif.h"
#include "widgets.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Shown {
    QString text, title;
    MsgBoxIcon icon;
};

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMsgBoxObserver([this](const QString& text, MsgBoxIcon icon, const QString& title) {
            boxes.push_back({text, title, icon});
        });
    }
    void TearDown() override
    {
        if (Form2* about = FormInstance<Form2>::ifLoaded())
            about->Unload();
        if (Form4* feedback = FormInstance<Form4>::ifLoaded())
            feedback->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setMsgBoxObserver({});
    }
    Form4& feedbackForm(const QString& contact, const QString& text)
    {
        Form4& form = FormInstance<Form4>::get();
        form.Text1->setText(contact);
        form.Text2->setPlainText(text);
        return form;
    }
    bool waitForBox() { return QTest::qWaitFor([this] { return !boxes.empty(); }, 20000); }

    std::vector<Shown> boxes;
};

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace

TEST_F(Dialogs, AboutBoxControlsStandWhereTheyBelong)
{
    Form2& about = FormInstance<Form2>::get();
    EXPECT_EQ(about.windowTitle(), "关于");
    EXPECT_EQ(about.size(), QSize(4425 / 15, 4185 / 15));
    const std::tuple<QWidget*, QRect, QString> controls[] = {
        {about.Label1, twips(240, 360, 2295, 255), "软件名：Pelvano"},
        {about.Label2, twips(240, 720, 2055, 375), "软件版本：4.0"},
        {about.Frame1, twips(120, 1200, 3975, 1935), "软件简介"},
        {about.Label4, twips(120, 240, 3735, 975), {}},
        {about.Label3, twips(120, 1320, 3495, 375), {}},
        {about.Label5, twips(240, 3720, 1095, 255), "Oskren作品"},
        {about.Label6, twips(1560, 3720, 1095, 255), "我De博客"},
    };
    for (const auto& [control, place, caption] : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->geometry(), place);
        if (auto* label = qobject_cast<Label*>(control); label && !caption.isNull()) {
            EXPECT_EQ(label->Caption(), caption);
        }
    }
    EXPECT_EQ(about.Frame1->title(), "软件简介");
    EXPECT_EQ(about.Label4->parentWidget(), about.Frame1);
    EXPECT_EQ(about.Label3->parentWidget(), about.Frame1);
    EXPECT_TRUE(about.Label4->Caption().contains("本程序特别适合在反复要求鼠标点击的网页"));
    EXPECT_EQ(about.Label6->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(about.Label6->font().bold());
    EXPECT_TRUE(about.Label6->font().underline());
    EXPECT_EQ(about.Label6->font().pointSizeF(), 12);
    EXPECT_EQ(about.Label7->Caption(), "意见反馈");
    EXPECT_FALSE(about.windowIcon().isNull());
}

TEST_F(Dialogs, FeedbackFormControlsStandWhereTheyBelong)
{
    Form4& form = FormInstance<Form4>::get();
    EXPECT_EQ(form.windowTitle(), "意见反馈");
    EXPECT_EQ(form.size(), QSize(5025 / 15, 4080 / 15));
    const std::pair<QWidget*, QRect> controls[] = {
        {form.Label1, twips(360, 600, 735, 255)},    {form.Text2, twips(1200, 600, 3495, 1935)},
        {form.Label3, twips(4800, 2280, 375, 375)},  {form.Label2, twips(120, 2880, 975, 255)},
        {form.Text1, twips(1200, 2760, 1935, 375)},  {form.Label4, twips(3360, 3000, 375, 255)},
        {form.lumobutton1, twips(2040, 3480, 975, 375)},
    };
    for (const auto& [control, place] : controls)
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();
    EXPECT_EQ(form.Text2->toolTip(), "输入反馈内容");
    EXPECT_EQ(form.Text1->toolTip(), "输入您的Email或QQ");
    EXPECT_EQ(form.Label3->Caption(), "*");
    EXPECT_EQ(form.Label4->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(form.lumobutton1->Caption(), "提交");
    EXPECT_EQ(form.lumobutton1->ButtonStyle(), 13);
}

TEST_F(Dialogs, FeedbackBannerPlaysFromTheStoredFormData)
{
    Form4& form = FormInstance<Form4>::get();
    form.Show();
    ucAniGIF* banner = form.ucAniGIF1;
    EXPECT_EQ(banner->geometry(), twips(1417, 0, 2190, 495));
    ASSERT_GT(banner->FrameCount(), 1) << "the stored banner did not load";
    EXPECT_EQ(banner->Action(), 1);
    const int first = banner->CurrentFrame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return banner->CurrentFrame() != first; }, 10000)) << "the banner stands still";
}

TEST_F(Dialogs, IncompleteFeedbackIsRefusedAndNothingSent)
{
    OneShotServer server(httpResponse("200 OK", "ok"));
    ServerVariable variable(server.url());
    for (const auto& [contact, text] : {std::pair<QString, QString>{"", "text"}, {"me@example.com", ""}, {"", ""}}) {
        boxes.clear();
        feedbackForm(contact, text).lumobutton1_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "反馈的信息填写不完整！");
        EXPECT_EQ(boxes[0].title, "错误");
        EXPECT_EQ(boxes[0].icon, MsgInformation);
    }
    // A complete one goes out: the refused ones would have gone before it.
    boxes.clear();
    feedbackForm("me", "text").lumobutton1_Click();
    ASSERT_TRUE(waitForBox());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(Dialogs, UserIsThankedOnlyWhenTheServerTookTheFeedback)
{
    struct Case {
        const char* status;
        const char* title;
        MsgBoxIcon icon;
    } cases[] = {
        {"200 OK", "谢谢", MsgExclamation},
        {"500 Internal Server Error", "发送失败", MsgCritical},
        {"404 Not Found", "发送失败", MsgCritical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        OneShotServer server(httpResponse(c.status, "x"));
        ServerVariable variable(server.url());
        boxes.clear();
        Form4& form = feedbackForm("QQ 10001", "a&b=c #d 你好");
        form.lumobutton1_Click();
        ASSERT_TRUE(waitForBox());
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].icon, c.icon);
        EXPECT_TRUE(server.request().startsWith(
            "GET /feedback/index.asp?name=QQ%2010001&pass=a%26b%3Dc%20%23d%20%E4%BD%A0%E5%A5%BD HTTP/1.1\r\n"))
            << server.request().toStdString();
        // The texts stay for another try.
        EXPECT_EQ(form.Text1->Text(), "QQ 10001");
        EXPECT_EQ(form.Text2->toPlainText(), "a&b=c #d 你好");
    }
}

TEST_F(Dialogs, FailureSaysWhy)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
    closed.close();
    OneShotServer failing(httpResponse("500 Internal Server Error", "x"));
    // A thank-you page without end is no answer: it is cut off, not kept.
    StreamingServer endless({"HTTP/1.0 200 OK\r\n\r\n", QByteArray(64 * 1024, 'x')});
    const std::tuple<QByteArray, const char*> cases[] = {
        {failing.url(), "服务器返回错误 500"},
        {endless.url(), "服务器的应答过长"},
        {refused, "服务器拒绝连接"},
        {"http://www.zorvikpelvano.invalid", "找不到服务器"},
    };
    for (const auto& [address, reason] : cases) {
        SCOPED_TRACE(reason);
        ServerVariable variable(address);
        boxes.clear();
        feedbackForm("me", "text").lumobutton1_Click();
        ASSERT_TRUE(waitForBox());
        EXPECT_EQ(boxes[0].title, "发送失败");
        EXPECT_TRUE(boxes[0].text.contains(reason)) << boxes[0].text.toStdString();
        EXPECT_NE(boxes[0].text, "谢谢您的意见，我们会尽快处理的!");
    }
}

TEST_F(Dialogs, SubmittingTwiceSendsTwice)
{
    OneShotServer server(httpResponse("200 OK", "ok"));
    ServerVariable variable(server.url());
    Form4& form = feedbackForm("me", "same text");
    form.lumobutton1_Click();
    form.lumobutton1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return boxes.size() == 2; }, 20000));
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(boxes[0].title, "谢谢");
    EXPECT_EQ(boxes[1].title, "谢谢");
}

TEST_F(Dialogs, ClosingTheAboutBoxClosesTheFeedbackForm)
{
    Form2& about = FormInstance<Form2>::get();
    about.Show();
    about.ShowFeedbackForm();
    ASSERT_NE(FormInstance<Form4>::ifLoaded(), nullptr);
    EXPECT_TRUE(FormInstance<Form4>::ifLoaded()->isVisible());
    about.close();
    EXPECT_EQ(FormInstance<Form2>::ifLoaded(), nullptr);
    EXPECT_EQ(FormInstance<Form4>::ifLoaded(), nullptr);

    // The feedback form alone closes by itself; the about box stays.
    Form2& again = FormInstance<Form2>::get();
    again.ShowFeedbackForm();
    FormInstance<Form4>::ifLoaded()->close();
    EXPECT_EQ(FormInstance<Form4>::ifLoaded(), nullptr);
    EXPECT_EQ(FormInstance<Form2>::ifLoaded(), &again);
}
