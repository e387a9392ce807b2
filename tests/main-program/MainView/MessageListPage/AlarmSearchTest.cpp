// The per-device alarm search window against the fake alarm service: searching, the tiles and
// their content sizes, loading more, the shared picture cache, type texts and saving.
#include "MessagePageFixture.h"

#include "AlarmMessageView.h"
#include "AlarmPicFiles.h"
#include "AlarmPicShowView.h"
#include "CalendarWidget.h"
#include "DateWidget.h"
#include "DevListWidget.h"
#include "SavePaths.h"
#include "SearchMsgItem.h"
#include "widgets/Text.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

constexpr int kDevice = 1001;

YK::Protocol::Device::Info Camera()
{
    YK::Protocol::Device::Info info;
    info.id = kDevice;
    info.userName = "admin";
    info.password = "cam#Pass1";
    return info;
}

qint64 TodayAt(int seconds)
{
    return QDateTime(QDate::currentDate(), QTime(0, 0)).addSecs(seconds).toMSecsSinceEpoch();
}

}  // namespace

// Records go into the fake service first; OpenWindow() then starts the search by itself, and
// WaitForResults() runs the event loop until the tiles are there. Records added after that reach
// the window only through a later search. The last test uses none of this window and lets the main
// window open its own.
class AlarmSearchTest : public MessagePageFixture {
protected:
    void SetUp() override
    {
        MessagePageFixture::SetUp();
        alarms.SetDevice(kDevice, "admin", "cam#Pass1");
        // The base TearDown() looks for this text in the kept log lines, so the tests here also
        // check that searching and fetching do not log the password.
        secrets << "cam#Pass1";
    }

    void TearDown() override
    {
        // The window goes first, while log lines are still being kept and the fake service still
        // exists, so that lines logged by its destruction are checked too.
        window.reset();
        MessagePageFixture::TearDown();
    }

    // Records firstId.. of today at one minute past midnight per id, of the given type.
    void AddRecords(int count, int type = 2, int firstId = 1)
    {
        for (int i = firstId; i < firstId + count; ++i)
            AddRecord(i, type, 60 * i);
    }

    // The time is given apart from the id, so a test can place a high id early in the day. The
    // text and the millisecond value come from the same moment.
    void AddRecord(int64_t id, int type, int seconds)
    {
        Fakes::AlarmService::Alarm alarm;
        alarm.deviceId = kDevice;
        alarm.alarmId = id;
        alarm.type = type;
        alarm.alarmTimeMs = TodayAt(seconds);
        alarm.time = QDateTime::fromMSecsSinceEpoch(alarm.alarmTimeMs).toString("yyyy-MM-dd HH:mm:ss").toStdString();
        alarms.AddRecord(alarm);
        alarms.SetPicture(id, SolidJpeg(Qt::blue));
    }

    void OpenWindow()
    {
        window = std::make_unique<AlarmMessageView>();
        // Takes the place of the save dialog, which would block the test, and keeps the proposed
        // path for comparison. The lambda holds the fixture, so the window must not outlive it.
        window->SetSaveFileChooser([this](QWidget*, const QString&, const QString& start, const QString&) {
            proposedNames << start;
            return QString();
        });
        window->SetTitle(kDevice);
        window->show();
        window->SetDevInfo(Camera());
    }

    // The assertion only leaves this helper: after a timeout the calling test goes on with the
    // failure recorded.
    void WaitForResults(int tiles)
    {
        ASSERT_TRUE(WaitUntil([&] { return window->TilesShown() == tiles; })) << window->TilesShown();
    }

    void ScrollToBottom()
    {
        QScrollBar* bar = window->ResultsArea()->verticalScrollBar();
        // Lets pending layout events run, so that maximum() takes in tiles added just before.
        QTest::qWait(0);
        bar->setValue(bar->maximum());
        // Called directly because setValue() signals nothing when the bar is already at its
        // maximum, for example when all tiles fit in the area.
        window->OnResultsScrolled(bar->maximum());
    }

    std::unique_ptr<AlarmMessageView> window;
};

TEST_F(AlarmSearchTest, SearchesTodayAtOnceAndShowsEighteenTiles)
{
    AddRecords(20);
    OpenWindow();
    EXPECT_EQ(window->StackPage(), AlarmMessageView::kSearchingPage);
    EXPECT_EQ(window->TitleText(), "报警消息 (ID:1001)");
    WaitForResults(18);
    EXPECT_EQ(window->StackPage(), AlarmMessageView::kResultsPage);
    // Six rows of three: one row is 142 high and each further row adds 122, so 142 + 5 * 122 =
    // 752.
    EXPECT_EQ(window->ResultsContent()->size(), QSize(680, 752));
    const auto searches = alarms.Requests("alarm/search");
    ASSERT_EQ(searches.size(), 1u);
    const qint64 start = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    EXPECT_EQ(searches[0].body["start"].asInt64(), start);
    EXPECT_EQ(searches[0].body["end"].asInt64(), start + 86399);
    EXPECT_EQ(window->Tile(4)->pos().x(), window->Tile(1)->pos().x()) << "three to a row";
}

TEST_F(AlarmSearchTest, LoadingMoreShowsHeldResultsFirstAndAddsOnlyNewOnes)
{
    AddRecords(20);
    OpenWindow();
    WaitForResults(18);
    ScrollToBottom();
    EXPECT_EQ(window->TilesShown(), 20) << "the two held results, without asking";
    EXPECT_EQ(alarms.Requests("alarm/search").size(), 1u);

    // One record the device learnt meanwhile, inside the range the window asks again.
    AddRecord(100, 2, 30);
    // Read before scrolling, as the new record is appended and then becomes back(). Ids 1 to 20
    // lie at 60 to 1200 s, so the second search ends 1200 s after midnight and takes in the new
    // one at 30 s.
    const qint64 last = window->Results().back().alarmTimeMs;
    ScrollToBottom();
    ASSERT_TRUE(WaitUntil([&] { return window->TilesShown() == 21; })) << window->TilesShown();
    const auto searches = alarms.Requests("alarm/search");
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[1].body["start"].asInt64(), searches[0].body["start"].asInt64());
    EXPECT_EQ(searches[1].body["end"].asInt64(), last / 1000);
    ASSERT_EQ(window->Results().size(), 21u) << "the 20 held ones came again and were not added";
    // The new result stays at the end although its time is the earliest, so tiles already shown
    // keep their places.
    EXPECT_EQ(window->Results().back().alarmId, 100);
}

TEST_F(AlarmSearchTest, ContentFitsItsTiles)
{
    const struct {
        int records;
        QSize size;
    } cases[] = {{1, {246, 142}}, {2, {472, 142}}, {4, {680, 264}}};
    int firstId = 1;
    for (const auto& c : cases) {
        // Adds only the records still missing: one for the first case, one (id 2) for the second,
        // two (ids 3 and 4) for the third.
        AddRecords(c.records - (firstId - 1), 2, firstId);
        firstId = c.records + 1;
        OpenWindow();
        WaitForResults(c.records);
        EXPECT_EQ(window->ResultsContent()->size(), c.size) << c.records;
    }
}

TEST_F(AlarmSearchTest, AnEmptyOrFailedSearchShowsTheNotice)
{
    // The service now expects another password than Camera() sends, so the search fails.
    alarms.SetDevice(kDevice, "admin", "other");
    OpenWindow();
    ASSERT_TRUE(WaitUntil([&] { return alarms.Requests("alarm/search").size() == 1u &&
                                       window->StackPage() == AlarmMessageView::kEmptyPage; }));
    EXPECT_EQ(window->TilesShown(), 0);
}

TEST_F(AlarmSearchTest, PicturesComeFromTheSharedCacheOrTheDevice)
{
    // Ids 1 and 2 are type 2, id 3 is type 7 and id 4 type 13, and tile i shows id i + 1.
    AddRecords(2);
    AddRecords(1, 7, 3);
    AddRecords(1, 13, 4);
    OpenWindow();
    WaitForResults(4);
    EXPECT_EQ(window->Tile(2)->TypeText(), "密码修改报警");
    EXPECT_EQ(window->Tile(3)->TypeText(), "其它消息类型");

    // Cached by the message centre: shown at once.
    const QString cached = AlarmPicFiles::CacheFile(AlarmPicFiles::CacheFolder(), kDevice, 1);
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(SolidJpeg(Qt::red)));
    file.close();
    emit window->Tile(0)->sigShowAlarmPic(window->Results()[0]);
    ASSERT_NE(window->Viewer(), nullptr);
    // The next tile is fetched; that the first sent nothing shows in the count.
    emit window->Tile(2)->sigShowAlarmPic(window->Results()[2]);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(AlarmPicFiles::CacheFile(window->CacheFolder(), kDevice, 3)); }));
    const auto requests = alarms.Requests("alarm/picture");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body["alarm_id"].asInt64(), 3);
    QStringList titles;
    for (const auto* text : window->Viewer()->findChildren<QYkWidget::Text*>())
        titles << text->GetText();
    EXPECT_TRUE(titles.contains("密码修改报警 (ID:1001)")) << titles.join('|').toStdString();

    // From tile 2 the first step reaches the last tile, index 3, and the second has nowhere to go.
    window->ShowNextAlarmPic();
    window->ShowNextAlarmPic();
    EXPECT_EQ(ShownHints(window->Viewer()), QStringList{"没有更多报警消息"}) << "next on the last tile";
}

TEST_F(AlarmSearchTest, SavingProposesUnnamedWithoutAPictureFolder)
{
    AddRecords(1);
    OpenWindow();
    WaitForResults(1);
    emit window->Tile(0)->sigShowAlarmPic(window->Results()[0]);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(AlarmPicFiles::CacheFile(window->CacheFolder(), kDevice, 1)); }));
    QTest::qWait(0);
    // The folder is never created, so the proposal is the bare file name without a path.
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(home.path() + "/missing/").toString());
    window->SaveAlarmPicAs();
    EXPECT_EQ(proposedNames, QStringList{"未命名"});
}

TEST_F(AlarmSearchTest, DateBoxesOpenOneCalendarAtATime)
{
    OpenWindow();
    QTest::mouseClick(window->EndBox(), Qt::LeftButton);
    EXPECT_TRUE(window->EndCalendar()->isVisible());
    QTest::mouseClick(window->StartBox(), Qt::LeftButton);
    EXPECT_FALSE(window->EndCalendar()->isVisible());
    EXPECT_EQ(window->EndBox()->BorderColor(), "#999999");
    ASSERT_TRUE(window->StartCalendar()->isVisible());
    EXPECT_EQ(window->StartBox()->BorderColor(), "#4C84FF");
    EXPECT_EQ(window->StartCalendar()->pos(),
              window->StartBox()->mapTo(window.get(), QPoint(0, window->StartBox()->height() + 1)));
    QTest::mouseClick(window->StartBox(), Qt::LeftButton);
    EXPECT_FALSE(window->StartCalendar()->isVisible());
}

TEST_F(AlarmSearchTest, TheDeviceMenuOpensTheWindowOverTheMainWindow)
{
    AddRecords(3);
    Open(7);
    YK::Protocol::Device::Info camera = Camera();
    emit view->DevTree()->sigAlarmMessage(camera, 0);
    AlarmMessageView* opened = SearchWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->windowModality(), Qt::ApplicationModal);
    ASSERT_TRUE(WaitUntil([&] { return opened->TilesShown() == 3; }));
    emit view->DevTree()->sigAlarmMessage(camera, 0);
    // The same pointer shows that the window was kept and not built anew.
    EXPECT_EQ(SearchWindow(), opened) << "a shown window is only raised";
}
