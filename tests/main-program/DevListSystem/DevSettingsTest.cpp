// The settings slots of the device list worker against the device simulator, driven the
// way the main window drives them: its signals queued onto the worker thread.
#include "DebugLog.h"
#include "DevListSystem.h"
#include "LoginFixture.h"
#include "SettingsService.h"
#include "WorkerHandOver.h"
#include "utility/Config.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>
#include <vector>

using YK::Protocol::Device::Info;
using Fakes::Role;
using Fakes::SettingsService;
using DevInfo = DevListSystem::DevInfo;

namespace {

// Upper limit only: a wait ends as soon as the signal arrives, so the long time is spent only when
// an answer is missing.
constexpr int kWaitMs = 15000;
// The login command as the simulator records it. It opens the expected command sequences below and
// is int32_t to match the recorded values.
constexpr int32_t kNewerLogin = 31167;
// A second id, used to check that the login kept for one device is not used for another.
constexpr int32_t kOtherDevice = 7654321;

// The main window's side: its signals reach the settings slots queued, and the worker's
// answers come back queued onto the test thread, where the spies watch them.
class MainViewSignals : public QObject {
    Q_OBJECT

public:
    // Connects signal to signal for the answers. A spy records on the thread that emits, so spying
    // on this object keeps the recording on the test thread, while spying on the worker would not.
    explicit MainViewSignals(DevListSystem& worker)
    {
        connect(this, &MainViewSignals::sigGetDeviceInfo, &worker, &DevListSystem::GetDeviceInfo);
        connect(this, &MainViewSignals::sigSetDeviceInfo, &worker, &DevListSystem::SetDeviceInfo);
        connect(this, &MainViewSignals::sigFormatSDCard, &worker, &DevListSystem::FormatSDCard);
        connect(this, &MainViewSignals::sigSetDevicePwd, &worker, &DevListSystem::SetDevicePwd);
        connect(this, &MainViewSignals::sigUpdateDeviceInfo, &worker, &DevListSystem::UpdateDeviceInfo);
        connect(&worker, &DevListSystem::sigGetDeviceInfoFinish, this, &MainViewSignals::getDeviceInfoFinish);
        connect(&worker, &DevListSystem::sigPWDErr, this, &MainViewSignals::pwdErr);
        connect(&worker, &DevListSystem::sigSetDeviceInfoFinish, this, &MainViewSignals::setDeviceInfoFinish);
        connect(&worker, &DevListSystem::sigFormatSDCardFinish, this, &MainViewSignals::formatSDCardFinish);
        connect(&worker, &DevListSystem::sigSetDevicePwdFinish, this, &MainViewSignals::setDevicePwdFinish);
        connect(&worker, &DevListSystem::sigUpdateDeviceInfoFinsih, this, &MainViewSignals::updateDeviceInfoFinish);
    }

signals:
    // A queued delivery hands the slot a copy made at the emit. The caller's object may therefore
    // go out of scope before the slot runs, and what the slot writes through the reference does
    // not come back; results arrive only in the finish signals.
    void sigGetDeviceInfo(YK::Protocol::Device::Info& devInfo);
    void sigSetDeviceInfo(DevListSystem::DevInfo& devInfo);
    void sigFormatSDCard(int devId, QString username, QString password);
    void sigSetDevicePwd(int devId, QString oldUsername, QString oldPassword, QString username, QString password);
    // The old user name comes without an old password, so the slot has to log in with an empty
    // one.
    void sigUpdateDeviceInfo(int devId, QString username, QString password, std::string oldUsername);

    // The answers are declared as signals, not slots, because QSignalSpy can only watch signals.
    void getDeviceInfoFinish(bool isSuc, DevListSystem::DevInfo& devInfo);
    void pwdErr();
    void setDeviceInfoFinish(bool isSuc);
    void formatSDCardFinish(bool isSuc);
    void setDevicePwdFinish(bool isSuc);
    void updateDeviceInfoFinish(bool isSuc, int devId);
};

// Values that differ from an empty DevInfo, so a test can tell a part that was read from one that
// was not: totalMB is 30000 after a full read and 0 when the reading stopped earlier.
SettingsService::Settings StoredSettings()
{
    SettingsService::Settings stored;
    stored.version.softwareName = "cam";
    stored.version.softwareVersion = "2.1";
    stored.alarm.periodCount = 1;
    // Seven numbers make up the one period that periodCount announces; the read test expects
    // exactly one period from them and allDay off.
    stored.alarm.periodSlots = {1, 20, 0, 0, 8, 0, 0};
    stored.record.totalMB = 30000;
    stored.record.freeMB = 1200;
    return stored;
}

}  // namespace

class DevSettingsTest : public LoginFixture {
protected:
    // The base fixture goes first because it provides the simulator and the port used here. The
    // port and the stored settings are in place before the worker exists, so no request can run
    // with other values.
    void SetUp() override
    {
        LoginFixture::SetUp();
        // Listed() gives port 9000, so a login reaches the simulator only if it takes its port
        // from this setting and not from the record.
        YK::Utility::Config::Override("device.lanPort", std::to_string(device.port));
        sim->settings().setSettings(StoredSettings());
        worker = std::make_unique<DevListSystem>();
        main = std::make_unique<MainViewSignals>(*worker);
    }

    void TearDown() override
    {
        // Destroying the receiver first discards answers still queued to it. The worker goes next,
        // while the base fixture is still up, so work in progress does not outlive what it talks
        // to.
        main.reset();
        worker.reset();
        LoginFixture::TearDown();
    }

    // A record as the device list keeps it: an address and a port that is not the lan port.
    Info Listed() const
    {
        Info info = DeviceInfo();
        info.port = 9000;
        return info;
    }

    // Asks for the settings and waits for the finish signal: isSuc and the DevInfo.
    std::pair<bool, DevInfo> Read(Info info)
    {
        // The spy has to exist before the emit or it could miss the answer. The record is taken by
        // value because the signal needs a modifiable object and callers pass temporaries such as
        // Listed().
        QSignalSpy finished(main.get(), &MainViewSignals::getDeviceInfoFinish);
        emit main->sigGetDeviceInfo(info);
        // The wait runs the event loop that delivers the queued answer. It returns on the first
        // emission, so the size check is what catches a second answer delivered in the same pass.
        if (!finished.wait(kWaitMs) || finished.size() != 1) {
            // Needed besides the false result: a test that expects a failed read would otherwise
            // take a timeout for the refusal it wants. ASSERT macros cannot be used here because
            // the function returns a value.
            ADD_FAILURE() << "no single sigGetDeviceInfoFinish";
            return {false, {}};
        }
        const QList<QVariant> args = finished.takeFirst();
        // If the argument were not a DevInfo, value() would give a default one, and the field
        // checks in the tests would fail.
        return {args[0].toBool(), args[1].value<DevInfo>()};
    }

    // Works like Read, but the answer carries no data. What was written is checked on the
    // simulator's side.
    bool Write(DevInfo info)
    {
        QSignalSpy finished(main.get(), &MainViewSignals::setDeviceInfoFinish);
        emit main->sigSetDeviceInfo(info);
        if (!finished.wait(kWaitMs) || finished.size() != 1) {
            ADD_FAILURE() << "no single sigSetDeviceInfoFinish";
            return false;
        }
        return finished.takeFirst()[0].toBool();
    }

    // Waits for a single emission of the spied signal and returns its arguments.
    static QList<QVariant> One(QSignalSpy& spy)
    {
        if (!spy.wait(kWaitMs) || spy.size() != 1) {
            ADD_FAILURE() << "no single signal";
            // Two entries, because some callers read index 1, the device id, after a failure as
            // well.
            return {false, 0};
        }
        return spy.takeFirst();
    }

    // Commands the device received directly, in order of arrival; those sent through the relay are
    // not included. Tests compare the whole vector, so an extra, missing or swapped command fails
    // them.
    std::vector<int32_t> DeviceCommands() const
    {
        std::vector<int32_t> commands;
        for (const auto& request : sim->received(Role::Device))
            commands.push_back(request.command);
        return commands;
    }

    std::unique_ptr<DevListSystem> worker;
    std::unique_ptr<MainViewSignals> main;
};

// The successful login shows that the configured port replaced 9000, since the relay, the other
// way to the device, saw no connection.
TEST_F(DevSettingsTest, ReadLogsInOnTheLanPortAndReadsInOrder)
{
    const auto [isSuc, info] = Read(Listed());
    EXPECT_TRUE(isSuc);
    EXPECT_EQ(info.devId, kDeviceId);
    EXPECT_EQ(info.username, kUser);
    EXPECT_EQ(info.password, kPassword);
    EXPECT_EQ(info.versionInfo.softwareName, "cam");
    // The stored periodCount of 1 becomes a list of one entry, not one entry for each of the seven
    // slot numbers.
    EXPECT_EQ(info.alarmPromptInfo.periods.size(), 1u);
    EXPECT_FALSE(info.alarmPromptInfo.allDay);
    EXPECT_EQ(info.recordInfo.totalMB, 30000);
    // The simulated device speaks the plain form (protocol 3): versions, alarm, recording.
    EXPECT_EQ(DeviceCommands(), (std::vector<int32_t>{kNewerLogin, 319, 321, 313}));
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);
}

TEST_F(DevSettingsTest, ReadStopsAtTheFirstFailureAndKeepsNoLogin)
{
    // Makes the second of the three reads fail. The version data from 319 is already in the answer
    // by then, while 313 is not sent, so totalMB stays 0 instead of 30000.
    sim->settings().setAnswer(321, {{}, std::pair{1011, 5}, {}});
    const auto [isSuc, info] = Read(Listed());
    EXPECT_FALSE(isSuc);
    EXPECT_EQ(info.versionInfo.softwareName, "cam");
    EXPECT_EQ(info.recordInfo.totalMB, 0);
    EXPECT_EQ(DeviceCommands(), (std::vector<int32_t>{kNewerLogin, 319, 321}));

    // Nothing was kept, so a write has no login to go with: nothing is sent.
    EXPECT_FALSE(Write(info));
    // Still the login, 319 and 321. Write has waited for its answer, so a request sent on its
    // behalf would already be counted.
    EXPECT_EQ(DeviceCommands().size(), 3u);
}

// The two refusals take different ways back: 1012 raises only pwdErr, while 1011 ends in the
// finish signal with isSuc false and a DevInfo that still names the device and user.
TEST_F(DevSettingsTest, RefusedLogins)
{
    QSignalSpy pwdErr(main.get(), &MainViewSignals::pwdErr);
    QSignalSpy finished(main.get(), &MainViewSignals::getDeviceInfoFinish);
    sim->refuse(1012);
    Info info = Listed();
    emit main->sigGetDeviceInfo(info);
    ASSERT_TRUE(pwdErr.wait(kWaitMs));
    // Everything the slot emits is queued here before the worker runs its next task.
    WorkerHandOver::Run(worker.get(), [] {});
    // Delivers what the worker has queued to this thread. Without it a finish signal sent by
    // mistake could still be waiting in the queue, and the check for 0 below would pass.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pwdErr.size(), 1);
    EXPECT_EQ(finished.size(), 0);

    sim->refuse(1011);
    const auto [isSuc, refused] = Read(Listed());
    EXPECT_FALSE(isSuc);
    EXPECT_EQ(refused.devId, kDeviceId);
    EXPECT_EQ(refused.username, kUser);
    EXPECT_EQ(refused.recordInfo.totalMB, 0);
    // The spy covers both halves of the test, so 1 means that the second refusal added nothing.
    EXPECT_EQ(pwdErr.size(), 1);
}

TEST_F(DevSettingsTest, WriteGoesToTheDeviceTheSettingsName)
{
    // Not const, because the settings read are edited and written back. The DevInfo keeps its
    // devId, which ties the write to the login that the read left behind.
    auto [isSuc, info] = Read(Listed());
    ASSERT_TRUE(isSuc);
    info.recordInfo.autoRecord = false;
    info.recordInfo.alarmRecord = true;
    info.alarmPromptInfo.groupB = true;
    info.alarmPromptInfo.groupBValue = 4;
    ASSERT_TRUE(Write(info));
    EXPECT_EQ(sim->receivedCount(Role::Device, 322), 1);
    EXPECT_EQ(sim->receivedCount(Role::Device, 314), 1);
    // Read from the simulator, so the checks cover what arrived at the device, including the
    // change from bool to the device's own on and off values.
    const SettingsService::Settings kept = sim->settings().settings();
    EXPECT_EQ(kept.record.autoRecord, SettingsService::kRecordOff);
    EXPECT_EQ(kept.record.alarmRecord, SettingsService::kRecordOn);
    EXPECT_EQ(kept.alarm.groupB, SettingsService::kOn);
    EXPECT_EQ(kept.alarm.groupBValue, 4);

    // A failed read of another device leaves the first one's login alone: settings that
    // name the other device go nowhere, settings that name the first still go to it.
    Info other = Listed();
    other.id = kOtherDevice;
    other.ip = kDeadAddress;
    EXPECT_FALSE(Read(other).first);
    // Drops the traffic counted so far. Otherwise the failed read could spoil the zero below, and
    // the first write's 322 would make the last count 2 instead of 1.
    sim->clearRecords();
    DevInfo forOther = info;
    forOther.devId = kOtherDevice;
    EXPECT_FALSE(Write(forOther));
    // Counts cannot be negative, so a sum of 0 means that neither route was tried.
    EXPECT_EQ(sim->connectionCount(Role::Device) + sim->connectionCount(Role::Relay), 0);
    EXPECT_TRUE(Write(info));
    EXPECT_EQ(sim->receivedCount(Role::Device, 322), 1);
}

TEST_F(DevSettingsTest, FailedAlarmWriteSkipsTheRecordingWrite)
{
    auto [isSuc, info] = Read(Listed());
    ASSERT_TRUE(isSuc);
    // The alarm settings go out first as 322. An error there ends the write before 314, and the
    // caller gets one false for the whole.
    sim->settings().setAnswer(322, {{}, std::pair{1011, 3}, {}});
    EXPECT_FALSE(Write(info));
    EXPECT_EQ(sim->receivedCount(Role::Device, 322), 1);
    EXPECT_EQ(sim->receivedCount(Role::Device, 314), 0);
}

TEST_F(DevSettingsTest, FormatSDCard)
{
    QSignalSpy finished(main.get(), &MainViewSignals::formatSDCardFinish);
    // The record has no address: the login goes through the relay, and so does the format.
    emit main->sigFormatSDCard(kDeviceId, kUser, kPassword);
    EXPECT_TRUE(One(finished)[0].toBool());
    EXPECT_EQ(sim->settings().formatCount(), 1);
    EXPECT_EQ(sim->receivedCount(Role::Relay, 881), 1);

    // The count staying at 1 shows that the refused login stopped the slot before it sent a format
    // request.
    emit main->sigFormatSDCard(kDeviceId, kUser, "wrong");
    EXPECT_FALSE(One(finished)[0].toBool());
    EXPECT_EQ(sim->settings().formatCount(), 1);
}

// The worker has been given no device list, so it finds no address for the id.
TEST_F(DevSettingsTest, NewPasswordForADeviceInNoGroupGoesThroughTheRelay)
{
    QSignalSpy finished(main.get(), &MainViewSignals::setDevicePwdFinish);
    emit main->sigSetDevicePwd(kDeviceId, kUser, kPassword, "operator", "new-pass");
    EXPECT_TRUE(One(finished)[0].toBool());
    // No address: nothing reached the device directly; the relay logged in and wrote.
    EXPECT_EQ(sim->connectionCount(Role::Device), 0);
    EXPECT_EQ(sim->receivedCount(Role::Relay, kNewerLogin), 1);
    // The relay carries the change as 118; the direct route in the next test uses 318.
    EXPECT_EQ(sim->receivedCount(Role::Relay, 118), 1);
    EXPECT_EQ(sim->userName(), "operator");
    EXPECT_EQ(sim->password(), "new-pass");

    // The old credentials no longer log in.
    emit main->sigSetDevicePwd(kDeviceId, kUser, kPassword, "x", "y");
    // The simulator now expects operator and new-pass, so this login with the first pair is
    // refused.
    EXPECT_FALSE(One(finished)[0].toBool());
}

TEST_F(DevSettingsTest, NewPasswordForAListedDeviceGoesToItsAddress)
{
    // The same request as in the test before, but now the id is found in the list with an address,
    // and the whole exchange of login and 318 goes to the device itself.
    worker->setDevList({DevListSystem::Group{DevListSystem::AllDevicesName(), true, {Listed()}}});
    QSignalSpy finished(main.get(), &MainViewSignals::setDevicePwdFinish);
    emit main->sigSetDevicePwd(kDeviceId, kUser, kPassword, "operator", "new-pass");
    EXPECT_TRUE(One(finished)[0].toBool());
    EXPECT_EQ(DeviceCommands(), (std::vector<int32_t>{kNewerLogin, 318}));
    EXPECT_EQ(sim->password(), "new-pass");
}

TEST_F(DevSettingsTest, UpdateLogsInWithAnEmptyPassword)
{
    // The slot is given no old password, so the device must have none for the login to succeed.
    sim->setCredentials(kUser, "");
    worker->setDevList({DevListSystem::Group{DevListSystem::AllDevicesName(), true, {Listed()}}});
    QSignalSpy finished(main.get(), &MainViewSignals::updateDeviceInfoFinish);
    emit main->sigUpdateDeviceInfo(kDeviceId, "operator", "pw-new-1", std::string(kUser));
    const QList<QVariant> args = One(finished);
    EXPECT_TRUE(args[0].toBool());
    EXPECT_EQ(args[1].toInt(), kDeviceId);
    // Unlike the plain password change, the update sends 317 between the login and 318.
    EXPECT_EQ(DeviceCommands(), (std::vector<int32_t>{kNewerLogin, 317, 318}));
    EXPECT_EQ(sim->userName(), "operator");
    EXPECT_EQ(sim->password(), "pw-new-1");

    // A device that has a password refuses the empty one.
    emit main->sigUpdateDeviceInfo(kDeviceId, "other", "pw-new-2", std::string("operator"));
    // The first update gave the device pw-new-1, so the empty password no longer fits. The answer
    // still carries the id, which tells the window which device failed.
    const QList<QVariant> refused = One(finished);
    EXPECT_FALSE(refused[0].toBool());
    EXPECT_EQ(refused[1].toInt(), kDeviceId);
    EXPECT_EQ(sim->password(), "pw-new-1");
}

// Runs each settings slot once with success, except the update, and then two refused logins,
// because both outcomes write to the log. Old and new credentials are searched for, as the slots
// handle both.
TEST_F(DevSettingsTest, NoCredentialsInTheLog)
{
    // Unusual texts, so that a match in a log line cannot be a coincidence.
    const std::string user = "camUser7";
    const std::string password = "Secret#Pw1";
    sim->setCredentials(user, password);
    // Created before the first request so that the lines of all the steps below are collected.
    DebugLog log;
    Info listed = Listed();
    listed.userName = user;
    listed.password = password;
    worker->setDevList({DevListSystem::Group{DevListSystem::AllDevicesName(), true, {listed}}});

    auto [isSuc, info] = Read(listed);
    ASSERT_TRUE(isSuc);
    EXPECT_TRUE(Write(info));
    QSignalSpy formatted(main.get(), &MainViewSignals::formatSDCardFinish);
    emit main->sigFormatSDCard(kDeviceId, QString::fromStdString(user), QString::fromStdString(password));
    EXPECT_TRUE(One(formatted)[0].toBool());
    QSignalSpy changed(main.get(), &MainViewSignals::setDevicePwdFinish);
    emit main->sigSetDevicePwd(kDeviceId, QString::fromStdString(user), QString::fromStdString(password), "NewUser9",
                               "NewPw#2");
    EXPECT_TRUE(One(changed)[0].toBool());
    // Refused logins log as well.
    emit main->sigSetDevicePwd(kDeviceId, QString::fromStdString(user), QString::fromStdString(password), "NewUser9",
                               "NewPw#2");
    // The change above went through, so the device now has NewUser9 and NewPw#2 and refuses the
    // old pair.
    EXPECT_FALSE(One(changed)[0].toBool());
    QSignalSpy updated(main.get(), &MainViewSignals::updateDeviceInfoFinish);
    // Logs in as NewUser9 with an empty password and is refused. NewUser8 and NewPw#3 are not set
    // on the device, but they must stay out of the log too.
    emit main->sigUpdateDeviceInfo(kDeviceId, "NewUser8", "NewPw#3", std::string("NewUser9"));
    EXPECT_FALSE(One(updated)[0].toBool());

    const QStringList lines = log.Lines();
    // The loop below would pass on an empty log, so these two checks first make sure that logins
    // and a format did write lines.
    ASSERT_FALSE(lines.filter("Login msg:").isEmpty());
    ASSERT_FALSE(lines.filter("FormatSDCard").isEmpty());
    for (const QString& line : lines) {
        for (const char* secret : {"camUser7", "Secret#Pw1", "NewUser9", "NewPw#2", "NewUser8", "NewPw#3"})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

#include "DevSettingsTest.moc"
