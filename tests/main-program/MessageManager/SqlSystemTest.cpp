// The alarm message store, driven through the message page's queued signals and read back
// with the sqlite3 command line.
#include "MessageFixture.h"
#include "MessagePage.h"
#include "SqlSystem.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <memory>
#include <random>

namespace {

// As the sqlite3 command line shows it.
const QString kCreateTable7 =
    "CREATE TABLE IF NOT EXISTS \"messagetbl_7\" (alarmID int(64), id integer NOT NULL PRIMARY KEY AUTOINCREMENT, alarmType int,"
    " deviceID int(32), alarmtime datetime DEFAULT CURRENT_TIMESTAMP, isCheck int, picIP varchar(128) DEFAULT NULL,"
    " picPath varchar(128) DEFAULT NULL, isAI int, alarmTimeIms int(64), ossID int(64));";

// Counts minutes from 10:00, so Time(75) gives "2024-05-01 11:15:00". The minute is padded to two
// digits, so that sorting the texts also sorts the times; this holds while minute stays between 0
// and 839, the last minute before hour 24.
QString Time(int minute)
{
    return QString("2024-05-01 %1:%2:00").arg(10 + minute / 60).arg(minute % 60, 2, 10, QChar('0'));
}

QList<QString> Times(const QList<SqlSystem::Message>& messages)
{
    QList<QString> times;
    for (const SqlSystem::Message& message : messages)
        times.append(message.time);
    return times;
}

}  // namespace

class SqlSystemTest : public MessageFixture {
protected:
    // A store for userId whose table has been made, connected to page.
    std::unique_ptr<SqlSystem> Open(int userId, MessagePage& page)
    {
        auto store = std::make_unique<SqlSystem>(userId);
        page.Connect(*store);
        // The empty task has to pass through the worker, so the table exists by the time this
        // returns.
        RunOnWorker(store.get(), [] {});
        return store;
    }

    // Stores the messages and waits until each has changed the table.
    static void InsertAll(MessagePage& page, const QList<std::tuple<qulonglong, int, QString, qulonglong>>& rows)
    {
        // Changes from earlier calls are already in the counter, so the wait below is relative to
        // this value.
        const int before = page.changes;
        for (const auto& [alarmID, deviceID, time, ims] : rows)
            page.Insert(alarmID, deviceID, time, ims);
        // A failed ASSERT leaves only this helper; the calling test goes on. The comparison is
        // exact, so a surplus change makes it fail as well.
        ASSERT_TRUE(WaitUntil([&] { return page.changes == before + rows.size(); }));
    }

    // Sends one page request and returns its answer. The count is taken before the request, so the
    // answer lands at index before. On a timeout the test is marked failed and value() returns a
    // default Page instead of reading past the end.
    static MessagePage::Page Ask(MessagePage& page, const std::function<void()>& request)
    {
        const int before = page.pages.size();
        request();
        EXPECT_TRUE(WaitUntil([&] { return page.pages.size() == before + 1; }));
        return page.pages.value(before);
    }
};

TEST_F(SqlSystemTest, FirstStartMakesTheTableWithItsColumnsAndThreeIndexes)
{
    MessagePage page;
    // The returned store is not kept, so it is destroyed at the end of this statement and the
    // checks below read the file after it has gone.
    Open(7, page);
    EXPECT_TRUE(Sqlite(".schema").contains(kCreateTable7));
    EXPECT_EQ(Sqlite("PRAGMA table_info(messagetbl_7);"),
              "0|alarmID|int(64)|0||0\n"
              "1|id|INTEGER|1||1\n"
              "2|alarmType|INT|0||0\n"
              "3|deviceID|int(32)|0||0\n"
              "4|alarmtime|datetime|0|CURRENT_TIMESTAMP|0\n"
              "5|isCheck|INT|0||0\n"
              "6|picIP|varchar(128)|0|NULL|0\n"
              "7|picPath|varchar(128)|0|NULL|0\n"
              "8|isAI|INT|0||0\n"
              "9|alarmTimeIms|int(64)|0||0\n"
              "10|ossID|int(64)|0||0\n");
    EXPECT_EQ(Sqlite("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name;"),
              "alarmTimeIms|messagetbl_7|CREATE INDEX alarmTimeIms ON \"messagetbl_7\" (alarmTimeIms)\n"
              "alarmtime|messagetbl_7|CREATE INDEX alarmtime ON \"messagetbl_7\" (alarmtime)\n"
              "deviceID|messagetbl_7|CREATE INDEX deviceID ON \"messagetbl_7\" (deviceID)\n");
    // Two success lines name alarmtime and one names id, which makes three for the three indexes.
    EXPECT_EQ(CountLines("set alarmtime key suc"), 2);
    EXPECT_EQ(CountLines("set id key suc"), 1);
    EXPECT_EQ(CountLines("set key failed"), 0);
}

TEST_F(SqlSystemTest, LaterStartsAndAccountsShareTheFile)
{
    MessagePage page;
    // reset() ends the store before the schema is read, so the snapshot holds all that the first
    // start wrote.
    Open(7, page).reset();
    const QString schema = Sqlite(".schema");

    // The same account again: the table exists, nothing changes and nothing is reported.
    Open(7, page).reset();
    EXPECT_EQ(CountLines("create tbl failed:"), 0);
    EXPECT_EQ(CountLines("set key failed"), 0);
    EXPECT_EQ(Sqlite(".schema"), schema);

    // A second account gets its table; the index names are taken, which is logged.
    Open(8, page).reset();
    EXPECT_TRUE(Sqlite(".schema").contains("\"messagetbl_8\" (alarmID int(64)"));
    // SQLite index names are unique in the whole database, not per table, so all three fail for
    // messagetbl_8. The count was 0 above, so these three lines belong to account 8.
    EXPECT_EQ(CountLines("set key failed"), 3);
    EXPECT_EQ(Sqlite("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index';"), "messagetbl_7\n");

    // A name taken by something other than a table is still a failure.
    Sqlite("CREATE VIEW messagetbl_9 AS SELECT 1;");
    // The view already holds the name that account 9 needs. The store is expected to log the
    // failure and leave the view as it was.
    Open(9, page).reset();
    EXPECT_EQ(CountLines("create tbl failed:"), 1);
    EXPECT_EQ(Sqlite("SELECT type FROM sqlite_master WHERE name = 'messagetbl_9';"), "view\n");
}

TEST_F(SqlSystemTest, PagesRunNewestFirstByTimeText)
{
    MessagePage page;
    auto store = Open(7, page);

    QList<std::tuple<qulonglong, int, QString, qulonglong>> rows;
    for (int i = 0; i < 45; ++i)
        rows.append({qulonglong(1000 + i), 11, Time(i), qulonglong(100000 - i)});  // ms order opposite to the text
    // Shuffling keeps the insertion order from matching the time order, so sorting by row id would
    // not pass. The fixed seed makes a failure repeatable.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    InsertAll(page, rows);

    QList<QString> newest;
    for (int i = 44; i >= 0; --i)
        newest.append(Time(i));
    // A page holds 40 messages, so 45 rows give pages of 40, 5 and 0. The sum stays 45 on each of
    // them, because it counts the matching rows and not those on the page.
    const MessagePage::Page first = Ask(page, [&] { emit page.sigGetMessageList(1); });
    EXPECT_EQ(first.sum, 45);
    EXPECT_EQ(Times(first.messages), newest.mid(0, 40));
    const SqlSystem::Message& top = first.messages.first();
    // The newest text is Time(44), 10:44, which belongs to alarm 1000 + 44.
    EXPECT_EQ(top.alarmID, 1044u);
    EXPECT_EQ(top.type, 1);
    EXPECT_EQ(top.deviceID, 11);
    EXPECT_FALSE(top.isCheck);
    EXPECT_FALSE(top.isAI);
    // 99956 is the smallest millisecond value of the 45, so paging by alarmTimeIms would have put
    // this message last.
    EXPECT_EQ(top.alarmTimeIms, 100000u - 44);
    // Insert is given only four values, so the ossID and the picture fields come from the page
    // helper; for alarm 1044 it fills in 10440 and /pic/1044.jpg.
    EXPECT_EQ(top.ossID, 10440u);
    EXPECT_EQ(top.picIP, "oss-1");
    EXPECT_EQ(top.picPath, "/pic/1044.jpg");

    const MessagePage::Page second = Ask(page, [&] { emit page.sigGetMessageList(2); });
    EXPECT_EQ(second.sum, 45);
    EXPECT_EQ(Times(second.messages), newest.mid(40));
    const MessagePage::Page third = Ask(page, [&] { emit page.sigGetMessageList(3); });
    EXPECT_EQ(third.sum, 45);
    EXPECT_TRUE(third.messages.isEmpty());

    // Another device's newer messages do not reach the first device's pages.
    QList<std::tuple<qulonglong, int, QString, qulonglong>> others;
    // These times start at Time(100), 11:40, later than device 11's last at 10:44. Without the
    // device filter they would take the top seven places of its first page.
    for (int i = 0; i < 7; ++i)
        others.append({qulonglong(2000 + i), 22, Time(100 + i), qulonglong(200000 + i)});
    InsertAll(page, others);
    const MessagePage::Page own1 = Ask(page, [&] { emit page.sigSelectFromId(11, 1); });
    EXPECT_EQ(own1.sum, 45);
    EXPECT_EQ(Times(own1.messages), newest.mid(0, 40));
    const MessagePage::Page own2 = Ask(page, [&] { emit page.sigSelectFromId(11, 2); });
    EXPECT_EQ(own2.sum, 45);
    EXPECT_EQ(Times(own2.messages), newest.mid(40));
    const MessagePage::Page own3 = Ask(page, [&] { emit page.sigSelectFromId(11, 3); });
    EXPECT_EQ(own3.sum, 45);
    EXPECT_TRUE(own3.messages.isEmpty());
    const MessagePage::Page theirs = Ask(page, [&] { emit page.sigSelectFromId(22, 1); });
    EXPECT_EQ(theirs.sum, 7);
    EXPECT_EQ(theirs.messages.size(), 7);
    // The unfiltered list counts both devices: 45 + 7 = 52.
    EXPECT_EQ(Ask(page, [&] { emit page.sigGetMessageList(1); }).sum, 52);
    // Pages before the first start at the first row.
    EXPECT_EQ(Times(Ask(page, [&] { emit page.sigSelectFromId(11, 0); }).messages), newest.mid(0, 40));

    emit page.sigGetMessageIdList();
    ASSERT_TRUE(WaitUntil([&] { return page.idLists.size() == 1; }));
    QList<QString> ids = page.idLists.first();
    // Sorted here because the order of the device ids is not part of what is checked.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<QString>{"11", "22"}));
}

TEST_F(SqlSystemTest, AnEmptyTableHasNoDevicesAndNoPages)
{
    MessagePage page;
    auto store = Open(7, page);
    emit page.sigGetMessageIdList();
    ASSERT_TRUE(WaitUntil([&] { return page.idLists.size() == 1; }));
    EXPECT_TRUE(page.idLists.first().isEmpty());
    // Ask waits for an answer, so an empty table must still produce a page, with sum 0, rather
    // than silence.
    const MessagePage::Page empty = Ask(page, [&] { emit page.sigGetMessageList(1); });
    EXPECT_EQ(empty.sum, 0);
    EXPECT_TRUE(empty.messages.isEmpty());
}

TEST_F(SqlSystemTest, TheTwoHundredAndFirstMessageReplacesTheOldest)
{
    MessagePage page;
    auto store = Open(7, page);
    // Alarm times in a scrambled order; the smallest belongs to message 97.
    QList<std::tuple<qulonglong, int, QString, qulonglong>> rows;
    // 37 and 200 share no factor, so the remainder takes each value from 0 to 199 once and no two
    // messages tie. For i = 97 it is 3600 % 200 = 0, giving 5000, the smallest; for i = 70 it is
    // 2601 % 200 = 1, giving 5010.
    for (int i = 0; i < 200; ++i)
        rows.append({qulonglong(9000 + i), 100 + i % 5, Time(i), qulonglong(5000 + ((i * 37 + 11) % 200) * 10)});
    InsertAll(page, rows);
    // Two hundred rows still fit, so nothing has been overwritten yet.
    EXPECT_TRUE(page.deleted.isEmpty());
    // Read now, because alarm 9097 can no longer be looked up once its row is reused.
    const QString oldestRowId = Sqlite("SELECT id FROM messagetbl_7 WHERE alarmID = 9097;");

    InsertAll(page, {{77777u, 555, Time(300), 999999u}});
    EXPECT_EQ(Sqlite("SELECT count(*) FROM messagetbl_7;"), "200\n");
    EXPECT_EQ(Sqlite("SELECT count(*) FROM messagetbl_7 WHERE alarmID = 9097;"), "0\n");
    // The same id shows that the row is overwritten in place; a delete followed by an insert would
    // have drawn a new AUTOINCREMENT value.
    EXPECT_EQ(Sqlite("SELECT id FROM messagetbl_7 WHERE alarmID = 77777;"), oldestRowId);
    // The page deletes the overwritten message's picture, not the new one's.
    EXPECT_EQ(page.deleted, (QList<QPair<int, qulonglong>>{{102, 9097u}}));

    // 999998 is below the previous insert's 999999 but far above the old rows' highest, 6990, so
    // the row just reused is not the next to go. Oldest means the smallest alarmTimeIms; by time
    // text it would have been alarm 9000.
    InsertAll(page, {{77778u, 556, Time(301), 999998u}});
    EXPECT_EQ(Sqlite("SELECT count(*) FROM messagetbl_7;"), "200\n");
    EXPECT_EQ(page.deleted.last(), (QPair<int, qulonglong>{100, 9070u}));  // the next smallest, 5010
}

TEST_F(SqlSystemTest, MessagesStillQueuedWhenTheStoreGoesAreWritten)
{
    MessagePage page;
    auto store = Open(7, page);
    // A burst of alarms and at once the end of the program: nobody else holds them.
    for (int i = 0; i < 200; ++i)
        page.Insert(qulonglong(1 + i), 1001, Time(i), qulonglong(5000 + i));
    // No wait comes before this, so the store has to finish its queued inserts while it is being
    // destroyed. 200 rows is also the most the table keeps without overwriting, so a missing alarm
    // would be a lost one.
    store.reset();
    EXPECT_EQ(Sqlite("SELECT count(*), min(alarmID), max(alarmID) FROM messagetbl_7;"), "200|1|200\n");
}

TEST_F(SqlSystemTest, QuotesAndSqlInTextsAreStoredAsTheyAre)
{
    MessagePage page;
    auto store = Open(9, page);
    // Each text contains quotes that would end an SQL literal or name if it were pasted into a
    // statement. Account 9 is used so that the DROP TABLE parts name this store's own table.
    const QString time = "2024-06-01 12:00:00' OR '1'='1";
    const QString picIp = "10.0.0.1\"; DROP TABLE messagetbl_9; --";
    const QString picPath = "C:\\pics\\it's \"x\"; DROP TABLE messagetbl_9;--";
    emit page.sigInsertMessage(1, 2, 3, time, 0, picIp, picPath, true, 4, 5);
    ASSERT_TRUE(WaitUntil([&] { return page.changes == 1; }));

    const MessagePage::Page read = Ask(page, [&] { emit page.sigGetMessageList(1); });
    ASSERT_EQ(read.messages.size(), 1);
    EXPECT_EQ(read.messages[0].time, time);
    EXPECT_EQ(read.messages[0].picIP, picIp);
    EXPECT_EQ(read.messages[0].picPath, picPath);
    EXPECT_TRUE(read.messages[0].isAI);
    // Reading past the store shows the bytes in the table itself; escaping that the store added on
    // writing and removed on reading would show up here.
    EXPECT_EQ(Sqlite("SELECT picPath FROM messagetbl_9;"), picPath + "\n");

    // The read mark finds the row by the same text.
    emit page.sigChangeCheckState(time, true, 3);
    ASSERT_TRUE(WaitUntil([&] { return page.changes == 2; }));
    EXPECT_EQ(Sqlite("SELECT isCheck FROM messagetbl_9;"), "1\n");
    // value(0) returns a default message if the page is empty, so a missing row fails the check
    // instead of crashing.
    EXPECT_TRUE(Ask(page, [&] { emit page.sigSelectFromId(3, 1); }).messages.value(0).isCheck);
}

TEST_F(SqlSystemTest, AReadMarkMatchingNoRowStillReportsAChange)
{
    MessagePage page;
    auto store = Open(7, page);
    InsertAll(page, {{1u, 11, Time(1), 10u}});
    emit page.sigChangeCheckState(Time(1), true, 12);  // another device
    emit page.sigChangeCheckState(Time(2), true, 11);  // another time
    // One insert and two marks make three changes. The signal therefore says that a mark was
    // handled, not that a row was updated; a row needs both its device and its time to match.
    ASSERT_TRUE(WaitUntil([&] { return page.changes == 3; }));
    EXPECT_EQ(Sqlite("SELECT isCheck FROM messagetbl_7;"), "0\n");
}

TEST_F(SqlSystemTest, TwoAccountsAtOnceKeepTheirOwnConnections)
{
    MessagePage pageA;
    MessagePage pageB;
    auto storeA = Open(21, pageA);
    auto storeB = Open(22, pageB);
    // Both stores are open on the same file and the inserts alternate, so their writes compete for
    // it.
    for (int i = 0; i < 60; ++i) {
        pageA.Insert(100 + i, 1, Time(i), 1000 + i);
        pageB.Insert(500 + i, 2, Time(i), 2000 + i);
    }
    ASSERT_TRUE(WaitUntil([&] { return pageA.changes == 60 && pageB.changes == 60; }));
    EXPECT_EQ(Ask(pageA, [&] { emit pageA.sigGetMessageList(1); }).sum, 60);
    EXPECT_EQ(Ask(pageB, [&] { emit pageB.sigGetMessageList(1); }).sum, 60);
    // Both stores are closed before the log is read, so that complaints made while closing are
    // counted too.
    storeA.reset();
    storeB.reset();

    // Equal minimum and maximum device ids show that no row of the other account ended up in this
    // table.
    EXPECT_EQ(Sqlite("SELECT count(*), min(alarmID), max(alarmID), min(deviceID), max(deviceID) FROM messagetbl_21;"),
              "60|100|159|1|1\n");
    EXPECT_EQ(Sqlite("SELECT count(*), min(alarmID), max(alarmID), min(deviceID), max(deviceID) FROM messagetbl_22;"),
              "60|500|559|2|2\n");
    for (const QString& line : LogLines()) {
        // Qt's warnings about a connection name used twice, or removed while still in use, contain
        // these words.
        EXPECT_FALSE(line.contains("QSqlDatabase")) << line.toStdString();
        EXPECT_FALSE(line.contains("connection")) << line.toStdString();
    }
}

TEST_F(SqlSystemTest, ANegativeUserIdIsATableNameToo)
{
    MessagePage page;
    auto store = Open(-4, page);
    InsertAll(page, {{1u, 11, Time(1), 10u}});
    // The minus sign makes the name invalid in SQL unless it is quoted.
    EXPECT_EQ(Sqlite("SELECT alarmID FROM \"messagetbl_-4\";"), "1\n");
}

TEST_F(SqlSystemTest, AFolderThatCannotBeMadeLeavesTheStoreEmpty)
{
    // A file where the documents folder should be.
    QFile blocker(m_home + "/Documents");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessagePage page;
    auto store = Open(7, page);
    EXPECT_EQ(CountLines("open database failed"), 1);

    emit page.sigGetMessageList(1);
    page.Insert(1, 11, Time(1), 10);
    emit page.sigGetMessageIdList();
    RunOnWorker(store.get(), [] {});  // every request has been handled
    // Delivers whatever the worker queued for the page; without it the lists below would be empty
    // even if answers had been sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.pages.isEmpty());
    EXPECT_EQ(page.changes, 0);
    EXPECT_TRUE(page.idLists.isEmpty());
    // One line from the start and one for each of the three requests, as each tries to open the
    // database again.
    EXPECT_EQ(CountLines("open database failed"), 4);
}
