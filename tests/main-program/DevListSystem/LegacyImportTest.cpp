// The one-time import of the earlier version's device list file. The fixture is encoded
// to GBK by iconv and scrambled here, byte by byte, from the file format alone.
#include "DevListFixture.h"
#include "DevListSettings.h"

#include <QDir>
#include <QFile>

#include <memory>

using YK::Protocol::Device::Info;
using Group = DevListSystem::Group;

namespace {

// XORs each byte with the repeating key and then with the repeating table: byte i meets key[i %
// key.size()] and table[i % table.size()]. XOR undoes itself, so the same steps also turn
// scrambled data back. The length does not change, and empty data stays empty.
QByteArray Scramble(QByteArray data)
{
    const QByteArray key = QByteArray::fromHex(DevListSettings::kLegacyXorKey);
    const QByteArray table = QByteArray::fromHex(DevListSettings::kLegacyXorTable);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(data[i] ^ key[i % key.size()]);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(data[i] ^ table[i % table.size()]);
    return data;
}

// The entries are out of order on purpose: group 1 stands before group 0 and device 2 before
// device 1, so the import must order them by the numbers in the keys. Device 0/0 is missing, which
// must not end the group early, and 1/1 has no id and must be skipped.
const char* const kEarlierList =
    "group/1/name=楼下\r\n"
    "group/1/expand=0\r\n"
    "group/0/name=旧分组\r\n"
    "group/0/expand=1\r\n"
    "device/0/2/id=2002\r\n"
    "device/0/2/port=5800\r\n"
    "device/0/2/ip=192.168.0.12\r\n"
    "device/0/2/gateway=192.168.0.1\r\n"
    "device/0/2/mac=00:11:22:33:44:55\r\n"
    "device/0/2/username=admin\r\n"
    "device/0/2/nickname=后门\r\n"
    "device/0/1/id=2001\r\n"
    "device/0/1/ip=192.168.0.11\r\n"
    "device/1/0/id=2003\r\n"
    "device/1/0/nickname=楼梯\r\n"
    "device/1/1/ip=no id, not a device\r\n";

}  // namespace

class LegacyImportTest : public DevListFixture {
protected:
    // Puts the file where the import looks for it, named by the user id. The ASSERT lines leave
    // only this helper, not the test that calls it.
    void WriteEarlierFile(int userId, const QByteArray& marker, const QByteArray& utf8Text)
    {
        const QByteArray gbk = utf8Text.isEmpty() ? QByteArray() : Run("iconv", {"-f", "UTF-8", "-t", "GBK"}, utf8Text);
        // Text that is not empty but gives no GBK output means that iconv failed.
        ASSERT_EQ(gbk.isEmpty(), utf8Text.isEmpty());
        ASSERT_TRUE(QDir().mkpath(m_home + "/Documents/Vyr"));
        QFile file(m_home + "/Documents/Vyr/" + QString::number(userId));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The marker stays readable and only the text after it is scrambled. The file is closed
        // when the function returns, so the content is on disk before a test loads it.
        file.write(marker + Scramble(gbk));
    }

    static QList<int> Ids(const Group& group)
    {
        QList<int> ids;
        for (const Info& info : group.devList)
            ids.append(info.id);
        return ids;
    }
};

TEST_F(LegacyImportTest, EarlierListIsImportedOnce)
{
    WriteEarlierFile(5, DevListSettings::kLegacyMarker, kEarlierList);
    DevListSystem system;
    system.LoadDevList(false, 5);

    const QList<Group> groups = system.devList();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups[0].expand);
    // 2001 has index 1 and 2002 index 2, so they come out in this order although the file lists
    // 2002 first.
    EXPECT_EQ(Ids(groups[0]), (QList<int>{2001, 2002}));
    EXPECT_EQ(groups[1].name, QString::fromUtf8("楼下"));
    EXPECT_FALSE(groups[1].expand);
    EXPECT_EQ(Ids(groups[1]), QList<int>{2003});
    const Info& back = groups[0].devList[1];
    EXPECT_EQ(back.ip, "192.168.0.12");
    EXPECT_EQ(back.userName, "admin");
    EXPECT_EQ(back.nickname, "后门");
    // The file holds no password for this entry, and the import leaves the field empty.
    EXPECT_EQ(back.password, "");

    EXPECT_EQ(Stored(5, "getdata").toInt(), 1);
    // Two parallel lists, matched by position. 2001 has no nickname and therefore appears in
    // neither.
    EXPECT_EQ(Stored(5, "nicknameId").toList(), (QVariantList{2002, 2003}));
    EXPECT_EQ(Stored(5, "nickname").toStringList(), (QStringList{"后门", "楼梯"}));

    // The user edits the list; the file is still there but is not read again.
    system.setDevList({MakeGroup("x", true, {Device(9)})});
    // Lets the worker finish its pending work, so that the edited list is stored before it is
    // loaded again.
    Drain(system);
    system.LoadDevList(false, 5);
    ASSERT_EQ(system.devList().size(), 1);
    // A second import would have brought back 2001 to 2003 in place of 9.
    EXPECT_EQ(Ids(system.devList()[0]), QList<int>{9});
}

TEST_F(LegacyImportTest, ImportWritesEveryFieldOfItsEntries)
{
    WriteEarlierFile(0, DevListSettings::kLegacyMarker, kEarlierList);
    DevListSystem system;
    // Hold the worker so that the load's save cannot replace the imported entries yet.
    auto hold = std::make_shared<WorkerHandOver::Gate>();
    // The lambda holds its own share of the gate, so the gate exists for as long as the worker may
    // wait on it.
    WorkerHandOver::Post(&system, [hold] { hold->Wait(); });
    system.LoadDevList(true, 0);
    const QVariantList groups = Stored(0, "group").toList();
    const QVariantList entries = Stored(0, "devlist").toList();
    // Opened before the first ASSERT. A failed ASSERT returns at once, and the system would then
    // be destroyed with its worker still waiting at the gate.
    hold->Open();

    ASSERT_EQ(groups.size(), 2);
    // Group 0 gets the default name, not the one in the file, while group 1 keeps its own.
    EXPECT_EQ(groups[0].toMap().value("name").toString(), QString::fromUtf8("默认设备组"));
    EXPECT_EQ(groups[1].toMap().value("name").toString(), QString::fromUtf8("楼下"));
    ASSERT_EQ(entries.size(), 3);
    const QVariantMap first = entries[0].toMap();
    EXPECT_EQ(first.value("id").toInt(), 2001);
    EXPECT_EQ(first.value("group").toInt(), 0);
    // Entry 2001 has no user name in the file. A missing key would also read as an empty string,
    // so contains() is what shows that the field was written.
    EXPECT_TRUE(first.contains("username"));
    EXPECT_EQ(first.value("username").toString(), "");
    EXPECT_TRUE(first.contains("password"));
    EXPECT_EQ(first.value("password").toString(), "");
    EXPECT_EQ(entries[2].toMap().value("group").toInt(), 1);
}

TEST_F(LegacyImportTest, ForeignOrMissingFileImportsNothing)
{
    struct Case {
        const char* what;
        bool write;
        QByteArray marker;
    } cases[] = {
        {"missing", false, {}},
        {"other marker", true, "NOT A DEV LIST!"},
        {"marker only", true, DevListSettings::kLegacyMarker},
    };
    // Each case gets its own id, 31 to 33, so the getdata value left by one case cannot stop the
    // import of the next.
    int userId = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++userId;
        if (c.write)
            WriteEarlierFile(userId, c.marker, c.marker == DevListSettings::kLegacyMarker ? "" : kEarlierList);
        DevListSystem system;
        system.LoadDevList(false, userId);
        Drain(system);
        ASSERT_EQ(system.devList().size(), 1);
        EXPECT_TRUE(system.devList()[0].devList.isEmpty());
        // Set even though nothing was imported, so an attempt without a usable file counts as done
        // as well.
        EXPECT_EQ(Stored(userId, "getdata").toInt(), 1);
        EXPECT_TRUE(Stored(userId, "nicknameId").toList().isEmpty());
    }
}
