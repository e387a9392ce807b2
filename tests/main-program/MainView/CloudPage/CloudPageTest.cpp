/*
 * Tests the cloud page's lists, navigation, thumbnails, playback and downloads with the test
 * standing in for the workers. Requests are observed by spies on the window's signals, and answers
 * are given by emitting the worker objects' finish signals, so each test decides when and in which
 * order they arrive. Many tests start from ShowDay(), which walks from device to days to
 * recordings. What the page did is then read from its stack indices, its level and its busy flag.
 */
#include "CloudPageFixture.h"

#include "CloudDateWidget.h"
#include "CloudDevWidget.h"
#include "CloudDiskPlayWidget.h"
#include "CloudItemWidget.h"
#include "CloudVideoWidget.h"
#include "ReLoginView.h"
#include "VideoItemWigdet.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using YK::Protocol::Device::List;

namespace {

constexpr int kDevice = 5200300;

}  // namespace

class CloudPageTest : public CloudPageFixture {
protected:
    void SetUp() override
    {
        CloudPageFixture::SetUp();
        OpenCloudPage();
        // The page must be open first, because only connections that already exist can be cut.
        // From here on a request is still emitted and can be counted, but it reaches neither
        // worker.
        Detach();
    }

    void DevListAnswer(bool ok, int error, const List& devices = {}) const
    {
        List list = devices;
        emit Disk()->sigGetCloudDevListFinish(ok, list, JWError::Code(error));
    }

    void DateListAnswer(std::vector<std::string> dates, bool ok = true) const
    {
        // Start comes before finish because the page reacts to both: start puts up inner page 0
        // and disables the page's back button, finish shows the result and enables the button
        // again.
        emit Disk()->sigGetCloudDateListStart();
        emit Disk()->sigGetCloudDateListFinish(ok, dates, JWError::Success);
    }

    void VideoListAnswer(CloudDisk::VideoInfoList files, bool ok = true) const
    {
        std::string key = "ThumbKey";
        emit Disk()->sigGetCloudVideoListStart();
        emit Disk()->sigGetCloudVideoListFinish(ok, files, key, JWError::Success);
    }

    void ThumbnailAnswer(QList<Img> buckets) const { emit Disk()->sigGetThumbnailsFinish(true, buckets); }

    // A device with the days 2020-06-01 and 2020-06-09 listed, the first one's recordings shown.
    void ShowDay(const CloudDisk::VideoInfoList& files)
    {
        // The steps build on each other: the days belong to the chosen device and the recordings
        // to the chosen day. The page ends at level 1 with one thumbnail request sent and still
        // unanswered.
        ChooseDevice(kDevice);
        DateListAnswer({"2020-06-01", "2020-06-09"});
        ChooseDay("2020-06-01");
        VideoListAnswer(files);
    }
};

TEST_F(CloudPageTest, DeviceListFailuresPickThePagesByErrorCode)
{
    struct Case {
        int error;
        int column;
        int outer;
        int inner;  // -1: as opened (blank)
        bool reLogin;
    };
    // 401 and 23006 ask for a new login and leave the stacks as opened; 25003 changes the outer
    // page but not the inner one; -1 stays on outer page 0 and shows inner page 3; 500 changes
    // both.
    const Case cases[] = {{401, 0, 0, -1, true},  {23006, 0, 0, -1, true}, {25003, 1, 1, -1, false},
                          {-1, 1, 0, 3, false},   {500, 1, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Closes the dialog left by the row before, so that a visible dialog at the end of this
        // row can only come from this row's error.
        if (ReLogin())
            ReLogin()->close();
        ReopenCloudPage();
        // Column 2 is the state after opening and before an answer. Checking it shows that the row
        // does not inherit the previous row's pages.
        ASSERT_EQ(ColumnPage(), 2);
        DevListAnswer(false, c.error);
        EXPECT_EQ(ColumnPage(), c.column);
        EXPECT_EQ(OuterPage(), c.outer);
        EXPECT_EQ(InnerPage(), c.inner < 0 ? 4 : c.inner);
        // A closed dialog may be gone or merely hidden, so both count as no dialog.
        EXPECT_EQ(ReLogin() && ReLogin()->isVisible(), c.reLogin);
    }
}

TEST_F(CloudPageTest, ASecondTokenFailureOnlyRaisesTheOpenDialog)
{
    DevListAnswer(false, 401);
    // A QPointer turns null when its object is destroyed, so the comparison below also fails if
    // the first dialog was deleted and another took its place. The child count catches a second
    // dialog opened beside it.
    QPointer<ReLoginView> first = ReLogin();
    ASSERT_TRUE(first && first->isVisible());
    DevListAnswer(false, 401);
    EXPECT_EQ(ReLogin(), first.data());
    EXPECT_EQ(view->findChildren<ReLoginView*>().size(), 1);
}

TEST_F(CloudPageTest, AnEmptySuccessShowsTheListWithoutRows)
{
    // Success with no devices is not a failure: column 0 is shown, the same page that a filled
    // list gets.
    DevListAnswer(true, 0);
    EXPECT_EQ(ColumnPage(), 0);
    EXPECT_TRUE(DevColumn()->Rows()->Devices().isEmpty());

    YK::Protocol::Device::Info device;
    device.id = kDevice;
    ReopenCloudPage();
    DevListAnswer(true, 0, {device});
    EXPECT_EQ(ColumnPage(), 0);
    EXPECT_EQ(DevColumn()->Rows()->Devices().size(), 1);
}

TEST_F(CloudPageTest, DaysGroupByMonthAndRecordingsByHour)
{
    // The spies listen to the window itself, so they count requests even though the workers are
    // disconnected.
    QSignalSpy dateRequests(view, &MainView::sigGetCloudDateList);
    QSignalSpy videoRequests(view, &MainView::sigGetCloudVideoList);
    QSignalSpy thumbnailRequests(view, &MainView::sigGetThumbnails);
    ChooseDevice(kDevice);
    ASSERT_EQ(dateRequests.count(), 1);
    // Choosing a device makes the page busy at once, before the worker reports a start, and the
    // back button is locked for that time.
    EXPECT_TRUE(Busy());
    EXPECT_FALSE(BackButton()->isEnabled());

    emit Disk()->sigGetCloudDateListStart();
    EXPECT_EQ(InnerPage(), 0);
    std::vector<std::string> dates{"2020-05-30", "2020-06-01", "2020-06-09"};
    emit Disk()->sigGetCloudDateListFinish(true, dates, JWError::Success);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(InnerPage(), 1);
    // Three days in two months: 2020-05 holds one day and 2020-06 holds two. The grid's list has
    // the same two entries, one for each month.
    ASSERT_EQ(Months().size(), 2);
    EXPECT_EQ(Months()[0].days.size(), 1);
    EXPECT_EQ(Months()[1].days.size(), 2);
    EXPECT_EQ(DateGrid()->dateList().size(), 2);
    EXPECT_EQ(DevIdText()->GetText(), QString::number(kDevice));
    EXPECT_FALSE(DevIdText()->isHidden());
    EXPECT_TRUE(DateText()->isHidden());

    ChooseDay("2020-06-01");
    ASSERT_EQ(videoRequests.count(), 1);
    EXPECT_EQ(videoRequests.at(0).at(1).toString(), "2020-06-01");
    // The times are hhmmss as integers, so 81000 and 84000 fall in hour 08 and 90500 in hour 09.
    // That gives two blocks, and the single thumbnail request carries 2 as its fourth argument.
    VideoListAnswer({CloudFile(1, 81000), CloudFile(2, 84000), CloudFile(3, 90500)});
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(InnerPage(), 2);
    ASSERT_EQ(Hours().size(), 2);
    ASSERT_EQ(thumbnailRequests.count(), 1);
    EXPECT_EQ(thumbnailRequests.at(0).at(3).toInt(), 2);
    EXPECT_EQ(VideoGrid()->Blocks().size(), 2);
    EXPECT_EQ(DateText()->GetText(), "2020-06-01");
    EXPECT_FALSE(DateText()->isHidden());
}

TEST_F(CloudPageTest, FailedAndEmptyListsKeepWhatWasShown)
{
    ChooseDevice(kDevice);
    DateListAnswer({"2020-06-01"});
    // A failed answer changes the inner page to 3 but leaves the month list alone; an empty
    // success changes the outer page to 1 and also keeps the old month.
    DateListAnswer({}, false);
    EXPECT_EQ(InnerPage(), 3);
    EXPECT_EQ(Months().size(), 1);
    DateListAnswer({});
    EXPECT_EQ(OuterPage(), 1);
    EXPECT_EQ(Months().size(), 1);
}

TEST_F(CloudPageTest, ThumbnailsReachTheirBlocksAndOldListsAreDropped)
{
    QSignalSpy imageRequests(view, &MainView::sigGetHttpImage);
    ShowDay({CloudFile(1, 81000), CloudFile(2, 91000), CloudFile(3, 101000), CloudFile(4, 101500)});
    ASSERT_EQ(Hours().size(), 3);
    // Buckets answer the blocks in reverse: with three of them, bucket 0 belongs to block 2,
    // bucket 1 to block 1 and bucket 2 to block 0. Within a bucket the address order is kept, so
    // u2a is image 0 and u2b image 1.
    ThumbnailAnswer({Img{{"u0"}}, Img{{"u1"}}, Img{{"u2a", "u2b"}}});
    ASSERT_EQ(imageRequests.count(), 4);
    QMap<QString, QPair<int, int>> routed;
    // Keyed by address, so the check does not depend on the order in which the requests were sent.
    // The arguments are address, block, image and list number.
    for (const auto& args : imageRequests)
        routed.insert(args.at(0).toString(), {args.at(1).toInt(), args.at(2).toInt()});
    EXPECT_EQ(routed.value("u0"), qMakePair(2, 0));
    EXPECT_EQ(routed.value("u1"), qMakePair(1, 0));
    EXPECT_EQ(routed.value("u2a"), qMakePair(0, 0));
    EXPECT_EQ(routed.value("u2b"), qMakePair(0, 1));
    const int oldList = imageRequests.at(0).at(3).toInt();

    // Another day's grid replaces this one before the worker answers for the one in between.
    imageRequests.clear();
    ChooseDay("2020-06-09");
    // Both days have three hours, so the number of buckets cannot tell their answers apart. Two
    // thumbnail requests are now open, and the first answer to arrive belongs to the first of
    // them.
    VideoListAnswer({CloudFile(5, 81000), CloudFile(6, 91000), CloudFile(7, 101000)});
    ChooseDay("2020-06-01");
    VideoListAnswer({CloudFile(1, 81000), CloudFile(2, 91000), CloudFile(3, 101000)});
    ThumbnailAnswer({Img{{"old0"}}, Img{{"old1"}}, Img{{"old2"}}});  // for the replaced grid
    EXPECT_EQ(imageRequests.count(), 0);
    QImage red(118, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Block 0, image 0 exists in the new grid too; only the list number shows that this picture is
    // late and must not be drawn.
    emit Images()->sigGetHttpImageFinish(red, 0, 0, oldList);
    EXPECT_TRUE(VideoGrid()->Blocks().at(0)->Thumbnail(0).isNull());

    // The second answer matches the grid on show, so its three addresses are requested under a new
    // list number, and a picture with that number is accepted.
    ThumbnailAnswer({Img{{"n0"}}, Img{{"n1"}}, Img{{"n2"}}});
    ASSERT_EQ(imageRequests.count(), 3);
    const int newList = imageRequests.at(0).at(3).toInt();
    EXPECT_NE(newList, oldList);
    emit Images()->sigGetHttpImageFinish(red, 0, 0, newList);
    EXPECT_FALSE(VideoGrid()->Blocks().at(0)->Thumbnail(0).isNull());
}

TEST_F(CloudPageTest, BackForwardAndRefreshByLevel)
{
    QSignalSpy dateRequests(view, &MainView::sigGetCloudDateList);
    QSignalSpy videoRequests(view, &MainView::sigGetCloudVideoList);
    QSignalSpy thumbnailRequests(view, &MainView::sigGetThumbnails);
    // Nothing chosen yet: refresh does nothing.
    RefreshButton()->click();
    EXPECT_EQ(dateRequests.count() + videoRequests.count(), 0);

    ShowDay({CloudFile(1, 81000), CloudFile(2, 84000), CloudFile(3, 90500)});
    // Kept to show that going back and forward reuses the same block widget. Together with the
    // unchanged request counts it proves that the recordings were neither fetched nor built again.
    auto* grid = VideoGrid()->Blocks().first();
    BackButton()->click();
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(InnerPage(), 1);
    EXPECT_TRUE(DateText()->isHidden());
    EXPECT_TRUE(ForwardButton()->isEnabled());
    ForwardButton()->click();
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(InnerPage(), 2);
    EXPECT_FALSE(DateText()->isHidden());
    EXPECT_EQ(VideoGrid()->Blocks().first(), grid);
    EXPECT_EQ(videoRequests.count(), 1);
    EXPECT_EQ(thumbnailRequests.count(), 1);

    RefreshButton()->click();
    // At level 1 a refresh repeats the request for the shown day, here the second one after the
    // request made by ShowDay().
    ASSERT_EQ(videoRequests.count(), 2);
    EXPECT_EQ(videoRequests.at(1).at(1).toString(), "2020-06-01");
    EXPECT_EQ(InnerPage(), 0);
    EXPECT_TRUE(Busy());
    // Busy: a second refresh waits for the answer.
    RefreshButton()->click();
    EXPECT_EQ(videoRequests.count(), 2);
    VideoListAnswer({CloudFile(1, 81000)});
    BackButton()->click();
    RefreshButton()->click();
    // Back at level 0 the same button asks for the days instead: one request came from ShowDay()
    // and this is the second.
    EXPECT_EQ(dateRequests.count(), 2);
}

TEST_F(CloudPageTest, TheTreeMenuLeavesTheShownDayUnlessADateRequestRuns)
{
    constexpr int kOther = 5200301;
    QSignalSpy dateRequests(view, &MainView::sigGetCloudDateList);
    ShowDay({CloudFile(1, 81000)});
    // A list still running: the menu only brings the page back.
    RefreshButton()->click();
    ASSERT_TRUE(Busy());
    // Moves the window off the cloud page so that the return to it can be seen.
    view->RightStack()->setCurrentIndex(MainView::PreviewPage);
    ChooseDeviceFromTheTree(kOther);
    EXPECT_EQ(view->RightStack()->currentIndex(), MainView::CloudShowPage);
    EXPECT_EQ(Level(), 1);
    EXPECT_FALSE(DateText()->isHidden());
    // The one date request is from ShowDay(); while busy, the menu sends none and keeps the level
    // and the date text.
    EXPECT_EQ(dateRequests.count(), 1);

    // The answer ends the busy state. The same menu entry now drops the shown day, goes to level 0
    // and requests the other device's days.
    VideoListAnswer({CloudFile(1, 81000)});
    ChooseDeviceFromTheTree(kOther);
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(DateText()->isHidden());
    ASSERT_EQ(dateRequests.count(), 2);
    EXPECT_EQ(qvariant_cast<YK::Protocol::Device::Info>(dateRequests.at(1).at(0)).id, kOther);
    EXPECT_TRUE(Busy());
    EXPECT_FALSE(BackButton()->isEnabled());
    EXPECT_FALSE(ForwardButton()->isEnabled());
    EXPECT_EQ(view->leftBarCurSel(), 3);
}

TEST_F(CloudPageTest, ThePlayerTitlesTheRecordingByKind)
{
    ShowDay({CloudFile(1, 81000, 3), CloudFile(2, 84000, 0), CloudFile(3, 90500, 4)});
    QSignalSpy playRequests(view, &MainView::sigStartPlay);
    struct Case {
        int index;
        QString kind;
    };
    // Recording type 3 gets the first title, while 0 and 4 both get the second.
    for (const Case& c : {Case{0, "报警录像"}, Case{1, "普通录像"}, Case{2, "普通录像"}}) {
        // Turns the flat index into hour and file, which works because the first hour holds two
        // recordings: 0 is hour 0 file 0, 1 is hour 0 file 1, and 2 is hour 1 file 0.
        PlayFile(Hours().value(c.index / 2).files.value(c.index % 2));
        ASSERT_NE(Player(), nullptr);
        auto* subTitle = Player()->findChild<QYkWidget::Text*>("subTitle");
        EXPECT_EQ(subTitle->GetText(), QStringLiteral("%1 (ID:%2)").arg(c.kind).arg(kDevice));
    }
    EXPECT_EQ(playRequests.count(), 3);
    EXPECT_EQ(Player()->findChild<QYkWidget::Text*>("title")->GetText(), "2020-06-01 09:05:00");
}

TEST_F(CloudPageTest, PreviousAndNextStepAcrossHoursAndStopWithoutANeighbour)
{
    ShowDay({CloudFile(1, 81000), CloudFile(2, 84000), CloudFile(3, 90500)});
    QSignalSpy playRequests(view, &MainView::sigStartPlay);
    // Starts on recording 2, the last of hour 08. Next crosses into hour 09 to recording 3, and
    // two steps back pass 2 and end on 1.
    PlayFile(Hours()[0].files[1]);
    emit Player()->sigNextVideo();
    ASSERT_EQ(playRequests.count(), 2);
    EXPECT_EQ(Playing().id, 3);
    emit Player()->sigPreVideo();
    emit Player()->sigPreVideo();
    EXPECT_EQ(Playing().id, 1);

    // The same day listed again with fewer recordings while the player stays open on the second.
    PlayFile(Hours()[0].files[1]);
    const int before = playRequests.count();
    // Recording 2 is now the last one listed, so next has no neighbour: no play request goes out
    // and the current recording stays.
    VideoListAnswer({CloudFile(1, 81000), CloudFile(2, 84000)});
    emit Player()->sigNextVideo();
    EXPECT_EQ(playRequests.count(), before);
    EXPECT_EQ(Playing().id, 2);
}

TEST_F(CloudPageTest, DownloadsAreNumberedAndStartedOnTheWorker)
{
    ShowDay({CloudFile(1, 81000)});
    // Leaves the start signal without a receiver, so no transfer runs. This has to come before the
    // spy is made, because the wildcard would disconnect the spy as well.
    QObject::disconnect(view, &MainView::sigCloudDiskStartDownload, nullptr, nullptr);
    QSignalSpy downloads(view, &MainView::sigCloudDiskStartDownload);
    PlayFile(Hours()[0].files[0]);
    emit Player()->sigStartDownload();
    emit Player()->sigStartDownload();
    ASSERT_EQ(downloads.count(), 2);
    EXPECT_EQ(downloads.at(0).at(3).toString(), DownloadDataFolder() + "rec1.mp4");
    EXPECT_EQ(downloads.at(1).at(3).toString(), DownloadDataFolder() + "rec1(1).mp4");
    EXPECT_NE(downloads.at(0).at(2).toInt(), downloads.at(1).at(2).toInt());
    // Nothing receives the start signal here, so the numbered file must exist without any transfer
    // having begun.
    EXPECT_TRUE(QFileInfo::exists(downloads.at(1).at(3).toString()));
}

TEST_F(CloudPageTest, ListsDisableThePageBackButtonAndItLeavesForHome)
{
    ChooseDevice(kDevice);
    emit Disk()->sigGetCloudDateListStart();
    EXPECT_FALSE(ServiceBackButton()->isEnabled());
    std::vector<std::string> dates{"2020-06-01"};
    emit Disk()->sigGetCloudDateListFinish(true, dates, JWError::Success);
    EXPECT_TRUE(ServiceBackButton()->isEnabled());
    EXPECT_TRUE(RecordBackGroup()->isHidden());

    ServiceBackButton()->click();
    EXPECT_EQ(view->LeftStack()->currentIndex(), MainView::DevListPage);
    EXPECT_EQ(view->RightStack()->currentIndex(), MainView::PreviewPage);
    EXPECT_EQ(view->leftBarCurSel(), 0);
    EXPECT_FALSE(Busy());
    // Opening the page again starts from nothing chosen: level 2, the blank inner page 4, column 2
    // and no device id, whatever was shown before leaving.
    ReopenCloudPage();
    EXPECT_FALSE(ServiceBackButton()->isHidden());
    EXPECT_EQ(ColumnPage(), 2);
    EXPECT_EQ(InnerPage(), 4);
    EXPECT_EQ(Level(), 2);
    EXPECT_TRUE(DevIdText()->isHidden());
}
