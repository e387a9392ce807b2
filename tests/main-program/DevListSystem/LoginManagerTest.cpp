/*
 * Logs in through LoginManager against the device simulator and checks the reported result, the
 * login kept for later use, the log lines and the shutdown. LogIn creates a LoginPage, sends the
 * record as a queued request and waits for exactly one answer. What a test has set on the
 * simulator decides how that login ends. The manager keeps its logins by device id across calls,
 * so tests that follow the kept entry use one manager for several logins.
 */
#include "DebugLog.h"
#include "LoginFixture.h"
#include "LoginManager.h"
#include "ThreadCount.h"
#include "utility/Config.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

using YK::Protocol::Device::Info;
using YK::Protocol::Device::LoginInfo;
using Fakes::Behaviour;
using Fakes::LoginRoute;
using Fakes::Role;

// The GUI side of a login: asks through a queued signal and hears the answer queued, as a page does.
class LoginPage : public QObject {
    Q_OBJECT

public:
    explicit LoginPage(LoginManager& manager)
    {
        connect(this, &LoginPage::sigDevLogin, &manager, &LoginManager::Login);
        connect(&manager, &LoginManager::loginFinished, this, &LoginPage::loginFinished);
    }

signals:
    void sigDevLogin(YK::Protocol::Device::Info dev);
    void loginFinished(bool isSuc, int devID, LoginManager::ResultType errorType);
};

namespace {

constexpr int kNewerLogin = 31167;
constexpr int kReplyWaitMs = 15000;

struct Answer {
    bool isSuc;
    int devId;
    LoginManager::ResultType type;
};

}  // namespace

class LoginManagerTest : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        PointLanPortAtTheSimulator();
    }

    // Has to run again after each start of the simulator, because the setting must name the port
    // of the one now running.
    void PointLanPortAtTheSimulator()
    {
        YK::Utility::Config::Override("device.lanPort", std::to_string(device.port));
    }

    // A new simulator drops the refusals, credentials and behaviours set before.
    void Restart()
    {
        StartSimulator(kDeviceId);
        PointLanPortAtTheSimulator();
    }

    // Logs in through the page and waits for the answer.
    Answer LogIn(LoginManager& manager, const Info& info)
    {
        LoginPage page(manager);
        QSignalSpy finished(&page, &LoginPage::loginFinished);
        emit page.sigDevLogin(info);
        // A timeout or a second answer is recorded as a failure of its own, because the
        // LoginFailed returned here is also a result that some cases expect.
        if (!finished.wait(kReplyWaitMs) || finished.size() != 1) {
            ADD_FAILURE() << "no single loginFinished";
            return {false, -1, LoginManager::LoginFailed};
        }
        const QList<QVariant> args = finished.takeFirst();
        return {args[0].toBool(), args[1].toInt(), args[2].value<LoginManager::ResultType>()};
    }
};

TEST_F(LoginManagerTest, ResultMapping)
{
    struct Case {
        const char* name;
        // Receives both the simulator and the record, since a login without a password needs a
        // change on each side.
        std::function<void(Fakes::DeviceSimulator&, Info&)> arrange;
        bool isSuc;
        LoginManager::ResultType type;
        bool cached;
    };
    const auto noPassword = [](Fakes::DeviceSimulator& s, Info& info) {
        s.setCredentials(kUser, "");
        info.password.clear();
    };
    // Both routes have to fail: with only the device silent, the login would go on to the relay
    // and succeed.
    const auto noAnswer = [](Fakes::DeviceSimulator& s, Info&) {
        s.setBehaviour(Role::Device, Behaviour::Drop);
        s.setBehaviour(Role::Relay, Behaviour::Drop);
    };
    // Dropping the direct route sends the login to the relay, where the prepared answer is
    // waiting.
    const auto relayRefused = [](Fakes::DeviceSimulator& s, Info&) {
        s.setBehaviour(Role::Device, Behaviour::Drop);
        s.forceLoginAnswer(LoginRoute::Relay, {31168, 1400, 2});  // 1013
    };
    // Only a success with a password is kept. 1011 and 1012 count as LoginRefused, while 1013 from
    // the relay is reported as LoginFailed, the same as no answer at all.
    const Case cases[] = {
        {"success with a password", [](Fakes::DeviceSimulator&, Info&) {}, true, LoginManager::LoginSuccess, true},
        {"success without a password", noPassword, true, LoginManager::LoginNoPassword, false},
        {"refused 1011", [](Fakes::DeviceSimulator& s, Info&) { s.refuse(1011); }, false,
         LoginManager::LoginRefused, false},
        {"refused 1012", [](Fakes::DeviceSimulator& s, Info&) { s.refuse(1012); }, false,
         LoginManager::LoginRefused, false},
        {"no answer", noAnswer, false, LoginManager::LoginFailed, false},
        {"relay refused 1013", relayRefused, false, LoginManager::LoginFailed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Info info = DeviceInfo();
        c.arrange(*sim, info);
        // Created inside the loop so that each case starts with no kept login; otherwise the first
        // success would make the later checks for cached fail.
        LoginManager manager;
        const Answer answer = LogIn(manager, info);
        EXPECT_EQ(answer.isSuc, c.isSuc);
        EXPECT_EQ(answer.devId, kDeviceId);
        EXPECT_EQ(answer.type, c.type);
        EXPECT_EQ(manager.HasLoginInfo(kDeviceId), c.cached);
    }
}

TEST_F(LoginManagerTest, RecordWithAnAddressLogsInOnTheLanPort)
{
    Info info = DeviceInfo();
    // Differs from the configured port, and the kept login must show the port really used, not
    // this one.
    info.port = 9000;
    sim->setProfile([] {
        Fakes::DeviceProfile p;
        // Four different bytes, so a wrong byte order would change the value.
        p.session = 0x0a0b0c0d;
        return p;
    }());
    LoginManager manager;
    ASSERT_EQ(LogIn(manager, info).type, LoginManager::LoginSuccess);
    EXPECT_EQ(sim->receivedCount(Role::Device, kNewerLogin), 1);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);

    const LoginInfo cached = manager.GetLoginInfo(kDeviceId);
    EXPECT_EQ(cached.id, kDeviceId);
    EXPECT_EQ(cached.port, device.port);
    EXPECT_EQ(cached.session, 0x0a0b0c0d);
    EXPECT_TRUE(cached.lan);
}

TEST_F(LoginManagerTest, CacheKeepsTheLastSuccessWithAPassword)
{
    // The session number marks which login filled the kept entry: 1, 2 or 3.
    const auto withSession = [this](int32_t session) {
        Fakes::DeviceProfile p;
        p.session = session;
        sim->setProfile(p);
    };
    LoginManager manager;
    withSession(1);
    ASSERT_EQ(LogIn(manager, DeviceInfo()).type, LoginManager::LoginSuccess);

    // A failure keeps the earlier entry.
    sim->refuse(1012);
    ASSERT_EQ(LogIn(manager, DeviceInfo()).type, LoginManager::LoginRefused);
    EXPECT_EQ(manager.GetLoginInfo(kDeviceId).session, 1);

    // A later success replaces it.
    sim->refuse(0);
    // Zero ends the refusal, so logins succeed again.
    withSession(2);
    ASSERT_EQ(LogIn(manager, DeviceInfo()).type, LoginManager::LoginSuccess);
    EXPECT_EQ(manager.GetLoginInfo(kDeviceId).session, 2);

    // A success with an empty password leaves it as it is.
    withSession(3);
    sim->setCredentials(kUser, "");
    Info noPassword = DeviceInfo();
    noPassword.password.clear();
    ASSERT_EQ(LogIn(manager, noPassword).type, LoginManager::LoginNoPassword);
    // The login with session 3 succeeded but left no trace: the session is still 2 and the
    // password is the earlier one.
    EXPECT_EQ(manager.GetLoginInfo(kDeviceId).session, 2);
    EXPECT_EQ(manager.GetLoginInfo(kDeviceId).password, kPassword);

    // Removing an absent id does nothing; removing the device drops its entry.
    manager.RemoveLoginInfo(kDeviceId + 1);
    EXPECT_TRUE(manager.HasLoginInfo(kDeviceId));
    manager.RemoveLoginInfo(kDeviceId);
    EXPECT_FALSE(manager.HasLoginInfo(kDeviceId));
}

TEST_F(LoginManagerTest, UnknownDeviceGivesTheDefaultRecord)
{
    LoginManager manager;
    // Puts one entry in the manager first, so the lookup below has something that it could wrongly
    // return.
    ASSERT_EQ(LogIn(manager, DeviceInfo()).type, LoginManager::LoginSuccess);
    EXPECT_FALSE(manager.HasLoginInfo(kDeviceId + 1));
    const LoginInfo unknown = manager.GetLoginInfo(kDeviceId + 1);
    // Compared field by field with a newly created record, so the test does not depend on what the
    // defaults are.
    const LoginInfo fresh;
    EXPECT_EQ(unknown.id, fresh.id);
    EXPECT_EQ(unknown.ip, fresh.ip);
    EXPECT_EQ(unknown.password, fresh.password);
    EXPECT_EQ(unknown.session, fresh.session);
    EXPECT_EQ(unknown.lan, fresh.lan);
    EXPECT_EQ(unknown.relay, fresh.relay);
}

// Covers a success and a refusal, since both write log lines.
TEST_F(LoginManagerTest, LogLinesCarryNoCredentials)
{
    DebugLog log;
    LoginManager manager;
    ASSERT_EQ(LogIn(manager, DeviceInfo()).type, LoginManager::LoginSuccess);
    sim->refuse(1011);
    ASSERT_EQ(LogIn(manager, DeviceInfo()).type, LoginManager::LoginRefused);

    const QStringList lines = log.Lines().filter("Login msg:");
    // Without any login lines the loop would have nothing to check and the test would pass.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
        EXPECT_FALSE(line.contains(kUser)) << line.toStdString();
    }
}

TEST_F(LoginManagerTest, DestructionDuringABlockedLoginStopsIt)
{
    // The device takes the login but does not answer, so the worker stays blocked in it.
    sim->setBehaviour(Role::Device, Behaviour::Silent);
    // Counted before the manager exists, so its threads are not part of the number that must be
    // reached again at the end.
    const int threadsBefore = RunningThreads();

    auto manager = std::make_unique<LoginManager>();
    LoginPage page(*manager);
    QSignalSpy finished(&page, &LoginPage::loginFinished);
    emit page.sigDevLogin(DeviceInfo());
    emit page.sigDevLogin(DeviceInfo());  // queued behind the blocked one
    // Once the device has the first login, that one is in progress and the second can only be
    // waiting.
    ASSERT_TRUE(QTest::qWaitFor([this] { return sim->receivedCount(Role::Device, kNewerLogin) == 1; }, kReplyWaitMs));

    // The GUI thread waits for the stopped login only, not for the device's 10 s deadline;
    // the relay route, which would answer, is not tried.
    QElapsedTimer destruction;
    destruction.start();
    manager.reset();
    EXPECT_LT(destruction.elapsed(), 200);
    EXPECT_EQ(sim->receivedCount(Role::Device, kNewerLogin), 1);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);

    // The login in progress reported its failure; the queued one never ran.
    ASSERT_TRUE(finished.wait(1000));
    // The failure was queued to the page, which outlives the manager, so it still arrives after
    // the manager is gone.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(2).value<LoginManager::ResultType>(), LoginManager::LoginFailed);

    // Allows up to a second for threads to end; a number above the first count would mean that one
    // was left running.
    EXPECT_EQ(WaitForThreadsToLeave(threadsBefore, 1000), threadsBefore);
}

#include "LoginManagerTest.moc"
