// The registration and reset workers against the fake account service: one table over the
// eight slots of both, each driven through the log-in window's signal as the pages drive it.
#include "LoginFixture.h"
#include "RegisterSystem.h"
#include "ResetSystem.h"
#include "account/Account.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QTranslator>

#include <functional>
#include <vector>

using namespace LoginTest;
using YK::Protocol::Account;

namespace {

// Runs the same checks over all eight request slots of the registration and reset workers. A row
// of Slots() prepares valid arguments and emits the matching signal of RegisterResetView; the
// worker's reply, a finished signal or a network error, is turned into the one signal answered,
// which the fixture stores as an Answer. Send returns the answers that one request produced, and
// comparing them with One() checks the signal, the value and the text, and that there was exactly
// one. Preparing a row may itself call the service, so it has to come before requests are cleared
// or the service is closed.
const char* const kNewMail = "carol@example.com";
const char* const kNewPhone = "86+13900000000";
const char* const kNewPassword = "Newer#234";

// The log-in window's side: its requests to both workers, and the answers as it receives
// them, each answer kept with the name of its signal.
class RegisterResetView : public QObject {
    Q_OBJECT

public:
    // Connects each request signal to its slot and brings the replies together in answered. The
    // workers are only referred to while connecting and are not owned, so the caller keeps them
    // alive for as long as requests are sent.
    RegisterResetView(RegisterSystem& reg, ResetSystem& reset)
    {
        connect(this, &RegisterResetView::sigGetMailValidCode, &reg, &RegisterSystem::GetMailValidCode);
        connect(this, &RegisterResetView::sigGetPhoneValidCode, &reg, &RegisterSystem::GetPhoneValidCode);
        connect(this, &RegisterResetView::sigMailReg, &reg, &RegisterSystem::mailReg);
        connect(this, &RegisterResetView::sigPhoneReg, &reg, &RegisterSystem::phoneReg);
        connect(this, &RegisterResetView::sigGetMailResetValidCode, &reset, &ResetSystem::GetMailResetValidCode);
        connect(this, &RegisterResetView::sigGetPhoneResetValidCode, &reset, &ResetSystem::GetPhoneResetValidCode);
        connect(this, &RegisterResetView::sigMailReset, &reset, &ResetSystem::mailReset);
        connect(this, &RegisterResetView::sigPhoneReset, &reset, &ResetSystem::phoneReset);

        Keep(&reg, &RegisterSystem::mailGetValidCodeFinished, "mailGetValidCodeFinished");
        Keep(&reg, &RegisterSystem::phoneGetValidCodeFinished, "phoneGetValidCodeFinished");
        Keep(&reg, &RegisterSystem::mailRegFinished, "mailRegFinished");
        Keep(&reg, &RegisterSystem::phoneRegFinished, "phoneRegFinished");
        Keep(&reset, &ResetSystem::mailGetResetValidCodeFinished, "mailGetResetValidCodeFinished");
        Keep(&reset, &ResetSystem::phoneGetResetValidCodeFinished, "phoneGetResetValidCodeFinished");
        Keep(&reset, &ResetSystem::mailResetFinished, "mailResetFinished");
        Keep(&reset, &ResetSystem::phoneResetFinished, "phoneResetFinished");
        // Passed on through a signal of the view's own first, so the enum travels as a signal
        // argument just as it would to a window, and is turned into an int only afterwards.
        connect(&reg, &RegisterSystem::sigNetworkError, this, &RegisterResetView::registerNetworkError);
        connect(&reset, &ResetSystem::sigNetworkError, this, &RegisterResetView::resetNetworkError);
        // Both workers name this signal alike and number their types from 0 to 3, so the class
        // name in the text is what tells their answers apart. The error text is empty because the
        // signal carries none.
        connect(this, &RegisterResetView::registerNetworkError, this,
                [this](RegisterSystem::NetWorkType type) { emit answered("RegisterSystem::sigNetworkError", type, {}); });
        connect(this, &RegisterResetView::resetNetworkError, this,
                [this](ResetSystem::NetWorkType type) { emit answered("ResetSystem::sigNetworkError", type, {}); });
    }

signals:
    void sigGetMailValidCode(QString username, QString language);
    void sigGetPhoneValidCode(QString username, QString language);
    void sigMailReg(QString username, QString password, QString email, QString validCode, QString position);
    // The phone registration has the same parameters as the mail one; the phone number goes in the
    // place called email.
    void sigPhoneReg(QString username, QString password, QString email, QString validCode, QString position);
    void sigGetMailResetValidCode(QString username, QString language);
    void sigGetPhoneResetValidCode(QString username, QString language);
    // Here the code comes before the password, the other way round from the registration signals.
    void sigMailReset(QString username, QString validCode, QString newPassword);
    void sigPhoneReset(QString username, QString validCode, QString newPassword);

    void registerNetworkError(RegisterSystem::NetWorkType type);
    void resetNetworkError(ResetSystem::NetWorkType type);
    // Every answer in the order of arrival: the signal, isSuc or the network type, the text.
    void answered(QString signal, int value, QString error);

private:
    // A template because the signals belong to two worker classes, while their parameters are the
    // same.
    template <class Worker>
    void Keep(Worker* worker, void (Worker::*finished)(bool, QString), const QString& name)
    {
        // name is captured by copy because the connection outlives this call. isSuc becomes 1 or 0
        // in answered, which is what true and false turn into in One().
        connect(worker, finished, this, [this, name](bool isSuc, const QString& error) {
            emit answered(name, isSuc, error);
        });
    }
};

// One slot of the table.
struct Slot {
    // Also read by the tests: the part before the colons decides whether a code is looked up as
    // reg or resetpwd.
    const char* name;
    // Has to match the text given to Keep, since answers are compared by it.
    const char* finished;
    const char* networkSignal;
    // The network type expected when there is no answer; it repeats between the workers, so it
    // means something only together with networkSignal.
    int type;
    const char* suffix;  // where the request goes
    // The arguments of a request that succeeds, after the fake has been prepared for it.
    std::function<QStringList(Fakes::AccountService&)> prepare;
    // Takes the arguments by position, so a list with one of them blanked still has to keep its
    // length.
    std::function<void(RegisterResetView&, const QStringList&)> send;
    // One text for the whole slot, whichever of its arguments is empty.
    const char* emptyMessage;
    // The text expected for error code 21002.
    const char* malformed;
    // Null in the reset rows, where the shared text is expected instead.
    const char* registered;  // 21003
};

// Sends a verification code the way the service would, for the rows that need one.
QString SentCode(Fakes::AccountService& service, const char* target, bool reg)
{
    // Calls the account functions directly and not the workers, so no answer is recorded; the fake
    // does count the request, though. The code is then read from the fake under the same purpose
    // it was sent for.
    const Account::Response r = reg ? Account::SendValidCodeReg(target, "zh") : Account::SendValidCodeReset(target, "zh");
    EXPECT_EQ(r.result, 0) << target;
    return QString::fromStdString(service.SentCode(target, reg ? "reg" : "resetpwd"));
}

// Rows 0 to 3 belong to the registration worker and 4 to 7 to the reset worker. Some tests pick
// rows by index, so a row that is added or moved changes what they send. The order matters to
// Success as well: the codes for the new mail and phone are asked for in rows 0 and 1, before rows
// 2 and 3 register them.
std::vector<Slot> Slots()
{
    using V = RegisterResetView;
    return {
        {"RegisterSystem::GetMailValidCode", "mailGetValidCodeFinished", "RegisterSystem::sigNetworkError", 0,
         "tool/send-valid-code", [](auto&) { return QStringList{kNewMail, "en"}; },
         [](V& v, const QStringList& a) { emit v.sigGetMailValidCode(a[0], a[1]); }, "邮箱号不能为空",
         "邮箱号格式错误", "邮箱号已经注册"},
        {"RegisterSystem::GetPhoneValidCode", "phoneGetValidCodeFinished", "RegisterSystem::sigNetworkError", 1,
         "tool/send-valid-code", [](auto&) { return QStringList{kNewPhone, "zh"}; },
         [](V& v, const QStringList& a) { emit v.sigGetPhoneValidCode(a[0], a[1]); }, "手机号不能为空",
         "手机号格式错误", "手机号已经注册"},
        {"RegisterSystem::mailReg", "mailRegFinished", "RegisterSystem::sigNetworkError", 2, "user/email-register",
         [](auto& s) { return QStringList{"carol", kPassword, kNewMail, SentCode(s, kNewMail, true), "us"}; },
         [](V& v, const QStringList& a) { emit v.sigMailReg(a[0], a[1], a[2], a[3], a[4]); }, "ERROR",
         "邮箱号格式错误", "邮箱号已经注册"},
        {"RegisterSystem::phoneReg", "phoneRegFinished", "RegisterSystem::sigNetworkError", 3, "user/register",
         [](auto& s) { return QStringList{"dave", kPassword, kNewPhone, SentCode(s, kNewPhone, true), "cn"}; },
         [](V& v, const QStringList& a) { emit v.sigPhoneReg(a[0], a[1], a[2], a[3], a[4]); }, "ERROR",
         "手机号格式错误", "手机号已经注册"},
        {"ResetSystem::GetMailResetValidCode", "mailGetResetValidCodeFinished", "ResetSystem::sigNetworkError", 0,
         "tool/send-valid-code", [](auto&) { return QStringList{kMail, "en"}; },
         [](V& v, const QStringList& a) { emit v.sigGetMailResetValidCode(a[0], a[1]); }, "邮箱号不能为空",
         "邮箱号格式错误", nullptr},
        {"ResetSystem::GetPhoneResetValidCode", "phoneGetResetValidCodeFinished", "ResetSystem::sigNetworkError", 1,
         "tool/send-valid-code", [](auto&) { return QStringList{kPhone, "zh"}; },
         [](V& v, const QStringList& a) { emit v.sigGetPhoneResetValidCode(a[0], a[1]); }, "手机号不能为空",
         "手机号格式错误", nullptr},
        {"ResetSystem::mailReset", "mailResetFinished", "ResetSystem::sigNetworkError", 2,
         "user/email-reset-password",
         [](auto& s) { return QStringList{kMail, SentCode(s, kMail, false), kNewPassword}; },
         [](V& v, const QStringList& a) { emit v.sigMailReset(a[0], a[1], a[2]); }, "ERROR", "邮箱号格式错误",
         nullptr},
        {"ResetSystem::phoneReset", "phoneResetFinished", "ResetSystem::sigNetworkError", 3, "user/reset-password",
         [](auto& s) { return QStringList{kPhone, SentCode(s, kPhone, false), kNewPassword}; },
         [](V& v, const QStringList& a) { emit v.sigPhoneReset(a[0], a[1], a[2]); }, "ERROR", "手机号格式错误",
         nullptr},
    };
}

struct Answer {
    QString signal;
    int value;
    QString error;

    // Lets EXPECT_EQ compare whole vectors, so a missing or an additional answer fails just as a
    // wrong field does.
    bool operator==(const Answer& o) const { return signal == o.signal && value == o.value && error == o.error; }
};

// gtest finds this by argument lookup and prints it in failure messages, for example
// mailRegFinished(0, "ERROR").
std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    return out << a.signal.toStdString() << "(" << a.value << ", \"" << a.error.toStdString() << "\")";
}

class RegisterResetTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        secrets << kNewPassword;
        // The spy was connected when the members were built, so it records an answer just before
        // this does. Both happen within one emit, and the two are of equal length whenever Send
        // looks at them.
        QObject::connect(&view, &RegisterResetView::answered, &view,
                         [this](const QString& signal, int value, const QString& error) {
                             answers.push_back({signal, value, error});
                         });
    }

    // Sends one request of slot; the answers up to the first one.
    std::vector<Answer> Send(const Slot& slot, const QStringList& arguments)
    {
        // Remembers how many answers there are already, so that only those of this request are
        // returned. With 3 stored, it waits for the 4th and returns everything from index 3 on.
        const std::size_t before = answers.size();
        slot.send(view, arguments);
        EXPECT_TRUE(WaitFor(spy, static_cast<int>(before) + 1)) << slot.name;
        // Empty after a timeout and longer than one if more answers came together; either differs
        // from One(). A straggler that comes later can turn up in the result of the next Send.
        return std::vector<Answer>(answers.begin() + static_cast<std::ptrdiff_t>(before), answers.end());
    }

    // A queued refusal of slot's request with errorCode; the answer it gave.
    std::vector<Answer> Refused(const Slot& slot, const QStringList& arguments, int errorCode)
    {
        // Gives for example {"result": 1, "error_code": 21002}. The arguments must be complete:
        // with an empty one the slot answers by itself, and the reply would stay queued for a
        // later request with this suffix.
        service->QueueReply(slot.suffix, R"({"result": 1, "error_code": )" + std::to_string(errorCode) + "}");
        return Send(slot, arguments);
    }

    // The order of these members counts: the workers are built before the view that connects to
    // them, and the view before the spy that watches it.
    RegisterSystem reg;
    ResetSystem reset;
    RegisterResetView view{reg, reset};
    std::vector<Answer> answers;
    QSignalSpy spy{&view, &RegisterResetView::answered};
};

// The expected result of a request answered exactly once; the bool of a finished signal is given
// as value.
std::vector<Answer> One(const char* signal, int value, const QString& error)
{
    return {Answer{signal, value, error}};
}

TEST(RegisterResetTypes, NetWorkTypeIsRegisteredUnderBothNames)
{
    // Both workers exist before the names are looked up, so whatever they register while being
    // built is in place. Qt needs a registered type for arguments of queued connections, and a
    // type taken by plain reference is looked up with its ampersand.
    RegisterSystem reg;
    ResetSystem reset;
    for (const char* name : {"RegisterSystem::NetWorkType", "RegisterSystem::NetWorkType&", "ResetSystem::NetWorkType",
                             "ResetSystem::NetWorkType&"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
}

TEST_F(RegisterResetTest, EveryArgumentEmptyAnswersWithoutARequest)
{
    for (const Slot& slot : Slots()) {
        const QStringList arguments = slot.prepare(*service);
        // Four of the rows fetch a code in prepare, and those requests must not count below.
        service->ClearRequests();
        for (int i = 0; i < arguments.size(); ++i) {
            SCOPED_TRACE(std::string(slot.name) + " without argument " + std::to_string(i));
            QStringList blanked = arguments;
            // Blanks one argument at a time and leaves the others valid, so each answer is due to
            // that argument alone. Over the table this makes 4 x 2 + 2 x 5 + 2 x 3 = 24 sends.
            blanked[i].clear();
            EXPECT_EQ(Send(slot, blanked), One(slot.finished, false, U(slot.emptyMessage)));
        }
        EXPECT_TRUE(service->Requests().empty()) << slot.name;
    }
}

TEST_F(RegisterResetTest, Success)
{
    for (const Slot& slot : Slots()) {
        SCOPED_TRACE(slot.name);
        const QStringList arguments = slot.prepare(*service);
        service->ClearRequests();
        EXPECT_EQ(Send(slot, arguments), One(slot.finished, true, QString()));
        EXPECT_EQ(Requests(slot.suffix), 1);
        // Together with the count above this rules out a second request to some other address of
        // the service.
        EXPECT_EQ(service->Requests().size(), 1u);
        if (std::string(slot.suffix) == "tool/send-valid-code") {
            // The fake keeps codes by account and purpose, so the lookup has to name the purpose
            // that the worker sent.
            const bool reg = QString(slot.name).startsWith("RegisterSystem");
            EXPECT_EQ(service->SentCodeLanguage(arguments[0].toStdString(), reg ? "reg" : "resetpwd"),
                      arguments[1].toStdString());
        }
    }
    // What the service now knows: the arguments reached it in their places.
    const auto carol = service->FindUser(kNewMail);
    EXPECT_EQ(carol.name, "carol");
    EXPECT_EQ(carol.password, kPassword);
    EXPECT_EQ(carol.position, "us");
    // Found by the phone number, which was passed in the place called email, while the name comes
    // from the first argument.
    const auto dave = service->FindUser(kNewPhone);
    EXPECT_EQ(dave.name, "dave");
    EXPECT_EQ(dave.position, "cn");
    EXPECT_EQ(service->UserById(user.id).password, kNewPassword);
}

TEST_F(RegisterResetTest, NoAnswerGivesOnlyTheNetworkErrorOfTheSlot)
{
    for (const Slot& slot : Slots()) {
        SCOPED_TRACE(slot.name);
        const QStringList arguments = slot.prepare(*service);
        // Only after prepare, which for four of the rows needs an answering service to get a code.
        CloseService();
        EXPECT_EQ(Send(slot, arguments), One(slot.networkSignal, slot.type, QString()));
        OpenService();
        // A later answer of the same slot proves that the failed request sent no finished signal.
        QStringList blanked = arguments;
        // An empty argument is answered without the network. Had the failed request sent a
        // finished signal late, that would be the first answer here or stand beside it, and the
        // comparison would fail.
        blanked[0].clear();
        EXPECT_EQ(Send(slot, blanked), One(slot.finished, false, U(slot.emptyMessage)));
    }
}

TEST_F(RegisterResetTest, RefusalsGiveTheSlotMessagesOrTheSharedText)
{
    for (const Slot& slot : Slots()) {
        SCOPED_TRACE(slot.name);
        // One set of arguments is enough for all six refusals: the queued replies take the place
        // of the fake's own handling.
        const QStringList arguments = slot.prepare(*service);
        EXPECT_EQ(Refused(slot, arguments, 21002), One(slot.finished, false, U(slot.malformed)));
        // Only the register worker has a message of its own for an account registered already.
        EXPECT_EQ(Refused(slot, arguments, 21003),
                  One(slot.finished, false, slot.registered ? U(slot.registered) : U("邮箱手机号已经注册")));
        EXPECT_EQ(Refused(slot, arguments, 20001), One(slot.finished, false, U("验证码错误")));
        // A code without a text of its own falls back to the general one, in every slot.
        EXPECT_EQ(Refused(slot, arguments, 30000), One(slot.finished, false, "Unknown error"));
        // An error code of -1 with an answer is a refusal like any other.
        service->QueueReply(slot.suffix, R"({"result": 1, "error_code": -1})");
        EXPECT_EQ(Send(slot, arguments), One(slot.finished, false, "Unknown error"));
        // The page is no JSON, but it is an answer: the slot reports it through its finished
        // signal and not as a network error.
        service->QueueReply(slot.suffix, Fakes::AccountService::HtmlErrorPage(502));
        EXPECT_EQ(Send(slot, arguments), One(slot.finished, false, "Other error."));
    }
}

TEST_F(RegisterResetTest, TheServiceRefusesOnItsOwn)
{
    // Nothing is queued in this test, so the refusals come from the fake's own look at the
    // accounts and codes it holds.
    const std::vector<Slot> table = Slots();
    // A registered phone number asks for a registration code; a malformed address for a reset code.
    EXPECT_EQ(Send(table[1], {kPhone, "zh"}), One("phoneGetValidCodeFinished", false, U("手机号已经注册")));
    // The worker tests for empty arguments only, so a malformed address does get as far as the
    // service.
    EXPECT_EQ(Send(table[0], {"not-an-address", "zh"}), One("mailGetValidCodeFinished", false, U("邮箱号格式错误")));
    EXPECT_EQ(Send(table[4], {"not-an-address", "zh"}),
              One("mailGetResetValidCodeFinished", false, U("邮箱号格式错误")));
    // A reset with a wrong code, and one for an unknown account.
    SentCode(*service, kMail, false);
    // A code was sent for this account just before, so the refusal is about the wrong code and not
    // about a missing one.
    EXPECT_EQ(Send(table[6], {kMail, "000000", kNewPassword}), One("mailResetFinished", false, U("验证码错误")));
    EXPECT_EQ(Send(table[7], {"86+13700000000", "123456", kNewPassword}),
              One("phoneResetFinished", false, U("账户不存在")));
    // Neither refused reset has touched the password the user started with.
    EXPECT_EQ(service->UserById(user.id).password, kPassword);
}

TEST_F(RegisterResetTest, MessagesArriveTranslated)
{
    QTranslator english;
    ASSERT_TRUE(english.load(":/Language/en.qm"));
    // Installed before the first request, because the texts are translated when an answer is made
    // and not when it is compared.
    QCoreApplication::installTranslator(&english);
    const std::vector<Slot> table = Slots();
    EXPECT_EQ(Send(table[0], {kNewMail, ""}), One("mailGetValidCodeFinished", false, "Email cannot be empty"));
    EXPECT_EQ(Send(table[5], {"", "zh"}), One("phoneGetResetValidCodeFinished", false, "Phone number cannot be empty"));
    // The arguments are prepared before Refused queues its reply, so the code they contain comes
    // from the fake's normal handling.
    EXPECT_EQ(Refused(table[3], table[3].prepare(*service), 21003),
              One("phoneRegFinished", false, "Phone number has been registered"));
    EXPECT_EQ(Refused(table[6], table[6].prepare(*service), 21002),
              One("mailResetFinished", false, "Email format error"));
    // The shared table's texts come in their own context.
    EXPECT_EQ(Refused(table[7], table[7].prepare(*service), 21003),
              One("phoneResetFinished", false, "Email and mobile phone number have been registered"));
    // The empty position is what is refused; ERROR is the same in both languages.
    EXPECT_EQ(Send(table[2], {"carol", kPassword, kNewMail, "1", ""}), One("mailRegFinished", false, "ERROR"));
    // The translator is installed for the whole application, and later tests in the same process
    // expect the Chinese texts.
    QCoreApplication::removeTranslator(&english);
}

}  // namespace

#include "RegisterResetTest.moc"
