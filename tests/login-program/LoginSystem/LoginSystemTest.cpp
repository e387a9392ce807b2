// The password log-in worker and the country codes, driven the way the log-in window drives
// them: its signals queued onto the worker thread, the answers queued back to the test thread.
#include "LoginFixture.h"
#include "LoginSystem.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QTest>


using namespace LoginTest;

namespace {

// The log-in window's side: its requests, and the worker's answers as it receives them.
class LoginView : public QObject {
    Q_OBJECT

public:
    explicit LoginView(LoginSystem& worker)
    {
        // The default connection type queues a call when the receiver lives on another thread, so
        // the same lines serve both directions between window and worker.
        connect(this, &LoginView::sigGetCountryCode, &worker, &LoginSystem::GetCountryCode);
        connect(this, &LoginView::sigPhoneLogin, &worker, &LoginSystem::PhoneLogin);
        connect(this, &LoginView::sigMailLogin, &worker, &LoginSystem::MailLogin);
        // Answers are passed on signal to signal, so a spy on the view counts an answer only once
        // it has reached the view.
        connect(&worker, &LoginSystem::getCountryCodeFinished, this, &LoginView::countryCodes);
        connect(&worker, &LoginSystem::loginStarted, this, &LoginView::started);
        connect(&worker, &LoginSystem::phoneLoginFinished, this, &LoginView::phoneLogin);
        connect(&worker, &LoginSystem::mailLoginFinished, this, &LoginView::mailLogin);
        connect(&worker, &LoginSystem::sigNetworkError, this, &LoginView::networkError);
        // The order in which the answers arrive.
        connect(this, &LoginView::countryCodes, this, [this] { order << "countryCodes"; });
        connect(this, &LoginView::networkError, this, [this] { order << "networkError"; });
    }

    // Holds only the two kinds of answer connected above; the log-in answers are not recorded
    // here.
    QStringList order;

signals:
    void sigGetCountryCode();
    void sigPhoneLogin(QString username, QString password, bool isEnc);
    void sigMailLogin(QString username, QString password, bool isEnc);

    void countryCodes(bool isSuc, QStringList codeList, QStringList nameList);
    void started();
    void phoneLogin(bool isSuc, QString error);
    void mailLogin(bool isSuc, QString error);
    void networkError(LoginSystem::NetWorkType type);
};

class LoginSystemTest : public Fixture {
protected:
    void TearDown() override
    {
        // Added before the base TearDown runs, so that the list already holds this worker's
        // encoded password by then.
        secrets << worker.GetPasswordEnc();
        Fixture::TearDown();
    }

    // One log-in through the window's signal; the (success, error) it ended with.
    std::pair<bool, QString> Login(bool phone, const QString& name, const QString& password, bool isEnc = true)
    {
        QSignalSpy& spy = phone ? phoneSpy : mailSpy;
        // Marks which answer belongs to this call: with one earlier phone answer, before is 1, the
        // wait is for a count of 2 and the result is read at index 1.
        const int before = spy.count();
        if (phone)
            emit view.sigPhoneLogin(name, password, isEnc);
        else
            emit view.sigMailLogin(name, password, isEnc);
        // An ASSERT cannot be used in a function that returns a value, so the count is tested
        // again below to keep at() within the list.
        EXPECT_TRUE(WaitFor(spy, before + 1));
        if (spy.count() <= before)
            return {false, "no answer"};
        const QList<QVariant> answer = spy.at(before);
        return {answer.at(0).toBool(), answer.at(1).toString()};
    }

    // The order of these members matters: the view connects to the worker and the spies attach to
    // the view, so each is built after what it needs and destroyed before it.
    LoginSystem worker;
    LoginView view{worker};
    QSignalSpy phoneSpy{&view, &LoginView::phoneLogin};
    QSignalSpy mailSpy{&view, &LoginView::mailLogin};
    QSignalSpy startedSpy{&view, &LoginView::started};
    QSignalSpy networkSpy{&view, &LoginView::networkError};
    QSignalSpy countrySpy{&view, &LoginView::countryCodes};
};

TEST(LoginWorkerTypes, NetWorkTypeIsRegisteredUnderBothNames)
{
    // Built before the lookups, so that a registration made by its constructor counts. Queued
    // signals look up their argument types by name, and both spellings are expected to be known.
    LoginSystem worker;
    EXPECT_NE(QMetaType::type("LoginSystem::NetWorkType"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("LoginSystem::NetWorkType&"), QMetaType::UnknownType);
    EXPECT_EQ(int(LoginSystem::CountryCodeType), 0);
    EXPECT_EQ(int(LoginSystem::PhoneLoginType), 1);
    EXPECT_EQ(int(LoginSystem::MailLoginType), 2);
}

TEST_F(LoginSystemTest, EmptyNameOrPasswordAnswersErrorWithoutARequest)
{
    const std::pair<const char*, const char*> cases[] = {{kPhone, ""}, {"", kPassword}, {"", ""}};
    // Phone and mail each meet all three cases, so six answers come back without the service
    // seeing a request.
    for (const bool phone : {true, false}) {
        for (const auto& [name, password] : cases) {
            SCOPED_TRACE(std::string(phone ? "phone " : "mail ") + name + "/" + password);
            EXPECT_EQ(Login(phone, U(name), U(password)), std::make_pair(false, QString("ERROR")));
        }
    }
    // loginStarted would have come before each answer.
    EXPECT_EQ(startedSpy.count(), 0);
    EXPECT_EQ(networkSpy.count(), 0);
    EXPECT_TRUE(service->Requests().empty());
}

TEST_F(LoginSystemTest, RefusalsGiveTheTableTextOfTheCode)
{
    struct Case {
        bool phone;
        const char* name;
        const char* password;
        const char* error;
    };
    // Two phone and two mail refusals: the checks below expect two start signals but four
    // requests, since every one of these log-ins has to reach the service.
    const Case cases[] = {
        {true, kPhone, "Wrong#123", "用户名或者密码错误"},  // 21006
        {false, kMail, "Wrong#123", "用户名或者密码错误"},
        {true, "86+13900000000", kPassword, "账户不存在"},  // 21005
        {false, "bob@example.com", kPassword, "账户不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Login(c.phone, c.name, c.password), std::make_pair(false, U(c.error)));
    }
    // Only the phone log-in announces its start.
    EXPECT_EQ(startedSpy.count(), 2);
    EXPECT_EQ(Requests("user/pc-login"), 4);
    EXPECT_TRUE(worker.GetAccessToken().isEmpty());
}

TEST_F(LoginSystemTest, SuccessFillsTheAccessorsAndTheEncodedPasswordLogsInAgain)
{
    EXPECT_EQ(Login(true, kPhone, kPassword), std::make_pair(true, QString()));
    EXPECT_EQ(startedSpy.count(), 1);
    // Login passes isEnc as true by default, and the service still ends up with the plain password
    // that was typed.
    EXPECT_EQ(service->LastRequest("user/pc-login").passwords.at("password"), kPassword);
    EXPECT_EQ(worker.GetAccessToken().toStdString(), user.token);
    EXPECT_EQ(worker.GetUserId(), QString::number(user.id));
    EXPECT_EQ(worker.GetUserName(), kPhone);
    const QString passwordEnc = worker.GetPasswordEnc();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(passwordEnc).hasMatch()) << passwordEnc.toStdString();
    secrets << passwordEnc;

    // The next start logs in with the kept encoded password.
    LoginSystem next;
    // The second worker needs its own view and spy, because the fixture's spies hear only the
    // first view.
    LoginView nextView(next);
    QSignalSpy nextMail(&nextView, &LoginView::mailLogin);
    // With isEnc false the password goes out as it stands: the request body must hold the same 32
    // hex digits, and GetPasswordEnc must return them, not an encoding of the encoding.
    emit nextView.sigMailLogin(kMail, passwordEnc, false);
    ASSERT_TRUE(WaitFor(nextMail, 1));
    EXPECT_EQ(nextMail.at(0).at(0).toBool(), true);
    EXPECT_EQ(nextMail.at(0).at(1).toString(), QString());
    EXPECT_EQ(service->LastRequest("user/pc-login").body["password"].asString(), passwordEnc.toStdString());
    EXPECT_EQ(next.GetPasswordEnc(), passwordEnc);
    EXPECT_EQ(next.GetAccessToken().toStdString(), user.token);
    EXPECT_EQ(next.GetUserName(), kMail);
}

TEST_F(LoginSystemTest, UnreadableRepliesGiveARefusalText)
{
    struct Case {
        const char* name;
        Fakes::HttpResponse reply;
        const char* error;
    };
    Fakes::HttpResponse noSession;
    noSession.body = R"({"result": 0})";  // success without a session: no token to hand on
    Fakes::HttpResponse emptyData;
    emptyData.body = R"({"result": 0, "error_code": 0, "data": {}})";
    // An absent data member and an empty one are told apart: the first gives the same text as an
    // unreadable body, the second a text of its own.
    const Case cases[] = {
        {"HTML error page", Fakes::AccountService::HtmlErrorPage(502), "Other error."},
        {"malformed JSON", Fakes::AccountService::MalformedJson(), "Other error."},
        {"result 0 without data", noSession, "Other error."},
        {"result 0 with empty data", emptyData, "Unknown error"},
    };
    for (const bool phone : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Queued anew before each log-in, so the four replies are met once by phone and once
            // by mail.
            service->QueueReply("user/pc-login", c.reply);
            EXPECT_EQ(Login(phone, kPhone, kPassword), std::make_pair(false, U(c.error)));
        }
    }
    // A reply that cannot be used still counts as an answer, so the network error must stay
    // silent.
    EXPECT_EQ(networkSpy.count(), 0);
    EXPECT_TRUE(worker.GetAccessToken().isEmpty());
}

TEST_F(LoginSystemTest, NoAnswerGivesOnlyTheNetworkError)
{
    CloseService();
    emit view.sigPhoneLogin(kPhone, kPassword, true);
    emit view.sigMailLogin(kMail, kPassword, true);
    // Both failures arrive at the same spy, in the order the requests were made: phone at index 0,
    // mail at index 1.
    ASSERT_TRUE(WaitFor(networkSpy, 2));
    EXPECT_EQ(networkSpy.at(0).at(0).value<LoginSystem::NetWorkType>(), LoginSystem::PhoneLoginType);
    EXPECT_EQ(networkSpy.at(1).at(0).value<LoginSystem::NetWorkType>(), LoginSystem::MailLoginType);
    // The start is announced before the outcome is known, so the failed phone log-in has sent it;
    // the mail log-in sends none.
    EXPECT_EQ(startedSpy.count(), 1);
    // A later answer of each kind proves that the failed ones sent no finished signal.
    EXPECT_EQ(Login(true, "", ""), std::make_pair(false, QString("ERROR")));
    // Empty fields are answered without a request, which is why this works while the service is
    // closed.
    EXPECT_EQ(Login(false, "", ""), std::make_pair(false, QString("ERROR")));
    EXPECT_EQ(phoneSpy.count(), 1);
    EXPECT_EQ(mailSpy.count(), 1);
}

TEST_F(LoginSystemTest, CountryCodesArriveInTheServiceOrder)
{
    // The codes are sorted neither by number nor by name, so a worker that reordered them would
    // fail here.
    service->SetCountryCodes({{"86", "中国"}, {"1", "United States"}, {"852", "香港"}, {"44", "United Kingdom"}});
    emit view.sigGetCountryCode();
    ASSERT_TRUE(WaitFor(countrySpy, 1));
    EXPECT_EQ(countrySpy.at(0).at(0).toBool(), true);
    // The worker puts the plus sign in front, 86 becoming +86, and the names below keep the same
    // positions as their codes.
    EXPECT_EQ(countrySpy.at(0).at(1).toStringList(), QStringList({"+86", "+1", "+852", "+44"}));
    EXPECT_EQ(countrySpy.at(0).at(2).toStringList(),
              QStringList({U("中国"), "United States", U("香港"), "United Kingdom"}));
    EXPECT_EQ(networkSpy.count(), 0);
}

TEST_F(LoginSystemTest, CountryCodesWithoutAnswerOrRefusedGiveEmptyLists)
{
    CloseService();
    emit view.sigGetCountryCode();
    // Waiting for the code answer is enough for both spies, as the network error comes before it.
    ASSERT_TRUE(WaitFor(countrySpy, 1));
    EXPECT_EQ(view.order, QStringList({"networkError", "countryCodes"}));
    EXPECT_EQ(networkSpy.at(0).at(0).value<LoginSystem::NetWorkType>(), LoginSystem::CountryCodeType);
    // Both kinds of failure must give this same answer, false with two empty lists; only the
    // network error signal tells them apart.
    const QList<QVariant> failed{false, QStringList(), QStringList()};
    EXPECT_EQ(countrySpy.at(0), failed);

    // A refusal is no network error.
    OpenService();
    service->QueueReply("tool/get-country-code", R"({"result": 1, "error_code": 29999})");
    emit view.sigGetCountryCode();
    ASSERT_TRUE(WaitFor(countrySpy, 2));
    EXPECT_EQ(countrySpy.at(1), failed);
    // Still the one from the closed service, so the refusal added none.
    EXPECT_EQ(networkSpy.count(), 1);
}

TEST_F(LoginSystemTest, DebugLinesNameTheOutcomeAndTheirSourceLine)
{
    EXPECT_EQ(Login(true, kPhone, "Wrong#123"), std::make_pair(false, U("用户名或者密码错误")));
    EXPECT_EQ(Login(false, kMail, "Wrong#123"), std::make_pair(false, U("用户名或者密码错误")));
    EXPECT_EQ(Login(false, kMail, kPassword), std::make_pair(true, QString()));
    const QStringList lines = log.Lines().filter(QRegularExpression("^Login "));
    // Three log-ins leave only two lines: one of the two refusals writes none that begins with
    // "Login ", and the success line is from the mail log-in.
    EXPECT_EQ(lines, QStringList({"Login failed 1", "Login success"}));
}

// The lines carry the file and line of their source, so the program's log can show them.
struct SourceOfLines {
    // Qt takes a plain function pointer as message handler, so this is a static function and its
    // result has to go into a static member.
    static void Handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (text == "Login success")
            seen = QString("%1:%2").arg(context.file).arg(context.line);
    }
    static QString seen;
};
QString SourceOfLines::seen;

TEST_F(LoginSystemTest, DebugLinesCarryTheirSourceFileAndLine)
{
    // Replaces the handler in use, so for this log-in the messages go to Handle alone, which keeps
    // the source of the success line and drops the rest.
    const QtMessageHandler previous = qInstallMessageHandler(&SourceOfLines::Handle);
    EXPECT_EQ(Login(true, kPhone, kPassword), std::make_pair(true, QString()));
    // Put back before the check, so that a failure here cannot leave later messages with Handle.
    qInstallMessageHandler(previous);
    // Only the end of the path is fixed, so any build folder fits. The line number must not start
    // with 0, which rejects the empty context Qt passes when a build leaves out file and line.
    EXPECT_TRUE(QRegularExpression("login-program/LoginSystem/LoginSystem\\.cpp:[1-9][0-9]*$")
                    .match(SourceOfLines::seen)
                    .hasMatch())
        << SourceOfLines::seen.toStdString();
}

}  // namespace

#include "LoginSystemTest.moc"
