// The message centre page over a store prepared with the sqlite3 command line: paging, the
// device filter, the empty notices, and the picture flow against the fake alarm service.
#include "MessagePageFixture.h"

#include "AlarmPicShowView.h"
#include "FlexibleImage.h"
#include "IdSelectMenu.h"
#include "MessageListWidget.h"
#include "SavePaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kUser = 7;

Fakes::AlarmService::Alarm Record(int deviceId, int64_t alarmId)
{
    Fakes::AlarmService::Alarm alarm;
    alarm.deviceId = deviceId;
    alarm.alarmId = alarmId;
    alarm.type = 2;
    alarm.time = MessagePageFixture::TimeText(int(alarmId)).toStdString();
    alarm.alarmTimeMs = 1709251200000 + alarmId * 1000;
    alarm.ossId = 7;
    alarm.picIp = "oss-1";
    return alarm;
}

// The output is trimmed because the line from md5sum ends in a newline, which would otherwise
// become part of the file name.
QString Shell(const QString& command)
{
    QProcess process;
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Rows are newest first, so the index is not the id: of 50 stored rows the first page holds ids 50
// to 11, and id 42 is at index 8. Returns -1 when the id is not on the page.
int RowOf(const QList<SqlSystem::Message>& rows, quint64 alarmId)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).alarmID == alarmId)
            return i;
    return -1;
}

}  // namespace

// OpenWith() fills the table before the page is opened, so the first answer already has the rows.
// The parity of an alarm id tells its device, and with it the account its picture request needs.
class MessageListPageTest : public MessagePageFixture {
protected:
    // Rows of devices 1001 (even alarm ids) and 1002 (odd).
    void OpenWith(int count)
    {
        PrepareTable(kUser, count, [](int i) { return i % 2 == 0 ? 1001 : 1002; });
        OpenPage(kUser);
    }
};

// A page holds 40 rows: 41 rows need a second page, 40 fit on one and hide the bar, and 200 make
// 200 / 40 = 5.
TEST_F(MessageListPageTest, PagesFollowTheStoredCount)
{
    OpenWith(41);
    const struct {
        int count;
        QString text;
        bool bar;
        bool next;
    } cases[] = {
        {41, "第1页/共2页", true, true},
        {40, "第1页/共1页", false, false},
        {200, "第1页/共5页", true, true},
    };
    for (const auto& c : cases) {
        PrepareTable(kUser, c.count, [](int i) { return i % 2 == 0 ? 1001 : 1002; });
        Reload();
        EXPECT_EQ(PageText(), c.text) << c.count;
        EXPECT_EQ(PageBarShown(), c.bar) << c.count;
        EXPECT_FALSE(PrevEnabled()) << c.count;
        EXPECT_EQ(NextEnabled(), c.next) << c.count;
        EXPECT_EQ(Rows().size(), qMin(c.count, 40)) << c.count;
        EXPECT_EQ(ColumnPage(), 0);
    }
    // Newest first.
    EXPECT_EQ(Rows().first().alarmID, 200u);
}

// Each click waits for its answer, so the steps cannot overlap: three clicks lead from page 1 to
// 4, the fourth to 5, and three back to 2.
TEST_F(MessageListPageTest, NextAndPreviousStopAtTheEnds)
{
    OpenWith(200);
    for (int i = 0; i < 3; ++i)
        ClickNext();
    EXPECT_EQ(PageText(), "第4页/共5页");
    EXPECT_TRUE(NextEnabled());
    ClickNext();
    EXPECT_EQ(PageText(), "第5页/共5页");
    EXPECT_FALSE(NextEnabled());
    // Page 5 leaves out the 160 newest of 200 rows, so it begins with id 40.
    EXPECT_EQ(Rows().first().alarmID, 40u);
    for (int i = 0; i < 3; ++i)
        ClickPrev();
    EXPECT_EQ(PageNum(), 2);
    ClickPrev();
    EXPECT_EQ(PageNum(), 1);
    EXPECT_FALSE(PrevEnabled());
    EXPECT_TRUE(NextEnabled());
}

TEST_F(MessageListPageTest, ChoosingADeviceStartsAtPageOneAndAllClearsTheFilter)
{
    OpenWith(200);
    ClickNext();
    ClickNext();
    ASSERT_EQ(PageNum(), 3);
    ASSERT_EQ(IdList().size(), 2);
    IdSelectMenu* menu = OpenDeviceMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), QPoint(122, 144));
    // Opening the menu already returns to page 1, before any id is chosen.
    EXPECT_EQ(PageNum(), 1);

    QSignalSpy selected(view.data(), &MainView::sigSelectFromId);
    QSignalSpy listed(view.data(), &MainView::messageListChanged);
    const int id = IdList().at(0).toInt();
    Choose(0);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), id);
    EXPECT_EQ(selected.at(0).at(1).toInt(), 1);
    ASSERT_TRUE(listed.wait(10000));
    // Each device has 100 of the 200 rows, which fill two pages of 40 and one of 20.
    EXPECT_EQ(PageText(), "第1页/共3页");
    EXPECT_FALSE(PrevEnabled());
    for (const auto& row : Rows())
        EXPECT_EQ(row.deviceID, id);

    QSignalSpy all(view.data(), &MainView::sigGetMessageList);
    OpenDeviceMenu();
    Choose(2);  // "所有"
    EXPECT_EQ(all.size(), 1);
    EXPECT_TRUE(Filter().isEmpty());
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_EQ(PageText(), "第1页/共5页");
}

TEST_F(MessageListPageTest, AnEmptyStoreSaysWhy)
{
    PrepareTable(kUser, 0);
    OpenPage(kUser);
    EXPECT_EQ(ColumnPage(), 1);
    EXPECT_EQ(EmptyText(), "暂无消息!");
    EXPECT_FALSE(PageBarShown());
    EXPECT_EQ(OpenDeviceMenu(), nullptr) << "no ids, no menu";
    CloseAndWait();

    // An empty table is prepared for user 0 as well, so the different notice comes from the user
    // id and not from a missing table.
    PrepareTable(0, 0);
    OpenPage(0);
    EXPECT_EQ(ColumnPage(), 1);
    EXPECT_EQ(EmptyText(), "该功能需要登录帐号!");
}

TEST_F(MessageListPageTest, APictureIsFetchedOnceCachedAndMarksItsRowRead)
{
    const std::string jpeg = SolidJpeg(Qt::blue);
    alarms.SetDevice(1001, "admin", "cam#Pass1");
    alarms.AddRecord(Record(1001, 42));
    alarms.SetPicture(42, jpeg);
    secrets << "cam#Pass1";
    OpenWith(50);
    PutDevice(1001, "admin", "cam#Pass1");
    const int row = RowOf(Rows(), 42);
    ASSERT_GE(row, 0);

    // The second click comes while the first fetch is still running, as no event loop runs between
    // them, and must not send a second request.
    ClickRow(row);
    ClickRow(row);
    ASSERT_NE(Viewer(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !Fetching(); }));
    EXPECT_EQ(alarms.Requests("alarm/picture").size(), 1u);

    // The digest is made by md5sum and not by Qt, which fixes the file name independently: the MD5
    // of the text 1001_42 in hex.
    const QString digest = Shell("printf '%s' 1001_42 | md5sum | cut -d' ' -f1");
    const QString file = CacheFolder() + "/" + digest;
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    QFile served(home.path() + "/served.jpg");
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(jpeg.data(), qint64(jpeg.size()));
    served.close();
    // cmp returns 0 only for equal bytes, so the picture must be cached as served, without being
    // encoded again.
    EXPECT_EQ(QProcess::execute("cmp", {"-s", file, served.fileName()}), 0);
    // Polled rather than read once, because the end of the fetch does not promise that the mark is
    // already in the store.
    ASSERT_TRUE(WaitUntil([&] { return Sqlite("SELECT isCheck FROM messagetbl_7 WHERE alarmID = 42;") == "1"; }));
    EXPECT_FALSE(FailurePageShown(Viewer()));

    // Cached now: shown without asking; the next row's request proves the first sent nothing.
    Viewer()->close();
    ClickRow(row);
    EXPECT_FALSE(Fetching());
    alarms.AddRecord(Record(1001, 44));
    alarms.SetPicture(44, jpeg);
    ClickRow(RowOf(Rows(), 44));
    ASSERT_TRUE(WaitUntil([&] { return !Fetching(); }));
    const auto requests = alarms.Requests("alarm/picture");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body["alarm_id"].asInt64(), 44);
}

// Id 3 is odd and so belongs to device 1002, for which PutDevice() is not called. The fake service
// is given no such device either, so the fetch ends as failed.
TEST_F(MessageListPageTest, ADeviceOutsideTheListIsAskedWithTheDefaultAccount)
{
    OpenWith(10);
    const int row = RowOf(Rows(), 3);  // device 1002, not in the list
    ClickRow(row);
    ASSERT_TRUE(WaitUntil([&] { return !Fetching(); }));
    const auto requests = alarms.Requests("alarm/picture");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body["username"].asString(), "admin");
    EXPECT_EQ(requests[0].body["password"].asString(), "");
    EXPECT_TRUE(FailurePageShown(Viewer()));
}

TEST_F(MessageListPageTest, ALatePictureIsNotShownUnderTheNextHeader)
{
    alarms.SetDevice(1001, "admin", "cam#Pass1");
    for (int64_t id : {42, 44}) {
        alarms.AddRecord(Record(1001, id));
        alarms.SetPicture(id, SolidJpeg(Qt::blue));
    }
    OpenWith(50);
    PutDevice(1001, "admin", "cam#Pass1");

    // The second click comes before the first answer can be taken: that message's picture is
    // asked for once the first arrives, and the first is only cached.
    ClickRow(RowOf(Rows(), 42));
    ClickRow(RowOf(Rows(), 44));
    ASSERT_TRUE(WaitUntil([&] { return alarms.Requests("alarm/picture").size() == 2u && !Fetching(); }));
    const auto requests = alarms.Requests("alarm/picture");
    EXPECT_EQ(requests[0].body["alarm_id"].asInt64(), 42);
    EXPECT_EQ(requests[1].body["alarm_id"].asInt64(), 44);
    EXPECT_EQ(CurrentAlarmId(), 44u);

    // The other way round: the current message is cached (red), the late answer is blue.
    Viewer()->close();
    // The file is written under the name the page looks up for id 46, so that row is answered from
    // the cache while the request for 48 is still open.
    QFile cached(CacheFolder() + "/" + Shell("printf '%s' 1001_46 | md5sum | cut -d' ' -f1"));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    const std::string red = SolidJpeg(Qt::red);
    cached.write(red.data(), qint64(red.size()));
    cached.close();
    alarms.AddRecord(Record(1001, 48));
    alarms.SetPicture(48, SolidJpeg(Qt::blue));
    ClickRow(RowOf(Rows(), 48));
    ClickRow(RowOf(Rows(), 46));
    ASSERT_TRUE(WaitUntil([&] { return alarms.Requests("alarm/picture").size() == 3u && !Fetching(); }));
    QTest::qWait(0);
    auto* picture = Viewer()->findChild<FlexibleImage*>();
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->grab().toImage();
    // The checks use limits instead of exact values, because JPEG and scaling may shift colours a
    // little; the late blue picture would fail both.
    const QColor centre = shown.pixelColor(shown.rect().center());
    EXPECT_GT(centre.red(), 200) << "the current message's own picture";
    EXPECT_LT(centre.blue(), 60);
}

TEST_F(MessageListPageTest, AnUnwritableCacheEndsTheFetchAsFailed)
{
    alarms.SetDevice(1001, "admin", "cam#Pass1");
    alarms.AddRecord(Record(1001, 42));
    alarms.SetPicture(42, SolidJpeg(Qt::blue));
    OpenWith(50);
    PutDevice(1001, "admin", "cam#Pass1");
    // A file in the folder's place cannot take pictures, whoever runs the test.
    ASSERT_TRUE(QDir(CacheFolder()).removeRecursively());
    // cleanPath() drops a trailing slash, which could not end the name of a file.
    QFile blocker(QDir::cleanPath(CacheFolder()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ClickRow(RowOf(Rows(), 42));
    ASSERT_TRUE(WaitUntil([&] { return alarms.Requests("alarm/picture").size() == 1u && !Fetching(); }));
    EXPECT_TRUE(FailurePageShown(Viewer()));
    // A picture that could not be cached leaves its row unread: the 0 is the value PrepareTable()
    // wrote.
    EXPECT_EQ(Sqlite("SELECT isCheck FROM messagetbl_7 WHERE alarmID = 42;"), "0");
}

TEST_F(MessageListPageTest, PreviousOnTheFirstRowHasNoMore)
{
    OpenWith(10);
    const QList<SqlSystem::Message> rows = Rows();
    // Cached pictures, so no request is involved.
    for (const auto& row : rows) {
        // The name is the hex MD5 of device and alarm id, for example of 1001_10 for the first
        // row. Each file closes at the end of its pass, so all are on disk before the first click.
        QFile file(CacheFolder() + "/" +
                   QCryptographicHash::hash(QStringLiteral("%1_%2").arg(row.deviceID).arg(row.alarmID).toUtf8(),
                                            QCryptographicHash::Md5)
                       .toHex());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(SolidJpeg(Qt::green)));
    }
    ClickRow(1);
    List()->SetCurrentMessage(rows.at(1));
    Previous();
    // From index 1 the first step back reaches 0 and shows no hint; the second finds nothing
    // before index 0.
    EXPECT_EQ(CurrentAlarmIndex(), 0);
    EXPECT_TRUE(ShownHints(Viewer()).isEmpty());
    Previous();
    EXPECT_EQ(ShownHints(Viewer()), QStringList{"没有更多报警消息"});
}

TEST_F(MessageListPageTest, SavingProposesUnnamedWithoutAPictureFolder)
{
    OpenWith(10);
    ClickRow(0);
    // No picture is served here, so the fetch fails; saving proposes a name all the same.
    ASSERT_TRUE(WaitUntil([&] { return !Fetching(); }));
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(home.path() + "/missing/").toString());
    Save();
    // The folder is created before the second save: an existing folder is put before the name, a
    // missing one is left out.
    QDir().mkpath(home.path() + "/pics");
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(home.path() + "/pics/").toString());
    Save();
    EXPECT_EQ(proposedNames, (QStringList{"未命名", home.path() + "/pics/未命名"}));
}
