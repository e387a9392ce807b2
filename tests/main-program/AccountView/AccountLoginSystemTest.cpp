// The account worker against the fake account service, driven the way the main window and
// the account panel drive it: their signals queued onto the worker thread.
#include "AccountLoginSystem.h"
#include "AccountService.h"
#include "utility/Config.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kDeadlineMs = 20000;
const char* const kOldPassword = "Secret#123";

// The signals of the main window and the account panel that reach the worker.
class PanelSignals : public QObject {
    Q_OBJECT

signals:
    void sigVerifyToken(int userId, QString token);
    void sigUpdatePassword(int userId, QString token, QString oldPwd, QString newPwd);
};

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Runs one worker against one fake service per test. Update and Verify emit a signal of panel and
// then spin the event loop until the worker's answer has been appended to updated or verified. The
// answers are delivered with panel as the receiver, so the lambdas run on the test thread and the
// two vectors need no lock. They also grow only while the test waits, which is why a test has to
// wait before it looks at them.
class AccountLoginSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = std::make_unique<Fakes::AccountService>();
        service->ConfigureClient();
        user = service->AddUser("alice", kOldPassword);
        worker = std::make_unique<AccountLoginSystem>();
        QObject::connect(&panel, &PanelSignals::sigVerifyToken, worker.get(), &AccountLoginSystem::VerifyToken);
        QObject::connect(&panel, &PanelSignals::sigUpdatePassword, worker.get(), &AccountLoginSystem::UpdatePassword);
        // Received queued on the test thread, as the window and the panel receive them.
        QObject::connect(worker.get(), &AccountLoginSystem::sigVerifyTokenFinish, &panel,
                         [this](bool isInvalid) { verified.push_back(isInvalid); });
        QObject::connect(worker.get(), &AccountLoginSystem::sigUpdatePasswordFinsih, &panel,
                         [this](bool isSuc, const QString& message) { updated.emplace_back(isSuc, message); });
    }

    void TearDown() override
    {
        // The worker goes first, while the service it talks to is still up.
        worker.reset();
        // Null after StopService, which has already made this check.
        if (service) {
            EXPECT_EQ(service->SignatureFailures(), 0);
        }
        YK::Utility::Config::ClearOverrides();
        service.reset();
    }

    // One password change through the panel's signal; the (success, message) it ended with.
    std::pair<bool, QString> Update(const QString& token, const QString& oldPwd, const QString& newPwd)
    {
        // Earlier answers stay in the vector, so the wait is for one more than there were. With
        // two answers recorded it ends at the third, and the check after it fails if a fourth came
        // along with it.
        const std::size_t before = updated.size();
        emit panel.sigUpdatePassword(user.id, token, oldPwd, newPwd);
        EXPECT_TRUE(QTest::qWaitFor([&] { return updated.size() > before; }, kDeadlineMs));
        EXPECT_EQ(updated.size(), before + 1);
        // back() on an empty vector is undefined, so a first change that times out returns a pair
        // no test expects.
        return updated.empty() ? std::make_pair(false, QString("no answer")) : updated.back();
    }

    std::pair<bool, QString> Update(const QString& oldPwd, const QString& newPwd)
    {
        return Update(QString::fromStdString(user.token), oldPwd, newPwd);
    }

    // One token probe; whether it reported the token invalid.
    bool Verify(const QString& token)
    {
        const std::size_t before = verified.size();
        emit panel.sigVerifyToken(user.id, token);
        EXPECT_TRUE(QTest::qWaitFor([&] { return verified.size() > before; }, kDeadlineMs));
        EXPECT_EQ(verified.size(), before + 1);
        // After a timeout on the first probe this reads as not invalid, but the failed wait above
        // has already marked the test as failed.
        return !verified.empty() && verified.back();
    }

    bool Verify() { return Verify(QString::fromStdString(user.token)); }

    // Takes the service away; its address now refuses connections.
    void StopService()
    {
        // The failure count goes away with the service, so it has to be read before the reset.
        EXPECT_EQ(service->SignatureFailures(), 0);
        service.reset();
    }

    int Requests(const std::string& suffix) const
    {
        int count = 0;
        // The comparison adds 1 for a request to exactly this suffix and 0 for another one.
        for (const auto& request : service->Requests())
            count += request.suffix == suffix;
        return count;
    }

    std::unique_ptr<Fakes::AccountService> service;
    Fakes::AccountService::User user;
    PanelSignals panel;
    std::unique_ptr<AccountLoginSystem> worker;
    // One entry per finished probe, oldest first; true means the token was reported invalid.
    std::vector<bool> verified;
    std::vector<std::pair<bool, QString>> updated;
};

// One password change that must be turned down before it is sent. Without withToken an empty token
// goes out in place of the user's own, and name only labels a failure.
struct LocalCheck {
    const char* name;
    bool withToken;
    const char* oldPwd;
    const char* newPwd;
    const char* message;
};

// Each row fails one check and every check before it passes, except where a row shows that
// an earlier check wins.
const LocalCheck kLocalChecks[] = {
    {"both empty, token empty too", false, "", "", "新、旧密码不能为空"},
    {"both empty", true, "", "", "新、旧密码不能为空"},
    {"old empty, token empty too", false, "", "abcd1234", "旧密码不能为空"},
    {"new empty, token empty too", false, "Secret#123", "", "新密码不能为空"},
    {"token empty", false, "Secret#123", "abcd1234", "未知错误，请稍后重试"},
    {"equal and failing the rule", true, "abc", "abc", "新旧密码不能相同"},
    {"equal and meeting the rule", true, "Secret#123", "Secret#123", "新旧密码不能相同"},
    {"seven letters and digits", true, "Secret#123", "abcd123", "密码由8~40位字母、数字或符号组成"},
    {"eight letters only", true, "Secret#123", "abcdefgh", "密码由8~40位字母、数字或符号组成"},
    {"forty-one characters", true, "Secret#123", "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a", "密码由8~40位字母、数字或符号组成"},
    {"a slash", true, "Secret#123", "abcd/1234", "密码由8~40位字母、数字或符号组成"},
    {"a space", true, "Secret#123", "abcd 1234", "密码由8~40位字母、数字或符号组成"},
    {"a non-ASCII letter", true, "Secret#123", "abcdé1234", "密码由8~40位字母、数字或符号组成"},
};

// Sends every row through the worker and reads back the message. The rows fix the order: empty
// passwords are reported before an empty token, and equal passwords before the format rule, so
// "abc" with "abc" gives the message about equal passwords although three characters also break
// the rule. The final count of zero shows that no row reached the service.
TEST_F(AccountLoginSystemTest, LocalChecksInOrderWithoutARequest)
{
    for (const LocalCheck& c : kLocalChecks) {
        const auto [ok, message] = Update(c.withToken ? QString::fromStdString(user.token) : QString(), U(c.oldPwd),
                                          U(c.newPwd));
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(message, U(c.message)) << c.name;
    }
    EXPECT_EQ(Requests("user/update-password"), 0);
}

TEST_F(AccountLoginSystemTest, PasswordsThatMeetTheRuleReachTheService)
{
    // Eight letters and digits, seven letters and a digit, seven letters and "!".
    const char* const passwords[] = {"abcd1234", "abcdefg1", "abcdefg!"};
    // Each change has to start from the password the previous one set: the first goes from the
    // setup password to "abcd1234", the second from there to "abcdefg1", the third on to
    // "abcdefg!". That last step is the request looked at after the loop.
    QString current = kOldPassword;
    for (const char* password : passwords) {
        EXPECT_EQ(Update(current, password), std::make_pair(true, U("修改成功"))) << password;
        EXPECT_EQ(service->UserById(user.id).password, password);
        current = password;
    }
    // The service received the old password and the new one in their places.
    const auto last = service->LastRequest("user/update-password");
    EXPECT_EQ(last.passwords.at("oldpassword"), "abcdefg1");
    EXPECT_EQ(last.passwords.at("newpassword"), "abcdefg!");
}

TEST_F(AccountLoginSystemTest, WrongOldPasswordGivesTheServiceText)
{
    // The new password meets the rule, so the request is sent and it is the service that refuses
    // it.
    EXPECT_EQ(Update("Wrong#123", "abcd1234"), std::make_pair(false, U("原密码不正确")));
    EXPECT_EQ(service->UserById(user.id).password, kOldPassword);
}

TEST_F(AccountLoginSystemTest, CodeOutsideTheTableGivesUnknownError)
{
    // The queued reply stands in for the service's own answer to the next change. Both passwords
    // pass the local checks, so the request does go out. Code 30000 has no text of its own and
    // ends as "Unknown error", while 23006 has one.
    service->QueueReply("user/update-password", R"({"result": 1, "error_code": 30000})");
    EXPECT_EQ(Update(kOldPassword, "abcd1234"), std::make_pair(false, U("Unknown error")));
    service->QueueReply("user/update-password", R"({"result": 1, "error_code": 23006})");
    EXPECT_EQ(Update(kOldPassword, "abcd1234"), std::make_pair(false, U("Token is overdue.")));
}

TEST_F(AccountLoginSystemTest, NoAnswerAsksToCheckTheNetwork)
{
    // The change passes every local check and then finds nobody listening, which has its own
    // message, apart from the service's error texts.
    StopService();
    EXPECT_EQ(Update(kOldPassword, "abcd1234"), std::make_pair(false, U("修改失败,请检查网络")));
}

TEST_F(AccountLoginSystemTest, MessagesArriveTranslated)
{
    QTranslator english;
    ASSERT_TRUE(english.load(":/Language/en.qm"));
    // The worker has to find the translator in place when it makes its messages, so this comes
    // before the first change. The three changes cover a service error, a local check and a
    // success.
    QCoreApplication::installTranslator(&english);
    EXPECT_EQ(Update("Wrong#123", "abcd1234"), std::make_pair(false, U("Original password error")));
    EXPECT_EQ(Update("", ""), std::make_pair(false, U("Old and new passwords cannot be empty")));
    EXPECT_EQ(Update(kOldPassword, "abcd1234"), std::make_pair(true, U("Changed successfully")));
    // A translator works for the whole application; left in, it would turn the Chinese texts that
    // other tests compare into English.
    QCoreApplication::removeTranslator(&english);
}

// Only result 1 together with code 401 makes a token invalid. Result 0 with 401 does not, nor does
// result 1 with 23005, nor a reply that cannot be parsed.
TEST_F(AccountLoginSystemTest, TokenProbe)
{
    struct Case {
        const char* name;
        const char* reply;  // null: the service's own answer
        bool malformed;
        bool revoke;
        bool invalid;
    };
    // All rows share one service, and a revoked token stays revoked. The rows after that one
    // therefore queue a reply of their own; a row relying on the service's own answer for a valid
    // token has to stand before it.
    const Case cases[] = {
        {"valid token", nullptr, false, false, false},
        {"result 0 whatever the code", R"({"result": 0, "error_code": 401})", false, false, false},
        {"result 1 with 401", R"({"result": 1, "error_code": 401})", false, false, true},
        {"revoked token", nullptr, false, true, true},
        {"result 1 with another code", R"({"result": 1, "error_code": 23005})", false, false, false},
        {"reply that is not JSON", nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        if (c.reply)
            service->QueueReply("device/list", c.reply);
        if (c.malformed)
            service->QueueReply("device/list", Fakes::AccountService::MalformedJson());
        if (c.revoke)
            service->RevokeToken(user.token);
        EXPECT_EQ(Verify(), c.invalid) << c.name;
    }
    // Six rows, six requests: no probe was answered locally and none was sent twice.
    EXPECT_EQ(Requests("device/list"), static_cast<int>(std::size(cases)));
}

TEST_F(AccountLoginSystemTest, TokenProbeWithoutAnswerIsNotInvalid)
{
    StopService();
    // A service that cannot be reached says nothing about the token, so the probe must not report
    // it as invalid.
    EXPECT_FALSE(Verify());
}

TEST_F(AccountLoginSystemTest, EachCallEmitsOnce)
{
    service->RevokeToken(user.token);
    emit panel.sigVerifyToken(user.id, QString::fromStdString(user.token));
    // Empty passwords fail the first local check, so this call answers without a request and must
    // still emit once.
    emit panel.sigUpdatePassword(user.id, QString(), "", "");
    // The calls run in order on one thread: once the last has answered, the first ones have
    // emitted all they ever will.
    emit panel.sigVerifyToken(user.id, "other");
    ASSERT_TRUE(QTest::qWaitFor([&] { return verified.size() >= 2; }, kDeadlineMs));
    // The revoked token and the unknown "other" each gave one true. An extra signal from the first
    // probe would show up here as a third entry.
    EXPECT_EQ(verified, std::vector<bool>({true, true}));
    EXPECT_EQ(updated.size(), 1u);
}

TEST(AccountLoginSystemStatic, SharedRuleAndTexts)
{
    // Both functions are static and work without a worker or a service. The pair shows the rule's
    // need for something besides letters: eight characters are enough in "abcd1234" but not in
    // "abcdefgh".
    EXPECT_TRUE(AccountLoginSystem::IsValidPassword("abcd1234"));
    EXPECT_FALSE(AccountLoginSystem::IsValidPassword("abcdefgh"));
    EXPECT_EQ(AccountLoginSystem::AccountErrorText(21005), U("账户不存在"));
    EXPECT_EQ(AccountLoginSystem::AccountErrorText(30000), U("Unknown error"));
}

}  // namespace

#include "AccountLoginSystemTest.moc"
