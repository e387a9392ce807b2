/*
 * Runs the log-in window from its stored settings through typed or automatic log-in to the start
 * of the main program, and checks what is left in the store, sent to the service and handed on.
 * Settings and the client id source are set before Open, because the window acts on them as it
 * starts. Tests that type a number against a running service first wait for the country code,
 * since the stored user id and the name sent both contain it. The rule tables call static
 * functions and need no window.
 */
#include "LoginViewFixture.h"

#include "CompositeWidget.h"
#include "StoredPassword.h"
#include "widgets/CheckBox.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QElapsedTimer>

#include <functional>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QDir>
#include <QTest>

using LoginTest::U;

namespace {

// The plain bytes of a stored password as the openssl command line deciphers them.
QByteArray OpensslDecrypt(const QString& hex, const QString& identity)
{
    // Key: the store's key text; IV: the identity text completed with the store's filler.
    const QByteArray key = QByteArray("==#K%#%T%L%W%E%N%B%P%Q#==").left(16).toHex();
    // The 11 digits of the number take the first 5 filler characters to make 16 bytes. This form
    // fits that number; an identity of 16 characters would give only its first 8 bytes.
    const QByteArray iv = (identity.toUtf8() + QByteArray("q7Rv#Lm2!Xz9$Kp4")).left(16).toHex();
    QTemporaryFile cipher;
    if (!cipher.open())
        return {};
    cipher.write(QByteArray::fromHex(hex.toLatin1()));
    // The bytes must be on disk before openssl opens the file by name. The file is removed when
    // cipher goes out of scope, after the process has been waited for.
    cipher.flush();
    QProcess openssl;
    openssl.start("openssl", {"enc", "-d", "-aes-128-cbc", "-nopad", "-K", QString::fromLatin1(key), "-iv",
                              QString::fromLatin1(iv), "-in", cipher.fileName()});
    openssl.waitForFinished(10000);
    return openssl.readAllStandardOutput();
}

using LoginViewTest = LoginViewFixture;

TEST_F(LoginViewTest, FirstPageFollowsTheLogOutTypeAndTheLanguage)
{
    // Type 0 lets the language decide: 0 gives the phone page and 2 the mail page. Types 1 and 2
    // fix the phone and mail page whatever the language, and an unknown type such as 7 falls back
    // to the phone page.
    const struct {
        int type;
        int language;
        int page;
    } cases[] = {{0, 0, LoginView::PhoneLoginPage}, {0, 2, LoginView::MailLoginPage},
                 {1, 0, LoginView::PhoneLoginPage}, {1, 2, LoginView::PhoneLoginPage},
                 {2, 0, LoginView::MailLoginPage},  {2, 2, LoginView::MailLoginPage},
                 {7, 0, LoginView::PhoneLoginPage}, {7, 2, LoginView::PhoneLoginPage}};
    for (const auto& c : cases) {
        SetIni("LoginOutType/type", c.type);
        SetIni("AppLanguage/language", c.language);
        Open();
        EXPECT_EQ(view->LoginIndex(), c.page) << c.type << " " << c.language;
        EXPECT_EQ(view->TopIndex(), LoginView::LoginContainer);
        // The next round needs a new window, as the first page is chosen from the store at the
        // start.
        Close();
    }
    // A first start writes the missing keys as 0.
    SetIni("LoginOutType/type", QVariant());
    SetIni("AppLanguage/language", QVariant());
    Open();
    EXPECT_EQ(Ini("LoginOutType/type"), QString("0"));
    EXPECT_EQ(Ini("AppLanguage/language"), QString("0"));
    // The window's size includes the shadow on both sides, so twice its width comes off before the
    // comparison.
    EXPECT_EQ(view->size() - QSize(2 * view->GetShadowWidth(), 2 * view->GetShadowWidth()), QSize(903, 483));
}

TEST_F(LoginViewTest, PhoneLoginButtonNeedsNumberSixCharactersAndTheAgreement)
{
    Open();
    auto* button = view->PhoneLoginButton();
    EXPECT_FALSE(button->isEnabled());
    view->PhoneInput()->SetText(kNumber);
    // With the number in and the agreement ticked, five characters leave the password length as
    // the one condition unmet; the sixth enables the button. Unticking the agreement afterwards
    // shows that the state is worked out again in both directions.
    QTest::keyClicks(view->PhonePassword(), "12345");
    view->PhoneAgreementBox()->click();
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClicks(view->PhonePassword(), "6");
    EXPECT_TRUE(button->isEnabled());
    view->PhoneAgreementBox()->click();
    EXPECT_FALSE(button->isEnabled());
    // Only digits go into the number.
    view->PhoneInput()->Clear();
    QTest::keyClicks(view->PhoneInput()->LineEdit(), "12a 3");
    EXPECT_EQ(view->PhoneInput()->GetText(), "123");
}

TEST_F(LoginViewTest, TypedPhoneLoginWithAutoLoginStoresTheKeysAndStartsTheMainProgram)
{
    Open();
    // The country list arrives first, so the code is "+86".
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneInput()->GetCode() == "86"; }, LoginTest::kDeadlineMs));
    TypePhoneLogin(kNumber, LoginTest::kPassword, true);
    view->PhoneLoginButton()->click();
    ASSERT_TRUE(WaitForMainProgram());
    EXPECT_EQ(exitCode, 0);

    // What is stored is the encoded password the service received, in encrypted form, so the
    // decrypted bytes are compared with this and not with the typed text.
    const QString encoded = QString::fromStdString(service->LastRequest("user/pc-login").body["password"].asString());
    ASSERT_FALSE(encoded.isEmpty());
    // As stored now, and as the main program found them at its start.
    const std::function<std::optional<QString>(const QString&)> readers[] = {
        [this](const QString& key) { return Ini(key); }, [this](const QString& key) { return RecordedIni(key); }};
    for (const auto& read : readers) {
        EXPECT_EQ(read("AutoFlag/autoFlag"), QString("1"));
        // The auto-login id joins country code and number as "86+13800000000", whereas both user
        // names hold the number alone.
        EXPECT_EQ(read("AutoUserInfo/userID"), QString("86+") + kNumber);
        EXPECT_EQ(read("LoginUserInfo/userName"), QString(kNumber));
        EXPECT_EQ(read("LoginUserInfo/QRuserName"), QString(kNumber));
        EXPECT_EQ(read("LoginType/loginType"), QString("0"));
        EXPECT_EQ(read("LoginOutType/type"), QString("0"));
    }
    // A byte array in the store: "@ByteArray(<hex>)".
    QString stored = Ini("AutoUserInfo/password").value_or("");
    ASSERT_TRUE(stored.startsWith("@ByteArray(") && stored.endsWith(")")) << stored.toStdString();
    // The prefix is 11 characters long and the closing bracket 1, hence 12 off the size: a value
    // of 96 hex digits is stored as 108 characters, and 108 - 12 gives 96 back.
    stored = stored.mid(11, stored.size() - 12);
    const QByteArray plain = OpensslDecrypt(stored, kNumber);
    ASSERT_GE(plain.size(), encoded.size());
    EXPECT_EQ(plain.left(encoded.size()), encoded.toLatin1());
    // Whatever follows the password must be zero padding. A 32-character password fills two blocks
    // and takes a third one of 16 zeros, 48 bytes in all.
    EXPECT_EQ(plain.mid(encoded.size()), QByteArray(plain.size() - encoded.size(), '\0'));

    // The whole argument list is compared, so the token cannot be among the arguments; it is
    // passed in the environment, as the next check shows.
    EXPECT_EQ(Recorded("argv"), QString("[-M]\n[L]\n[-UI]\n[%1]\n[-LOG]\n[0]\n").arg(user.id));
    EXPECT_TRUE(Recorded("env").contains("VYR_ACCESS_TOKEN=" + QString::fromStdString(user.token) + "\n"));
    // Open wrote the window's id into the word, so 0 means that it was cleared during the
    // hand-over.
    EXPECT_EQ(word->Read(), 0u);
}

TEST_F(LoginViewTest, NextStartLogsInByItselfAndLeavesTheAutoKeys)
{
    Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneInput()->GetCode() == "86"; }, LoginTest::kDeadlineMs));
    TypePhoneLogin(kNumber, LoginTest::kPassword, true);
    view->PhoneLoginButton()->click();
    ASSERT_TRUE(WaitForMainProgram());
    const QString encoded = QString::fromStdString(service->LastRequest("user/pc-login").body["password"].asString());
    const auto storedPassword = Ini("AutoUserInfo/password");
    Close();
    // Forgets the first start, its requests and its exit code; otherwise the waits and checks
    // below could be met by what the first log-in left behind.
    mainProgram->Forget();
    service->ClearRequests();
    exitCode = -1;

    Open();
    // Nothing is typed or clicked after this Open: the stored keys alone start the log-in.
    EXPECT_TRUE(view->IsAutoLoggingIn());
    EXPECT_EQ(view->PhoneInput()->GetText(), kNumber);
    ASSERT_TRUE(WaitForMainProgram());
    const auto request = service->LastRequest("user/pc-login");
    // The stored "86+13800000000" is sent without the plus sign, while the input field shows only
    // the part after it.
    EXPECT_EQ(request.body["username"].asString(), kFullNumber);
    // The service gets the same encoded password as at the typed log-in, so decrypting the stored
    // value restored it exactly.
    EXPECT_EQ(QString::fromStdString(request.body["password"].asString()), encoded);
    EXPECT_EQ(Ini("AutoUserInfo/password"), storedPassword);
    EXPECT_EQ(Ini("AutoUserInfo/userID"), QString("86+") + kNumber);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(LoginViewTest, AutoLoginWithAMissingKeyWaitsForATypedOne)
{
    // The flag and the user id are there but the password is not, so no log-in starts by itself.
    // The box still shows the stored choice.
    SetIni("AutoFlag/autoFlag", "1");
    SetIni("AutoUserInfo/userID", QString("86+") + kNumber);
    Open();
    EXPECT_FALSE(view->IsAutoLoggingIn());
    EXPECT_TRUE(view->PhoneAutoLoginBox()->IsChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneInput()->GetCode() == "86"; }, LoginTest::kDeadlineMs));
    // keyClicks adds to what the field holds, so it is emptied before the number is typed.
    view->PhoneInput()->Clear();
    TypePhoneLogin(kNumber, LoginTest::kPassword, true);
    view->PhoneLoginButton()->click();
    ASSERT_TRUE(WaitForMainProgram());
    EXPECT_TRUE(Ini("AutoUserInfo/password").has_value());
}

TEST_F(LoginViewTest, RefusedOrGarbledLoginShowsTheErrorAndWritesNothing)
{
    Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneInput()->GetCode() == "86"; }, LoginTest::kDeadlineMs));
    TypePhoneLogin(kNumber, "Wrong#99", true);
    view->PhoneLoginButton()->click();
    EXPECT_TRUE(WaitForPhoneHint(U("用户名或者密码错误!")));

    service->QueueReply("user/pc-login", Fakes::AccountService::HtmlErrorPage());
    view->PhonePassword()->setText(LoginTest::kPassword);
    view->PhoneLoginButton()->click();
    // The hint still holds the first error when the button is clicked and then the progress text.
    // Waiting until it is neither means that the second answer has been handled; its exact wording
    // is left open apart from the final "!".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString hint = view->PhoneHint()->GetText();
            return hint != U("登录中") && hint != U("用户名或者密码错误!");
        },
        LoginTest::kDeadlineMs));
    EXPECT_TRUE(view->PhoneHint()->GetText().endsWith("!"));
    // An empty optional means that the key is absent, so neither failure stored the log-in type or
    // the password, although auto-login was ticked.
    EXPECT_FALSE(Ini("LoginType/loginType"));
    EXPECT_FALSE(Ini("AutoUserInfo/password"));
    EXPECT_EQ(Ini("AutoFlag/autoFlag"), QString("false"));
    EXPECT_EQ(exitCode, -1);
}

TEST_F(LoginViewTest, ClosedPortShowsTheNetworkError)
{
    // The service is closed before the window opens, so no country list can arrive and the test
    // does not wait for a code.
    CloseService();
    Open();
    TypePhoneLogin(kNumber, LoginTest::kPassword, false);
    view->PhoneLoginButton()->click();
    EXPECT_TRUE(WaitForPhoneHint(U("登录失败,请检查网络!")));
    EXPECT_EQ(exitCode, -1);
}

TEST_F(LoginViewTest, CountryCodesWithoutNetworkAreAskedAgainLaterAndLater)
{
    CloseService();
    Open();
    QSignalSpy asked(view.data(), &LoginView::sigGetCountryCode);
    // The first failure waits 3 s, the next 6 s, and so on up to 30 s.
    ASSERT_TRUE(asked.wait(10000));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(asked.wait(15000));
    // The clock starts at the first repeated request, so the 6 s delay must lie between the two
    // signals. The bound is 100 ms lower to allow for timer tolerance, and there is no upper bound
    // because the failing request takes time as well.
    EXPECT_GE(clock.elapsed(), 5900);
    // The delay doubles from 3000 to 6000 to 12000 ms, so it must have reached at least the third
    // value by now.
    EXPECT_GE(view->CountryCodeRetryMs(), 12000);
}

TEST(LoginViewRulesTest, MailAddressTable)
{
    // The last part of the domain must have 2 to 4 letters: "c" and "abcde" are refused, "cn" and
    // "info" pass. An empty part on either side of the @, a space, or a domain without a dot is
    // refused too.
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {{"a@b.c", false},          {"a@b.abcde", false},       {"a@b.cn", true},
                 {"a@b.com", true},         {"a@b.info", true},         {"First.Last@Mail.Example.ORG", true},
                 {"a_b%c-d@x-y.z.io", true}, {"a b@c.com", false},      {"@b.com", false},
                 {"a@.com", false},          {"a@com", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LoginView::IsMailAddress(c.address), c.accepted) << c.address;
}

TEST_F(LoginViewTest, MailButtonRefusesAMalformedAddress)
{
    SetIni("LoginOutType/type", 2);
    Open();
    QTest::keyClicks(view->MailInput(), "alice@example.c");
    QTest::keyClicks(view->MailPassword(), LoginTest::kPassword);
    view->MailAgreementBox()->click();
    // The address does not affect whether the button is enabled; its form is checked on the click.
    // An empty suffix from LastRequest then shows that no log-in request was sent.
    ASSERT_TRUE(view->MailLoginButton()->isEnabled());
    view->MailLoginButton()->click();
    EXPECT_EQ(view->MailHint()->GetText(), U("邮箱号格式错误!"));
    EXPECT_EQ(service->LastRequest("user/pc-login").suffix, "");
}

TEST(LoginViewRulesTest, PasswordRuleTable)
{
    // Eight letters alone fail, while letters with digits or with symbols pass. A space, a slash
    // or a character outside ASCII fails. The upper limit is 40: 20 letters and 20 digits pass,
    // and one letter more fails although both kinds are present.
    const struct {
        QString password;
        bool met;
    } cases[] = {{"abcdefgh", false},   {"abcd1234", true},          {"abcd 1234", false},
                 {"abcd/1234", false},  {QString(41, 'a') + "", false}, {QString(20, 'a') + QString(20, '1'), true},
                 {QString(21, 'a') + QString(20, '1'), false}, {U("abcd1234密"), false}, {"ab#$%^&*", true}};
    for (const auto& c : cases)
        EXPECT_EQ(LoginView::IsPasswordRuleMet(c.password), c.met) << c.password.toStdString();
}

TEST_F(LoginViewTest, AgreementRequestCarriesTheLanguageParameter)
{
    SetIni("AppLanguage/language", 2);
    Open();
    // The fixture points the agreement page at the fake service, so this is the parameter that
    // really arrived there, not just the one in the URL built below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service->AgreementParam().empty(); }, 30000));
    EXPECT_EQ(service->AgreementParam(), "eyJhcHBOYW1lIjoidnlyIiwibGFuZyI6ImVuIiwidHlwZSI6InVzZXIifQo=");
    EXPECT_TRUE(LoginView::AgreementUrl(2).endsWith(
        "/Agreement/index.php?param=eyJhcHBOYW1lIjoidnlyIiwibGFuZyI6ImVuIiwidHlwZSI6InVzZXIifQo="));
}

TEST_F(LoginViewTest, QrCodeIsRequestedAtStartWithTheClientId)
{
    Open();
    EXPECT_EQ(view->ClientId(), "02:42:ac:11:00:02");
    // The phone page is showing and nobody has asked for a code, yet the service has handed out a
    // key: the request belongs to the window's start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service->LastQrKey().empty(); }, LoginTest::kDeadlineMs));
}

TEST_F(LoginViewTest, NoUsableAdapterMeansNoQrRequest)
{
    // Replaces the fixture's fixed id, and must come before Open because the id is needed for the
    // request at the start. TearDown resets the source.
    LoginView::SetClientIdSource([] { return QString(); });
    Open();
    // The country list comes after the QR request would have been sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PhoneInput()->GetCode() == "86"; }, LoginTest::kDeadlineMs));
    EXPECT_TRUE(service->LastQrKey().empty());
    // The empty key alone would miss a request that was sent but got no code, so the path of each
    // recorded request is looked at as well.
    for (const auto& request : service->Requests())
        EXPECT_EQ(request.suffix.find("qrcode"), std::string::npos) << request.suffix;
}

}  // namespace
