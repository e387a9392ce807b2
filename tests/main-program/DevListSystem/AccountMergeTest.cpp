// The account slots against the fake account service, driven the way the main window
// drives them: its signals queued onto the worker thread.
#include "AccountService.h"
#include "DevListFixture.h"
#include "utility/Config.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>
#include <mutex>
#include <vector>

using YK::Protocol::Device::Info;
using Group = DevListSystem::Group;
using CloudDevice = Fakes::AccountService::Device;

namespace {

// Name the tests give group 0, the group new account devices are appended to.
const QString kAllDevices = QString::fromUtf8("所有设备");

// The main window's signals that reach the account slots.
class MainViewSignals : public QObject {
    Q_OBJECT

signals:
    void sigGetUserDevList(int userId, QString token);
    void sigUpdateUserDevList(int userId, QString token);
    // The signal is queued, so the slot's reference points at Qt's copy of the record, not at the
    // sender's object.
    void sigManualBindUserDev(int userId, QString token, YK::Protocol::Device::Info& devInfo);
    void sigUnbindDevice(int userId, QString token, int devId);
    void sigBindUserDev(int userId, QString token, QVariantList addList);
    void sigGetCloudStorageDevList(int userId, QString token);
};

// Reduces a list to the ids in each group, in order, so that membership can be compared apart from
// names and passwords. An empty group stays visible as an empty inner list: groups holding 1, 4
// and nothing give {{1, 4}, {}}.
QList<QList<int>> Ids(const QList<Group>& groups)
{
    QList<QList<int>> ids;
    for (const Group& group : groups) {
        ids.append(QList<int>());
        for (const Info& info : group.devList)
            ids.last().append(info.id);
    }
    return ids;
}

}  // namespace

// Each test starts with one user and a worker loaded for that user's id. A test emits a signal of
// main on its own thread, the slot runs later on the worker, and Drain or Order waits for it.
// Results may be read only after that wait, because the spies and the order list are filled on the
// worker thread.
class AccountMergeTest : public DevListFixture {
protected:
    void SetUp() override
    {
        DevListFixture::SetUp();
        Start();
    }

    // A fresh service, user and loaded worker, connected like the main window's.
    void Start()
    {
        // The old worker goes before its service is replaced, as MergeCases calls this again for
        // each case. Destroying the worker also drops its connections from main, so an emit
        // reaches just the new one.
        system.reset();
        service = std::make_unique<Fakes::AccountService>();
        service->ConfigureClient();
        user = service->AddUser("alice", "Secret#123");
        system = Loaded(false, user.id);
        const auto worker = system.get();
        // The default connection type is decided at the emit: main lives on the test thread and
        // the worker object on its own, so each call is queued and the slots run in the order of
        // the emits.
        QObject::connect(&main, &MainViewSignals::sigGetUserDevList, worker, &DevListSystem::GetUserDevList);
        QObject::connect(&main, &MainViewSignals::sigUpdateUserDevList, worker, &DevListSystem::UpdateUserDevList);
        QObject::connect(&main, &MainViewSignals::sigManualBindUserDev, worker, &DevListSystem::ManualBindUserDev);
        QObject::connect(&main, &MainViewSignals::sigUnbindDevice, worker, &DevListSystem::UnBindUserDev);
        QObject::connect(&main, &MainViewSignals::sigBindUserDev, worker, &DevListSystem::BindUserDev);
        QObject::connect(&main, &MainViewSignals::sigGetCloudStorageDevList, worker, &DevListSystem::GetCloudStorageDevList);
        // Order of the account signals as the worker emits them.
        const auto record = [this](const char* name) {
            // Keeps the bare pointer to the name, which is valid because the callers pass string
            // literals.
            return [this, name] {
                std::lock_guard<std::mutex> lock(orderMutex);
                order.push_back(name);
            };
        };
        // Direct, so the entry is made inside the emit itself and the list shows the true order of
        // emission. The four end signals share the word "finish"; tests that need their arguments
        // add a spy.
        QObject::connect(worker, &DevListSystem::sigTokenInvalid, worker, record("token"), Qt::DirectConnection);
        QObject::connect(worker, &DevListSystem::sigGetUserDevListFinsih, worker, record("finish"), Qt::DirectConnection);
        QObject::connect(worker, &DevListSystem::sigUnbindUserDevFinsih, worker, record("finish"), Qt::DirectConnection);
        QObject::connect(worker, &DevListSystem::sigGetCloudStorageDevList, worker, record("finish"), Qt::DirectConnection);
        QObject::connect(worker, &DevListSystem::sigUpdateUserDevLIstFinihs, worker, record("finish"), Qt::DirectConnection);
        // The list outlives the worker, so entries from an earlier Start would otherwise count for
        // the next case.
        std::lock_guard<std::mutex> lock(orderMutex);
        order.clear();
    }

    void TearDown() override
    {
        // The worker is destroyed first, so that its requests are over before the failures are
        // counted and the service goes away.
        system.reset();
        EXPECT_EQ(service->SignatureFailures(), 0);
        service.reset();
        DevListFixture::TearDown();
    }

    // The list as the page hands it over, saved.
    void SetLocal(const QList<Group>& groups)
    {
        // Waits for the save, so a test can read the store right afterwards and spies made later
        // do not see this change.
        system->setDevList(groups);
        Drain(*system);
    }

    // Counts the requests of one kind since the service was created or ClearRequests was last
    // called; the comparison adds 1 for a match and 0 otherwise.
    int Requests(const std::string& suffix) const
    {
        int count = 0;
        for (const auto& request : service->Requests())
            count += request.suffix == suffix;
        return count;
    }

    // Drains before it copies the list, so the slots queued so far have finished. Tests also rely
    // on this as their wait before they look at spies or at the service.
    std::vector<std::string> Order()
    {
        Drain(*system);
        std::lock_guard<std::mutex> lock(orderMutex);
        return order;
    }

    // Gives the same string after RevokeToken, which is how the tests send a token that the
    // service refuses.
    QString Token() const { return QString::fromStdString(user.token); }

    // Declared before system, so that system is destroyed first even without TearDown.
    std::unique_ptr<Fakes::AccountService> service;
    Fakes::AccountService::User user;
    std::unique_ptr<DevListSystem> system;
    MainViewSignals main;

    std::mutex orderMutex;  // guards order
    std::vector<std::string> order;
};

// One row of MergeCases: the local groups, the account's devices or a forced failure, then the
// expected ids, signal and end arguments.
struct MergeCase {
    const char* what;
    QList<Group> local;
    std::vector<CloudDevice> cloud;
    std::string reply;  // a raw device list reply instead of the service's own
    bool revoked = false;
    QList<QList<int>> expected;
    // Changed expects devListChanged once, InfoOnly expects sigUpdateDevListInfo once, and Nothing
    // expects neither.
    enum { Changed, InfoOnly, Nothing } outcome;
    bool succeeded;
    // Second argument of the end signal. It is 401 for a refused token but 0 for a reply without a
    // device array, so a code of 0 alone does not mean success.
    int code;
};

// Runs the whole path of fetching the account's list: the account decides which devices exist, the
// local list decides their groups. A failed fetch must leave list and store as they were, since
// taking it for an empty account would delete every device.
TEST_F(AccountMergeTest, MergeCases)
{
    const auto dev = [](int id, const std::string& user = "admin", const std::string& password = "pw") {
        return Device(id, "10.0.0." + std::to_string(id), user, password, "nick" + std::to_string(id));
    };
    // In the first row the account has 1, 2, 3 and the local list just 1, so 2 and 3 join group 0
    // and g keeps 1. In the second the account has 1 and 4, so 2 and 3 leave both groups and g
    // stays as an empty group. The fourth has equal ids on both sides and differs in credentials
    // alone, which must not count as a change of the list.
    const MergeCase cases[] = {
        {"new cloud devices are appended to group 0",
         {MakeGroup(kAllDevices, true, {dev(1)}), MakeGroup("g", false, {dev(1)})},
         {{1, "admin", "pw", "", 0}, {2, "root", "p2", "", 0}, {3, "", "", "", 0}},
         {}, false, {{1, 2, 3}, {1}}, MergeCase::Changed, true, 0},
        {"devices missing from the account leave every group",
         {MakeGroup(kAllDevices, true, {dev(1), dev(2), dev(3), dev(4)}), MakeGroup("g", true, {dev(2), dev(3)})},
         {{1, "admin", "pw", "", 0}, {4, "admin", "pw", "", 0}},
         {}, false, {{1, 4}, {}}, MergeCase::Changed, true, 0},
        {"an empty account empties every group, the groups stay",
         {MakeGroup(kAllDevices, true, {dev(1), dev(2)}), MakeGroup("g", true, {dev(2)})},
         {},
         {}, false, {{}, {}}, MergeCase::Changed, true, 0},
        {"same devices with new credentials only refresh the display",
         {MakeGroup(kAllDevices, true, {dev(1), dev(2)})},
         {{1, "", "", "", 0}, {2, "root", "cloudpw", "", 0}},
         {}, false, {{1, 2}}, MergeCase::InfoOnly, true, 0},
        {"a reply without a device array keeps every device",
         {MakeGroup(kAllDevices, true, {dev(1), dev(2)})},
         {},
         R"({"result": 0, "error_code": 0})", false, {{1, 2}}, MergeCase::Nothing, false, 0},
        {"a refused token is reported before the finish",
         {MakeGroup(kAllDevices, true, {dev(1)})},
         {},
         {}, true, {{1}}, MergeCase::Nothing, false, 401},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each row, so devices, queued replies and a revoked token do not carry
        // over.
        Start();
        SetLocal(c.local);
        for (const CloudDevice& device : c.cloud)
            service->AddDevice(user.id, device);
        if (!c.reply.empty())
            service->QueueReply("device/list", c.reply);
        if (c.revoked)
            service->RevokeToken(user.token);
        // Taken after SetLocal has saved and before the request, so a later difference can come
        // just from the merge.
        const QVariant storedBefore = Stored(user.id, "devlist");
        // The spies are made after SetLocal, so signals caused by preparing the list are not
        // counted.
        QSignalSpy changed(system.get(), &DevListSystem::devListChanged);
        QSignalSpy info(system.get(), &DevListSystem::sigUpdateDevListInfo);
        QSignalSpy finished(system.get(), &DevListSystem::sigGetUserDevListFinsih);

        emit main.sigGetUserDevList(user.id, Token());

        const std::vector<std::string> expectedOrder =
            c.revoked ? std::vector<std::string>{"token", "finish"} : std::vector<std::string>{"finish"};
        // Order drains the worker; the spies below are complete only from here on.
        EXPECT_EQ(Order(), expectedOrder);
        // Stops the test here if the signal is missing, because the next lines index into the spy.
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished[0][0].toBool(), c.succeeded);
        EXPECT_EQ(finished[0][1].toInt(), c.code);
        EXPECT_EQ(changed.count(), c.outcome == MergeCase::Changed ? 1 : 0);
        EXPECT_EQ(info.count(), c.outcome == MergeCase::InfoOnly ? 1 : 0);

        if (c.outcome == MergeCase::InfoOnly) {
            const auto shown = qvariant_cast<QList<Group>>(info[0][0]);
            EXPECT_EQ(Ids(shown), c.expected);
            EXPECT_EQ(Ids(system->devList()), c.expected);
            // The display copy carries the account's user names, a password only where the
            // account has one; the list itself and the store stay as they were.
            EXPECT_EQ(shown[0].devList[0].userName, "");
            // The account's empty password leaves the local pw in place, whereas its empty user
            // name replaced admin on the line above.
            EXPECT_EQ(shown[0].devList[0].password, "pw");
            EXPECT_EQ(shown[0].devList[1].userName, "root");
            EXPECT_EQ(shown[0].devList[1].password, "cloudpw");
            // Device 2 is shown as root but still held as admin, so the refresh works on a copy.
            EXPECT_EQ(system->devList()[0].devList[1].userName, "admin");
            EXPECT_EQ(Stored(user.id, "devlist"), storedBefore);
        } else {
            EXPECT_EQ(Ids(system->devList()), c.expected);
            // What the worker holds is what the store holds.
            EXPECT_EQ(Ids(Loaded(false, user.id)->devList()), c.expected);
        }
        // Compares the complete stored value, which would also reveal changed credentials that the
        // ids do not show.
        if (c.outcome == MergeCase::Nothing) {
            EXPECT_EQ(Stored(user.id, "devlist"), storedBefore);
        }
    }
}

// A device that is new to the local list has no local credentials to keep, so the account's must
// be taken over and saved, unlike the display refresh for known devices.
TEST_F(AccountMergeTest, AppendedCloudDeviceKeepsItsCredentials)
{
    SetLocal({MakeGroup(kAllDevices, true, {Device(1, "", "admin", "pw")})});
    service->AddDevice(user.id, {1, "admin", "pw", "", 0});
    service->AddDevice(user.id, {2, "root", "p@ss", "", 0});

    emit main.sigGetUserDevList(user.id, Token());
    Drain(*system);

    // Reads through a second system, so the values come from the store and not from the memory of
    // the first.
    const QList<Info> devices = Loaded(false, user.id)->devList()[0].devList;
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[1].userName, "root");
    EXPECT_EQ(devices[1].password, "p@ss");
}

// The opposite direction to the merge: devices 2 and 3 are missing from the account and get bound
// there, while the local list stays unchanged. Device 3 stands in two groups but must be bound
// once, hence three devices in the account and not four.
TEST_F(AccountMergeTest, UpdateBindsTheLocalDevicesTheAccountLacks)
{
    SetLocal({MakeGroup(kAllDevices, true, {Device(1, "", "admin", "a"), Device(2, "", "root", "b", "Hall"),
                                            Device(3, "", "admin", "c")}),
              MakeGroup("g", true, {Device(3, "", "admin", "c")})});
    service->AddDevice(user.id, {1, "admin", "a", "", 0});
    QSignalSpy finished(system.get(), &DevListSystem::sigUpdateUserDevLIstFinihs);
    QSignalSpy changed(system.get(), &DevListSystem::devListChanged);
    const QList<Group> before = system->devList();

    emit main.sigUpdateUserDevList(user.id, Token());
    Drain(*system);

    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(system->devList(), before);
    const auto devices = service->Devices(user.id);
    ASSERT_EQ(devices.size(), 3u);
    // The indexes expect the new bindings behind device 1 and in the order of the local list.
    EXPECT_EQ(devices[1].id, 2);
    EXPECT_EQ(devices[1].account, "root");
    EXPECT_EQ(devices[1].password, "b");
    EXPECT_EQ(devices[1].nickname, "Hall");
    EXPECT_EQ(devices[2].id, 3);

    // Now the account knows every device: no binding at all.
    service->ClearRequests();
    emit main.sigUpdateUserDevList(user.id, Token());
    Drain(*system);
    // The spy still counts from the start of the test, while the requests start from zero after
    // ClearRequests.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(Requests("device/bind"), 0);
    EXPECT_EQ(Requests("device/list"), 1);
}

// Covers two failures, a reply without a device array and a refused token. Both end in a plain
// finish; the token signal that sigGetUserDevList would cause does not appear here.
TEST_F(AccountMergeTest, UpdateReportsOnlyItsEndEvenForARefusedToken)
{
    SetLocal({MakeGroup(kAllDevices, true, {Device(1)})});
    service->QueueReply("device/list", R"({"result": 0, "error_code": 0})");
    emit main.sigUpdateUserDevList(user.id, Token());
    // The first update must be over before the token is revoked, or it could meet the revoked
    // token as well and the first failure would go untested.
    Drain(*system);
    service->RevokeToken(user.token);
    emit main.sigUpdateUserDevList(user.id, Token());

    EXPECT_EQ(Order(), (std::vector<std::string>{"finish", "finish"}));
    EXPECT_EQ(Requests("device/bind"), 0);  // no list to compare with, nothing bound
}

// Binds one device from a full record and one from a search result, which carries just id, ip and
// port.
TEST_F(AccountMergeTest, ManualAndSearchBindings)
{
    Info added = Device(301, "192.168.1.30", "admin", "pw301", "Porch");
    emit main.sigManualBindUserDev(user.id, Token(), added);
    emit main.sigBindUserDev(user.id, Token(),
                             {QVariantMap{{"id", 302}, {"ip", "192.168.1.31"}, {"port", 5800}}});
    // This call also waits for both bindings, so the account can be read below.
    EXPECT_TRUE(Order().empty());  // no signal reports a binding
    const auto devices = service->Devices(user.id);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, 301);
    EXPECT_EQ(devices[0].password, "pw301");
    EXPECT_EQ(devices[0].nickname, "Porch");
    EXPECT_EQ(devices[1].id, 302);

    // With a refused token each binding reports "token" once and no finish follows.
    service->RevokeToken(user.token);
    emit main.sigManualBindUserDev(user.id, Token(), added);
    emit main.sigBindUserDev(user.id, Token(), {QVariantMap{{"id", 303}, {"ip", "x"}, {"port", 1}}});
    EXPECT_EQ(Order(), (std::vector<std::string>{"token", "token"}));
}

// Covers an owned device, a device the account does not have and a refused token. The end signal
// comes each time with the device id, so the receiver can tell which request it belongs to.
TEST_F(AccountMergeTest, Unbind)
{
    service->AddDevice(user.id, {401, "admin", "pw", "", 0});
    QSignalSpy finished(system.get(), &DevListSystem::sigUnbindUserDevFinsih);

    emit main.sigUnbindDevice(user.id, Token(), 401);
    emit main.sigUnbindDevice(user.id, Token(), 402);  // not the account's: refused with another code
    // Without this wait the revocation could overtake the request for 402, which would then add a
    // "token" entry of its own.
    Drain(*system);
    service->RevokeToken(user.token);
    emit main.sigUnbindDevice(user.id, Token(), 403);

    EXPECT_EQ(Order(), (std::vector<std::string>{"finish", "finish", "token", "finish"}));
    ASSERT_EQ(finished.count(), 3);
    EXPECT_EQ(finished[0], (QVariantList{true, 401}));
    EXPECT_EQ(finished[1], (QVariantList{false, 402}));
    EXPECT_EQ(finished[2], (QVariantList{false, 403}));
    // 401 was the account's single device and its unbinding succeeded.
    EXPECT_TRUE(service->Devices(user.id).empty());
}

// A device is listed when its service id is above zero: 501 with 0 and 503 with -5 drop out, 504
// with 1 stays. 502 has an id that does not fit into 32 bits and must stay too.
TEST_F(AccountMergeTest, CloudStorageListKeepsDevicesWithAService)
{
    service->AddDevice(user.id, {501, "admin", "pw", "", 0});
    service->AddDevice(user.id, {502, "admin", "pw", "", 9000000000LL});
    service->AddDevice(user.id, {503, "admin", "pw", "", -5});
    service->AddDevice(user.id, {504, "admin", "pw", "", 1});
    QSignalSpy listed(system.get(), &DevListSystem::sigGetCloudStorageDevList);

    emit main.sigGetCloudStorageDevList(user.id, Token());
    Drain(*system);
    // Changed between two drained requests, so the first is answered with a valid token and the
    // second is refused.
    service->RevokeToken(user.token);
    emit main.sigGetCloudStorageDevList(user.id, Token());

    EXPECT_EQ(Order(), (std::vector<std::string>{"finish", "token", "finish"}));
    ASSERT_EQ(listed.count(), 2);
    const auto withService = qvariant_cast<YK::Protocol::Device::List>(listed[0][0]);
    ASSERT_EQ(withService.size(), 2u);
    EXPECT_EQ(withService.front().id, 502);
    EXPECT_EQ(withService.back().id, 504);
    EXPECT_TRUE(listed[0][1].toBool());
    // A failed request still delivers its end signal, with an empty list, false and the error.
    EXPECT_TRUE(qvariant_cast<YK::Protocol::Device::List>(listed[1][0]).empty());
    EXPECT_FALSE(listed[1][1].toBool());
    EXPECT_EQ(qvariant_cast<JWError::Code>(listed[1][2]), JWError::TokenInvalid);
}

// The records cross to the GUI thread in queued signals: every type must be registered.
TEST_F(AccountMergeTest, ResultsReachTheGuiThreadQueued)
{
    SetLocal({MakeGroup(kAllDevices, true, {Device(1, "", "admin", "pw")})});
    service->AddDevice(user.id, {1, "root", "", "", 7});
    // Lives on the test thread and serves as the receiver, which makes the delivery queued. Its
    // destruction at the end of the test also drops the connections whose handlers refer to the
    // locals.
    QObject page;
    QList<Group> shown;
    YK::Protocol::Device::List storage;
    // Starts with a value other than the expected Success, so a handler that does not run is
    // noticed.
    JWError::Code error = JWError::NoReply;
    QObject::connect(system.get(), &DevListSystem::sigUpdateDevListInfo, &page, [&](QList<Group>& list) { shown = list; });
    QObject::connect(system.get(), &DevListSystem::sigGetCloudStorageDevList, &page,
            [&](YK::Protocol::Device::List& list, bool, JWError::Code code) {
                storage = list;
                error = code;
            });

    emit main.sigGetUserDevList(user.id, Token());
    emit main.sigGetCloudStorageDevList(user.id, Token());
    // After this both results are posted to the test thread, but no handler has run yet.
    Drain(*system);
    // Delivers the posted calls, since no event loop runs in the test.
    QCoreApplication::sendPostedEvents();

    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].devList[0].userName, "root");
    ASSERT_EQ(storage.size(), 1u);
    EXPECT_EQ(storage.front().serviceId, 7);
    EXPECT_EQ(error, JWError::Success);
}

#include "AccountMergeTest.moc"
