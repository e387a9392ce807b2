// The device list in the settings store: groups, passwords, nicknames, the import of the
// earlier version's list and the lock shared by the GUI thread and the worker.
#include "DevListFixture.h"
#include "appcommon/StoreSettings.h"
#include "NicknameMap.h"

#include <QDir>
#include <QFile>
#include <mutex>
#include <QSignalSpy>
#include <QTemporaryFile>

#include <memory>

using YK::Protocol::Device::Info;
using Group = DevListSystem::Group;

namespace {

const QString kAllDevices = QString::fromUtf8("所有设备");

// Shape of one stored group. Its position in the stored list is the number that device entries
// refer to.
QVariantMap GroupEntry(const QString& name, bool expand)
{
    return {{"name", name}, {"expand", expand}};
}

// Shape of one stored device without credentials; group is an index into the stored groups. A
// device in several groups takes one entry for each.
QVariantMap DeviceEntry(int group, int id, const QString& ip = {})
{
    return {{"group", group}, {"id", id}, {"ip", ip}, {"nickname", QString()}};
}

}  // namespace

using DevListStoreTest = DevListFixture;

// An empty store must end up with a complete set of keys, not just with a default list in memory.
TEST_F(DevListStoreTest, FirstStartWritesTheDefaultGroup)
{
    auto system = Loaded(true, 0);

    EXPECT_EQ(system->devList(), QList<Group>{MakeGroup(kAllDevices, true, {})});
    EXPECT_EQ(Stored(0, "getdata").toInt(), 1);
    // Asked separately because a missing key would read as an empty list too.
    EXPECT_TRUE(IsStored(0, "nicknameId"));
    EXPECT_TRUE(Stored(0, "nicknameId").toList().isEmpty());
    EXPECT_TRUE(IsStored(0, "nickname"));
    EXPECT_TRUE(Stored(0, "nickname").toList().isEmpty());
    EXPECT_EQ(Stored(0, "group").toList(), QVariantList{GroupEntry(kAllDevices, true)});
    EXPECT_TRUE(IsStored(0, "devlist"));
    EXPECT_TRUE(Stored(0, "devlist").toList().isEmpty());
}

// The devices cover a full record, one without credentials and one with an empty address and a
// non-ASCII nickname. The groups differ in their expand flag and share devices.
TEST_F(DevListStoreTest, GroupsRoundTripThroughSaveAndLoad)
{
    const Info a = Device(1001, "192.168.1.10", "admin", "pw1", "Hall");
    const Info b = Device(1002, "192.168.1.11");
    const Info c = Device(1003, "", "user", "", "门口");
    const QList<Group> groups{MakeGroup(kAllDevices, true, {a, b, c}), MakeGroup("Upstairs", false, {b}),
                              MakeGroup(QString::fromUtf8("车库"), true, {a, c})};
    {
        // The inner scope ends this system before the store is read, so the final comparison
        // depends on stored data alone.
        auto system = Loaded(false, 7);
        system->setDevList(groups);
        Drain(*system);
    }

    // One entry per group a device stands in.
    QList<int> groupsOfA;
    // Device a stands in the first and third group, so its entries must carry 0 and 2.
    for (const QVariant& entry : Stored(7, "devlist").toList()) {
        if (entry.toMap().value("id").toInt() == a.id)
            groupsOfA.append(entry.toMap().value("group").toInt());
    }
    EXPECT_EQ(groupsOfA, (QList<int>{0, 2}));

    EXPECT_EQ(Loaded(false, 7)->devList(), groups);
}

// A name that the page has decorated, here with a count, must not reach the store. The list in
// memory takes the fixed name as well.
TEST_F(DevListStoreTest, SaveNamesGroupZeroAllDevices)
{
    auto system = Loaded(true, 0);
    system->setDevList({MakeGroup("All Devices (2/3)", true, {Device(5)})});
    Drain(*system);

    EXPECT_EQ(Stored(0, "group").toList(), QVariantList{GroupEntry(kAllDevices, true)});
    EXPECT_EQ(system->devList()[0].name, kAllDevices);
}

// One user and password pair with the IV expected for it. The IV is 16 bytes built from the UTF-8
// user name and the filler: up to 15 bytes of name are used whole and filled up, from 16 on just
// the first 8 are used.
struct PasswordCase {
    std::string user;
    std::string password;
    std::string iv;  // the IV the store must have used
};

// Decrypts the stored value with openssl as well as through the load. A round trip alone would
// also pass if saving and loading changed the format together, and lists stored earlier would then
// become unreadable.
TEST_F(DevListStoreTest, PasswordsRoundTripAndDecryptWithOpenssl)
{
    const std::string filler = StoreSettings::kIvFiller;
    // The name abc takes 13 filler bytes; the names of 16 and 20 bytes take 8 each. The three
    // Chinese characters are 9 bytes in UTF-8 and take 7, so counting characters instead of bytes
    // would give a different IV.
    const PasswordCase cases[] = {
        {"abc", "secret", "abc" + filler.substr(0, 13)},
        {"abcdefghijklmnopqrst", "a much longer password of 40 characters!", "abcdefgh" + filler.substr(0, 8)},
        {"abcdefghijklmnop", "0123456789abcdef", "abcdefgh" + filler.substr(0, 8)},
        {"abcdefghijklmno", "x", "abcdefghijklmno" + filler.substr(0, 1)},
        {"管理员", "密码", "管理员" + filler.substr(0, 7)},
        {"", "no user name", filler},  // kept: the load reads it back as well
    };
    QList<Info> devices;
    for (const PasswordCase& c : cases)
        devices.append(Device(100 + devices.size(), "", c.user, c.password));
    {
        auto system = Loaded(true, 0);
        system->setDevList({MakeGroup(kAllDevices, true, devices)});
        Drain(*system);
    }

    const QVariantList entries = Stored(0, "devlist").toList();
    ASSERT_EQ(entries.size(), static_cast<int>(std::size(cases)));
    // AES-128 uses a 16-byte key, and openssl expects it as 32 hex digits.
    const QByteArray key = QByteArray(StoreSettings::kPasswordKey).left(16).toHex();
    for (int i = 0; i < entries.size(); ++i) {
        const PasswordCase& c = cases[i];
        SCOPED_TRACE(c.user);
        const QVariantMap entry = entries[i].toMap();
        // An empty user name is stored by leaving the key out.
        EXPECT_EQ(entry.contains("username"), !c.user.empty());
        const QByteArray hex = entry.value("password").toByteArray();
        EXPECT_EQ(hex, hex.toLower());
        EXPECT_EQ(QByteArray::fromHex(hex).size() % 16, 0);

        QTemporaryFile cipher;
        ASSERT_TRUE(cipher.open());
        cipher.write(QByteArray::fromHex(hex));
        // Closing writes the data out for openssl; the file itself stays until the object is
        // destroyed.
        cipher.close();
        // With -nopad openssl returns the fill bytes too instead of checking them as its own
        // padding.
        QByteArray plain = Run("openssl", {"enc", "-d", "-aes-128-cbc", "-nopad", "-K", key, "-iv",
                                           QByteArray::fromStdString(c.iv).toHex(), "-in", cipher.fileName()});
        EXPECT_EQ(plain.size(), QByteArray::fromHex(hex).size());
        // The password ends at the first zero byte, so what follows it in the last block is left
        // out of the comparison.
        EXPECT_EQ(plain.left(plain.indexOf('\0')).toStdString(), c.password);
    }

    EXPECT_EQ(Loaded(true, 0)->devList()[0].devList, devices);
}

// The three values fail in different ways: 40 digits are 20 bytes and no whole number of blocks,
// the second has a valid length but starts with characters that are not hex, and the third has an
// odd number of digits. The devices must still load, with an empty password.
TEST_F(DevListStoreTest, DamagedStoredPasswordsReadEmpty)
{
    // The value a first start leaves behind, so the load meets a store that is already in use.
    Store(0, "getdata", 1);
    Store(0, "group", QVariantList{GroupEntry("g", true)});
    QVariantList entries;
    for (const QByteArray& hex : {QByteArray(40, 'a'), QByteArray("zz") + QByteArray(30, '0'), QByteArray("abc")}) {
        QVariantMap entry = DeviceEntry(0, 1 + entries.size());
        entry.insert("username", "admin");
        entry.insert("password", hex);
        entries.append(entry);
    }
    Store(0, "devlist", entries);

    const QList<Info> devices = Loaded(true, 0)->devList()[0].devList;
    ASSERT_EQ(devices.size(), 3);
    for (const Info& info : devices)
        EXPECT_EQ(info.password, "") << info.id;
}

// An entry in the table decides even when it is empty: device 3 is stored with an empty nickname
// and not with "own 3". Device 2 has no entry and keeps its own.
TEST_F(DevListStoreTest, NicknameTableWinsOverTheRecord)
{
    auto system = Loaded(true, 0);
    {
        // The worker may use the table at the same time, so it is changed under the shared lock.
        std::lock_guard<std::mutex> lock(g_devListLock);
        g_nicknameMap.insert(1, "From table");
        g_nicknameMap.insert(3, "");
    }
    system->setDevList({MakeGroup(kAllDevices, true,
                                  {Device(1, "", "", "", "own 1"), Device(2, "", "", "", "own 2"),
                                   Device(3, "", "", "", "own 3")})});
    Drain(*system);

    QStringList nicknames;
    for (const QVariant& entry : Stored(0, "devlist").toList())
        nicknames.append(entry.toMap().value("nickname").toString());
    EXPECT_EQ(nicknames, (QStringList{"From table", "own 2", ""}));
}

// There are two groups, so 5, 9 and -1 point at none. Devices 2 and 3 would be lost if their
// entries were dropped, and using the number unchecked would read outside the list.
TEST_F(DevListStoreTest, StoredDeviceOfAMissingGroupJoinsGroupZero)
{
    Store(0, "getdata", 1);
    Store(0, "group", QVariantList{GroupEntry("all", true), GroupEntry("one", false)});
    Store(0, "devlist", QVariantList{DeviceEntry(0, 1), DeviceEntry(1, 1), DeviceEntry(5, 2), DeviceEntry(-1, 3),
                                     DeviceEntry(9, 1)});

    const QList<Group> groups = Loaded(true, 0)->devList();
    ASSERT_EQ(groups.size(), 2);
    QList<int> all;
    for (const Info& info : groups[0].devList)
        all.append(info.id);
    EXPECT_EQ(all, (QList<int>{1, 2, 3}));  // device 1 already stood there and is not repeated
    ASSERT_EQ(groups[1].devList.size(), 1);
    EXPECT_EQ(groups[1].devList[0].id, 1);
}

// Groups and devices are useful only together. Groups without a device list are discarded, while
// devices without any group are kept and move into the default group.
TEST_F(DevListStoreTest, IncompleteStoredListsGiveTheDefaultGroup)
{
    struct Case {
        const char* what;
        QVariant group;  // invalid: key missing
        QVariant devlist;
        QList<int> devices;
    } cases[] = {
        {"group without devlist", QVariantList{GroupEntry("a", false), GroupEntry("b", true)}, {}, {}},
        {"empty group list", QVariantList{}, QVariantList{DeviceEntry(0, 11), DeviceEntry(0, 12)}, {11, 12}},
    };
    int userId = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own user id, so the keys one case stores cannot fill in those another
        // leaves out.
        ++userId;
        Store(userId, "getdata", 1);
        if (c.group.isValid())
            Store(userId, "group", c.group);
        if (c.devlist.isValid())
            Store(userId, "devlist", c.devlist);

        const QList<Group> groups = Loaded(false, userId)->devList();
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0].name, kAllDevices);
        EXPECT_TRUE(groups[0].expand);
        QList<int> ids;
        for (const Info& info : groups[0].devList)
            ids.append(info.id);
        EXPECT_EQ(ids, c.devices);
        EXPECT_EQ(Stored(userId, "group").toList().size(), 1);  // the stored groups were overwritten
    }
}

// A save must not be skipped because the list looks unchanged: the nicknames written with it come
// from a separate table that may have changed.
TEST_F(DevListStoreTest, SettingAnEqualListStillSaves)
{
    auto system = Loaded(true, 0);
    const QList<Group> groups{MakeGroup(kAllDevices, true, {Device(1)})};
    system->setDevList(groups);
    Drain(*system);
    // Empties the stored list behind the system's back, so the device can reappear just through a
    // new save.
    Store(0, "devlist", QVariantList{});

    system->setDevList(system->devList());
    Drain(*system);
    EXPECT_EQ(Stored(0, "devlist").toList().size(), 1);
}

// Device 2 has different addresses in its two groups, and the one from group 0 is returned. An
// unknown id gives an empty string.
TEST_F(DevListStoreTest, FindDevIp)
{
    auto system = Loaded(true, 0);
    system->setDevList({MakeGroup(kAllDevices, true, {Device(1, "10.0.0.1"), Device(2, "10.0.0.2")}),
                        MakeGroup("g", true, {Device(2, "10.9.9.9")})});
    EXPECT_EQ(system->FindDevIp(2), "10.0.0.2");
    EXPECT_EQ(system->FindDevIp(3), "");
}

// One system is loaded for user 1 and then for user 2. From then on its saves must go to user 2; a
// save under the old id would overwrite the first user's list.
TEST_F(DevListStoreTest, SecondLoadForAnotherUserLeavesTheFirstUntouched)
{
    auto system = Loaded(false, 1);
    system->setDevList({MakeGroup(kAllDevices, true, {Device(1)})});
    Drain(*system);
    const QVariant firstList = Stored(1, "devlist");

    Store(2, "getdata", 1);
    Store(2, "group", QVariantList{GroupEntry("x", true)});
    Store(2, "devlist", QVariantList{DeviceEntry(0, 22)});
    system->LoadDevList(false, 2);
    Drain(*system);
    ASSERT_EQ(system->devList()[0].devList.size(), 1);
    EXPECT_EQ(system->devList()[0].devList[0].id, 22);

    system->setDevList({MakeGroup(kAllDevices, true, {Device(23)})});
    Drain(*system);
    EXPECT_EQ(Stored(1, "devlist"), firstList);
    EXPECT_EQ(Stored(2, "devlist").toList().size(), 1);
}

TEST_F(DevListStoreTest, ListHandedOverJustBeforeDestructionIsStored)
{
    {
        auto system = Loaded(true, 0);
        // Holds the worker for 100 ms, so the save is still waiting in the queue when the scope
        // ends. A Drain here would defeat the test, as the destructor itself has to let the save
        // run.
        WorkerHandOver::Post(system.get(), [] { QThread::msleep(100); });  // keep the worker busy
        system->setDevList({MakeGroup(kAllDevices, true, {Device(77)})});
    }
    ASSERT_EQ(Stored(0, "devlist").toList().size(), 1);
    EXPECT_EQ(Stored(0, "devlist").toList()[0].toMap().value("id").toInt(), 77);
}

// A repeated id within one group rejects the whole list and leaves the old one in place, whereas
// the same device in two groups is normal.
TEST_F(DevListStoreTest, SetGroupsRefusesOneDeviceTwiceInAGroup)
{
    auto system = Loaded(true, 0);
    const QList<Group> before = system->devList();
    QSignalSpy changed(system.get(), &DevListSystem::devListChanged);

    // Starts as true, so the false below must come from the call.
    bool taken = true;
    // SetGroups runs on the worker thread. The lambda may write to a local because RunOnWorker
    // waits for it.
    RunOnWorker(*system,
                [&] { taken = system->SetGroups({MakeGroup(kAllDevices, true, {Device(1), Device(2), Device(1)})}); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(system->devList(), before);

    const QList<Group> merged{MakeGroup(kAllDevices, true, {Device(1), Device(2)}), MakeGroup("g", true, {Device(1)})};
    RunOnWorker(*system, [&] { taken = system->SetGroups(merged); });
    EXPECT_TRUE(taken);
    EXPECT_EQ(system->devList(), merged);
    // One signal for two calls: the refused list did not announce a change.
    EXPECT_EQ(changed.count(), 1);
}

// GUI-thread edits of the list and of the nickname table race the worker's saves; the
// ThreadSanitizer build of this test shows any unguarded access.
TEST_F(DevListStoreTest, GuiEditsAndWorkerSavesDoNotOverlap)
{
    auto system = Loaded(true, 0);
    QList<Group> last;
    for (int round = 0; round < 200; ++round) {
        QList<Info> devices;
        // Between one and seven devices, so the size of the list keeps changing while the worker
        // saves it.
        for (int id = 1; id <= 1 + round % 7; ++id)
            devices.append(Device(id, "10.0.0." + std::to_string(round), "admin", "pw" + std::to_string(round)));
        last = {MakeGroup(kAllDevices, true, devices), MakeGroup("g", round % 2 == 0, {devices.first()})};
        system->setDevList(last);
        {
            std::lock_guard<std::mutex> lock(g_devListLock);
            g_nicknameMap.insert(1, QString("nick %1").arg(round));
        }
        // Emits on the worker now and then, so that whatever is connected to the signal runs
        // between the saves. The lambda refers to the local pointer, which stays valid because the
        // Drain below comes first.
        if (round % 3 == 0)
            WorkerHandOver::Post(system.get(), [&system] { emit system->devListChanged(); });
        (void)system->FindDevIp(1);
    }
    Drain(*system);

    const QList<Group> stored = Loaded(true, 0)->devList();
    ASSERT_EQ(stored.size(), 2);
    // The last round must win. 199 % 7 is 3, so four devices are expected, with the password and
    // nickname of round 199.
    EXPECT_EQ(stored[0].devList.size(), last[0].devList.size());
    EXPECT_EQ(stored[0].devList[0].nickname, "nick 199");
    EXPECT_EQ(stored[0].devList[0].password, "pw199");
}
