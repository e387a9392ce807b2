// The register container against the fake account service: both register pages, their
// requests, the button-state rule, the countdown (ticks sent straight to the window) and the
// return to the log-in pages with the toast.
#include "LoginViewFixture.h"

#include "CompositeWidget.h"
#include "widgets/LoginTextHintWidget.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QElapsedTimer>
#include <QTest>

using LoginTest::U;

namespace {

// Drives the register container of the log-in window by typing and clicking, and checks both what
// the pages show and what the fake account service received. Each test starts with OpenRegister,
// which ends on the phone page; MailPage goes on from there to the mail page, and RequestCode
// brings a form into its countdown. The forms are held by reference, so a timerId or a label read
// later is the current one, and they belong to the window that is open at that time. The countdown
// is stepped with Tick, so sixty seconds pass without waiting for them.
constexpr const char* kNewPassword = "Secret#12";

// The time since the watched widget was last shown.
class ShowWatch : public QObject {
public:
    // Gives -1 until the first show, so a lower bound on the time also fails for a toast that
    // never appeared.
    qint64 elapsed() const { return m_clock.isValid() ? m_clock.elapsed() : -1; }

protected:
    // Sees the events of the watched widget before the widget does; starting the clock again on a
    // later show measures from that one.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_clock.start();
        // False lets the event go on to the widget; true would swallow its show event.
        return false;
    }

private:
    QElapsedTimer m_clock;
};

class RegisterPagesTest : public LoginViewFixture {
protected:
    // Opens the window and its register container, on the phone page.
    void OpenRegister()
    {
        Open();
        // Waits until the phone form has its calling code, since an account entered there is sent
        // with it in front of the number.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneRegisterForm().number->GetCode() == "86"; },
                                    LoginTest::kDeadlineMs));
        VisibleButton(U("去注册"))->click();
        ASSERT_EQ(view->TopIndex(), LoginView::RegisterContainer);
        ASSERT_EQ(view->RegisterIndex(), LoginView::PhoneRegisterPage);
    }

    // Works only from the phone page, because it is that page's tab which is clicked. It checks
    // with EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    const LoginView::CodeForm& MailPage()
    {
        view->PhoneRegisterForm().otherTab->click();
        EXPECT_EQ(view->RegisterIndex(), LoginView::MailRegisterPage);
        return view->MailRegisterForm();
    }

    // Asks for a code to account and waits for the countdown to start.
    static bool RequestCode(const LoginView::CodeForm& form)
    {
        // The click only sends the request. The countdown starts with the successful answer, so
        // the hint tells when timerId and the label can be relied on; false means that the hint
        // did not come.
        form.getCode->click();
        return WaitForHint(form.hint, U("验证码发送成功，请注意接收!"));
    }

    void ExpectToastCentred() const
    {
        auto* toast = view->RegisterToast();
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toast->size(), QSize(220, 48));
        // geometry() is in the parent's coordinates and rect() starts at 0,0, so the comparison is
        // meant for a toast placed directly in the window. Centres are whole pixels, hence the
        // slack: an offset of (1,1) gives 2 and passes, (2,1) gives 3 and fails.
        EXPECT_LE((toast->geometry().center() - view->rect().center()).manhattanLength(), 2);
    }
};

TEST_F(RegisterPagesTest, MalformedAddressIsRefusedOnThePage)
{
    OpenRegister();
    const auto& form = MailPage();
    QTest::keyClicks(form.mail, "bob@example.c");
    // The button asks only for some text in the field. The form of the address is checked on the
    // click, here against a top-level domain of one letter.
    ASSERT_TRUE(form.getCode->isEnabled());
    form.getCode->click();
    EXPECT_EQ(form.hint->GetText(), U("邮箱号格式错误!"));
    EXPECT_EQ(Requests("tool/send-valid-code"), 0);
    // Blanks never get into the address.
    form.mail->clear();
    // Typed key by key into the cleared field, as keyClicks adds to the text that is there.
    QTest::keyClicks(form.mail, "bob @example.com");
    EXPECT_EQ(form.mail->text(), "bob@example.com");
}

TEST_F(RegisterPagesTest, MailRegistrationSendsTheRegionAndReturnsToTheMailLogIn)
{
    const struct {
        int region;
        const char* codeLanguage;
        const char* position;
    } cases[] = {{0, "cn", "cn"}, {3, "en", "am"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        OpenRegister();
        const auto& form = MailPage();
        // Each round needs an account of its own, bob0 and then bob3, because the service keeps
        // those it has registered.
        const std::string address = "bob" + std::to_string(c.region) + "@example.com";
        // The region decides both the language of the code mail and the position sent on
        // registering: index 0 gives cn and cn, index 3 gives en and am.
        form.region->SetCurrentIndex(c.region);
        QTest::keyClicks(form.mail, QString::fromStdString(address));
        ASSERT_TRUE(RequestCode(form));
        EXPECT_EQ(form.getCode->text(), U("60s重新获取"));
        EXPECT_EQ(service->SentCodeLanguage(address, "reg"), c.codeLanguage);
        QTest::keyClicks(form.code, QString::fromStdString(service->SentCode(address, "reg")));
        QTest::keyClicks(form.password, kNewPassword);
        ASSERT_TRUE(form.submit->isEnabled());
        ShowWatch toastShown;
        // In place before the submit, or the show event that starts the clock would be missed.
        view->RegisterToast()->installEventFilter(&toastShown);
        form.submit->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->TopIndex() == LoginView::LoginContainer; },
                                    LoginTest::kDeadlineMs));
        const auto request = service->LastRequest("user/email-register");
        EXPECT_EQ(request.body["username"].asString(), address);
        EXPECT_EQ(request.body["email"].asString(), address);
        EXPECT_EQ(request.body["user_position"].asString(), c.position);
        EXPECT_EQ(service->FindUser(address).email, address);
        EXPECT_EQ(view->LoginIndex(), LoginView::MailLoginPage);
        EXPECT_EQ(view->MailInput()->text(), QString::fromStdString(address));
        ExpectToastCentred();
        // Only the first round times the toast, which spares the second the wait. The limit is
        // 3000 ms less 5 %: 3000 - 150 = 2850.
        if (c.region == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->RegisterToast()->isVisible(); }, 10000));
            // A coarse timer may end 5 % early.
            EXPECT_GE(toastShown.elapsed(), 2850);
        }
        Close();
    }
}

TEST_F(RegisterPagesTest, CountdownRunsSixtySecondsAndStopsWhenTheContainerIsLeft)
{
    OpenRegister();
    const auto& form = MailPage();
    QTest::keyClicks(form.mail, "carol@example.com");
    ASSERT_TRUE(RequestCode(form));
    EXPECT_EQ(form.getCode->text(), U("60s重新获取"));
    EXPECT_FALSE(form.getCode->isEnabled());
    // Sixty ticks take the label from 59s down to 0s. The button is still off at 0s; it takes one
    // more tick, the 61st, to end the countdown, bring the label back and set timerId to 0.
    for (int second = 59; second >= 0; --second) {
        Tick(form.timerId);
        ASSERT_EQ(form.getCode->text(), U("%1s重新获取").arg(second));
    }
    EXPECT_FALSE(form.getCode->isEnabled());
    Tick(form.timerId);
    EXPECT_EQ(form.getCode->text(), U("获取验证码"));
    EXPECT_TRUE(form.getCode->isEnabled());
    EXPECT_EQ(form.timerId, 0);

    // Another page keeps the countdown but empties both pages.
    ASSERT_TRUE(RequestCode(form));
    QTest::keyClicks(form.password, kNewPassword);
    view->MailRegisterForm().otherTab->click();
    EXPECT_EQ(view->RegisterIndex(), LoginView::PhoneRegisterPage);
    EXPECT_NE(form.timerId, 0);
    // The tick is for the mail form while the phone page shows; 60s turning into 59s proves that
    // its countdown still runs.
    Tick(form.timerId);
    EXPECT_EQ(form.getCode->text(), U("59s重新获取"));
    EXPECT_TRUE(form.mail->text().isEmpty());
    EXPECT_TRUE(form.password->text().isEmpty());
    // A cleared hint holds a single blank, not an empty text.
    EXPECT_EQ(form.hint->GetText(), " ");

    // Leaving the container stops it.
    QTest::keyClicks(view->PhoneRegisterForm().number->LineEdit(), "139");
    view->PhoneRegisterForm().back->click();
    EXPECT_EQ(view->TopIndex(), LoginView::LoginContainer);
    EXPECT_EQ(form.timerId, 0);
    EXPECT_EQ(form.getCode->text(), U("获取验证码"));
    // With the countdown gone the button follows the mail field again, and that is empty.
    EXPECT_FALSE(form.getCode->isEnabled());
    EXPECT_TRUE(view->PhoneRegisterForm().number->GetText().isEmpty());
}

TEST_F(RegisterPagesTest, PhoneRegistrationSendsTheFullNumberAndFillsThePhoneLogIn)
{
    OpenRegister();
    const auto& form = view->PhoneRegisterForm();
    EXPECT_FALSE(form.getCode->isEnabled());
    EXPECT_FALSE(form.submit->isEnabled());

    QTest::keyClicks(form.number->LineEdit(), kNumber);
    ASSERT_TRUE(form.getCode->isEnabled());
    form.getCode->click();
    // The fake already knows kNumber, so this refusal is the service's answer and not a check of
    // the page.
    EXPECT_TRUE(WaitForHint(form.hint, U("手机号已经注册!")));
    // A refused request starts no countdown, so the button can be clicked again at once.
    EXPECT_EQ(form.timerId, 0);

    CloseService();
    form.getCode->click();
    EXPECT_TRUE(WaitForHint(form.hint, U("获取验证码失败，请检查网络!")));
    OpenService();

    const QString number = "13900000001";
    // The account is the calling code and the number without a plus, 8613900000001. The log-in
    // page gets the number back without the 86.
    const std::string account = "86" + number.toStdString();
    form.number->Clear();
    QTest::keyClicks(form.number->LineEdit(), number);
    ASSERT_TRUE(RequestCode(form));
    EXPECT_EQ(service->SentCodeLanguage(account, "reg"), "cn");
    QTest::keyClicks(form.code, QString::fromStdString(service->SentCode(account, "reg")));
    QTest::keyClicks(form.password, kNewPassword);
    form.submit->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->TopIndex() == LoginView::LoginContainer; }, LoginTest::kDeadlineMs));
    const auto request = service->LastRequest("user/register");
    EXPECT_EQ(request.body["username"].asString(), account);
    EXPECT_EQ(request.body["mobile"].asString(), account);
    EXPECT_EQ(request.body["user_position"].asString(), "cn");
    EXPECT_EQ(view->LoginIndex(), LoginView::PhoneLoginPage);
    EXPECT_EQ(view->PhoneInput()->GetText(), number);
    ExpectToastCentred();
}

TEST_F(RegisterPagesTest, PasswordOutsideTheRuleNeverLeavesThePage)
{
    OpenRegister();
    // The phone row has to come first: OpenRegister ends on the phone page and MailPage starts
    // from it. The stored pointers stay valid because the window is not reopened inside the loop.
    const struct {
        const LoginView::CodeForm* form;
        const char* message;
    } cases[] = {{&view->PhoneRegisterForm(), "输入8-40位数字、字符、符号的组合"},
                 {&view->MailRegisterForm(), "8-40位数字、字符、符号的组合"}};
    for (const auto& c : cases) {
        if (c.form == &view->MailRegisterForm())
            MailPage();
        // number is null on the mail form, which is filled through mail instead.
        if (c.form->number)
            QTest::keyClicks(c.form->number->LineEdit(), "13900000002");
        else
            QTest::keyClicks(c.form->mail, "dave@example.com");
        QTest::keyClicks(c.form->code, "123456");
        // Eight characters satisfy the length of 8 to 40, but letters alone are no combination, so
        // the password is refused although submit is enabled.
        QTest::keyClicks(c.form->password, "abcdefgh");
        ASSERT_TRUE(c.form->submit->isEnabled());
        c.form->submit->click();
        EXPECT_EQ(c.form->hint->GetText(), U(c.message));
        EXPECT_EQ(c.form->hint->height(), 32);
    }
    EXPECT_EQ(Requests("user/register") + Requests("user/email-register"), 0);
}

TEST_F(RegisterPagesTest, ButtonsFollowTheFields)
{
    OpenRegister();
    const auto& form = MailPage();
    // getCode follows the account alone, while submit needs all three fields and so is on in the
    // fifth row only.
    const struct {
        const char* account;
        const char* code;
        const char* password;
        bool submit;
        bool getCode;
    } cases[] = {{"", "", "", false, false},          {"a@b.cn", "", "", false, true},
                 {"a@b.cn", "12", "", false, true},   {"a@b.cn", "", "pw", false, true},
                 {"a@b.cn", "12", "pw", true, true},  {"", "12", "pw", false, false}};
    for (const auto& c : cases) {
        form.Clear();
        form.mail->setText(c.account);
        form.code->setText(c.code);
        form.password->setText(c.password);
        EXPECT_EQ(form.submit->isEnabled(), c.submit) << c.account << "/" << c.code << "/" << c.password;
        EXPECT_EQ(form.getCode->isEnabled(), c.getCode) << c.account << "/" << c.code << "/" << c.password;
    }

    // While the countdown runs the account field changes nothing.
    form.Clear();
    form.mail->setText("erin@example.com");
    ASSERT_TRUE(RequestCode(form));
    form.code->setText("12");
    form.password->setText("pw");
    ASSERT_TRUE(form.submit->isEnabled());
    // During the countdown a change of the account re-evaluates neither button, so submit keeps
    // the state it had.
    form.mail->clear();
    EXPECT_TRUE(form.submit->isEnabled());
    EXPECT_FALSE(form.getCode->isEnabled());
    form.mail->setText("erin@example.com");
    EXPECT_FALSE(form.getCode->isEnabled());
    // The code and the password still apply the whole rule.
    form.mail->clear();
    form.code->setText("123");
    // The edit from 12 to 123 looks at all three fields again, and the empty account turns submit
    // off.
    EXPECT_FALSE(form.submit->isEnabled());
}

}  // namespace
