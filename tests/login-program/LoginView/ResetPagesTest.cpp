// The two password reset pages against the fake account service.
#include "LoginViewFixture.h"

#include "CompositeWidget.h"
#include "widgets/LoginTextHintWidget.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QTest>

using LoginTest::U;

namespace {

// Takes the window to one of its password reset pages and checks the hints, the buttons and the
// requests that reach the fake account service. OpenReset chooses the page through the stored
// log-in type and must run first; the tests then fill the form and click as a user would. A reset
// needs a code the service has sent, so the successful path asks for one and reads it back from
// the fake. Late replies and a closed service stand for a slow and a missing network.
constexpr const char* kNewPassword = "NewPass#9";

class ResetPagesTest : public LoginViewFixture {
protected:
    // Opens the window on the reset page of the log-in page it starts on.
    void OpenReset(int loginPage)
    {
        // Written before Open, because the window takes its first log-in page from it: 2 for mail,
        // 1 for phone.
        SetIni("LoginOutType/type", loginPage == LoginView::MailLoginPage ? 2 : 1);
        Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneResetForm().number->GetCode() == "86"; },
                                    LoginTest::kDeadlineMs));
        VisibleButton(U("忘记密码"))->click();
        ASSERT_EQ(view->LoginIndex(),
                  loginPage == LoginView::MailLoginPage ? LoginView::MailResetPage : LoginView::PhoneResetPage);
    }
};

TEST_F(ResetPagesTest, PhoneResetChecksThePasswordAndStaysOnThePage)
{
    OpenReset(LoginView::PhoneLoginPage);
    const auto& form = view->PhoneResetForm();
    QTest::keyClicks(form.number->LineEdit(), kNumber);
    QTest::keyClicks(form.code, "123456");
    QTest::keyClicks(form.password, "abcdefgh");
    ASSERT_TRUE(form.submit->isEnabled());
    form.submit->click();
    EXPECT_EQ(form.hint->GetText(), U("输入8-40位数字、字符、符号的组合"));
    // Needs no wait, as the page refuses within the click and the hint is already there.
    EXPECT_EQ(Requests("user/reset-password"), 0);

    form.getCode->click();
    ASSERT_TRUE(WaitForHint(form.hint, U("验证码发送成功，请注意接收!")));
    EXPECT_EQ(form.getCode->text(), U("60s重新获取"));
    EXPECT_EQ(service->LastRequest("tool/send-valid-code").body["target"].asString(), kFullNumber);
    EXPECT_EQ(service->SentCodeLanguage(kFullNumber, "resetpwd"), "cn");
    // setText replaces the 123456 typed above, where keyClicks would add to it; the reset succeeds
    // with the code that was really sent.
    form.code->setText(QString::fromStdString(service->SentCode(kFullNumber, "resetpwd")));
    form.password->setText(kNewPassword);
    form.submit->click();
    ASSERT_TRUE(WaitForHint(form.hint, U("重置成功!")));
    EXPECT_EQ(service->FindUser(kFullNumber).password, kNewPassword);
    // Unlike a registration, a reset that succeeds stays on its page, keeps the number and shows
    // no toast.
    EXPECT_EQ(view->LoginIndex(), LoginView::PhoneResetPage);
    EXPECT_EQ(form.number->GetText(), kNumber);
    EXPECT_FALSE(view->RegisterToast()->isVisible());
}

TEST_F(ResetPagesTest, MailResetAsksInChineseAndBackWaitsForTheAnswer)
{
    OpenReset(LoginView::MailLoginPage);
    const auto& form = view->MailResetForm();
    QTest::keyClicks(form.mail, LoginTest::kMail);
    form.getCode->click();
    ASSERT_TRUE(WaitForHint(form.hint, U("验证码发送成功，请注意接收!")));
    EXPECT_EQ(service->SentCodeLanguage(LoginTest::kMail, "resetpwd"), "cn");

    Fakes::HttpResponse late = Fakes::AccountService::HtmlErrorPage();
    late.delayMs = 2000;
    // Queued before the submit, so that this request takes the late reply and the clicks after it
    // fall into its two seconds.
    service->QueueReply("user/email-reset-password", late);
    form.code->setText("123456");
    form.password->setText(kNewPassword);
    form.submit->click();
    form.back->click();
    form.getCode->click();
    EXPECT_EQ(view->LoginIndex(), LoginView::MailResetPage);
    // The hint of the code request stays until the answer replaces it, so a changed text marks the
    // end of the reset.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.hint->GetText() != U("验证码发送成功，请注意接收!"); },
                                LoginTest::kDeadlineMs));
    EXPECT_TRUE(form.hint->GetText().endsWith("!"));
    // Still the one request from the start: the click during the wait sent none.
    EXPECT_EQ(Requests("tool/send-valid-code"), 1);

    // Back empties the page and ends its countdown.
    form.back->click();
    EXPECT_EQ(view->LoginIndex(), LoginView::MailLoginPage);
    EXPECT_EQ(form.timerId, 0);
    EXPECT_EQ(form.getCode->text(), U("获取验证码"));
    // Off although the countdown has ended, because the mail field is empty now.
    EXPECT_FALSE(form.getCode->isEnabled());
    EXPECT_TRUE(form.mail->text().isEmpty());
    EXPECT_TRUE(form.code->text().isEmpty());
    EXPECT_TRUE(form.password->text().isEmpty());
}

TEST_F(ResetPagesTest, NoNetworkShowsWhichRequestFailed)
{
    OpenReset(LoginView::PhoneLoginPage);
    CloseService();
    const auto& form = view->PhoneResetForm();
    QTest::keyClicks(form.number->LineEdit(), kNumber);
    form.getCode->click();
    EXPECT_TRUE(WaitForHint(form.hint, U("获取验证码失败，请检查网络!")));
    QTest::keyClicks(form.code, "123456");
    QTest::keyClicks(form.password, kNewPassword);
    form.submit->click();
    // The two failures have different texts, so the hint left by the code request cannot satisfy
    // this wait.
    EXPECT_TRUE(WaitForHint(form.hint, U("重置密码失败，请检查网络!")));
    EXPECT_EQ(form.timerId, 0);
}

}  // namespace
