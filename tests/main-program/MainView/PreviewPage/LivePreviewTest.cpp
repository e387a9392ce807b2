// Starting from the tree, the log-in outcomes through the page's real LoginManager, a stalled
// device, screenshots and the record button's checks.
#include "LivePreviewFixture.h"

#include "LiveStreamService.h"
#include "LoginManager.h"
#include "PreviewManager.h"
#include "PreviewWidget.h"
#include "SavePaths.h"
#include "widgets/IButton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace PreviewPageTest;
using Fakes::LiveStreamService;

TEST_F(LivePreview, DevicesFromTheTreeDrawTheirOwnColoursInEveryGridAndAfterAPageChange)
{
    OpenShown();
    QMap<int, int> expected;
    for (int i = 0; i < 4; ++i) {
        auto info = AddCamera(i);
        view->OnDevStartPlay(info, 0);
        expected.insert(i, i);
    }
    EXPECT_TRUE(WindowsShowColours(expected));
    EXPECT_EQ(view->PreviewModel().VideoWindows().size(), 4);

    // Starting a device that plays focuses its window; no second stream starts.
    auto again = PreviewPageModel::Info(view->PreviewModel().Devices().value(1003));
    view->OnDevStartPlay(again, 0);
    EXPECT_EQ(view->curPreviewAreaFocus(), 2);
    EXPECT_EQ(sims[2]->liveStream().startedVariants().size(), 1u);

    // A grid of one: one window per page, the device of window 0 first.
    view->setCurPreviewAreaMode(1);
    EXPECT_TRUE(WindowsShowColours({{0, 0}}));
    view->findChild<QYkWidget::IButton*>("nextPageButton")->click();
    EXPECT_TRUE(WindowsShowColours({{0, 1}}));
    // Back to nine: all four again, in their order.
    view->setCurPreviewAreaMode(3);
    EXPECT_TRUE(WindowsShowColours(expected));
}

// A refused direct log-in goes on to the relay route, which the same camera refuses too.
TEST_F(LivePreview, RefusedStoredPasswordIsRetriedBlankOnceAndKeptInTheRecord)
{
    OpenShown();
    auto info = AddCamera(0);
    ServeRelay(0);
    info.password = "stale";
    // The camera refuses every log-in as a wrong password, on every route.
    sims[0]->refuse(1011);
    QSignalSpy results(view->Logins(), &LoginManager::loginFinished);
    view->OnDevStartPlay(info, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() >= 2; }, 20000))
        << results.size() << " " << (results.isEmpty() ? -1 : results.first().at(2).toInt());
    QTest::qWait(300);  // a third log-in would be queued by now
    ASSERT_EQ(results.size(), 2);
    for (const auto& result : results) {
        EXPECT_FALSE(result.at(0).toBool());
        EXPECT_EQ(result.at(2).value<LoginManager::ResultType>(), LoginManager::LoginRefused);
    }
    EXPECT_EQ(view->PreviewModel().Devices().value(1001).password, "stale");
    EXPECT_EQ(Window(0)->CurrentPage(), PreviewWidget::FailedPage);
    EXPECT_EQ(FailedText(0), "用户名或密码错误,");
    EXPECT_TRUE(sims[0]->liveStream().startedVariants().empty());
}

TEST_F(LivePreview, DeviceWithoutPasswordAsksForOneAndStartsNoStream)
{
    OpenShown();
    auto info = AddCamera(0, "");
    QSignalSpy results(view->Logins(), &LoginManager::loginFinished);
    view->OnDevStartPlay(info, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 20000));
    EXPECT_EQ(results.first().at(2).value<LoginManager::ResultType>(), LoginManager::LoginNoPassword);
    // The window leaves its connecting page where the page handles the result, in place of a
    // stream start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window(0)->IsConnecting(); }, 5000));
    EXPECT_TRUE(sims[0]->liveStream().startedVariants().empty());
}

TEST_F(LivePreview, StalledStreamStartNeverHoldsTheGuiThreadAndOthersKeepDrawing)
{
    OpenShown();
    auto first = AddCamera(0);
    auto stalled = AddCamera(1);
    sims[1]->setBehaviour(Fakes::Role::Device, Fakes::Behaviour::Silent, LiveStreamService::kStart);
    view->OnDevStartPlay(first, 0);
    ASSERT_TRUE(WindowsShowColours({{0, 0}}));

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worstGap = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        worstGap = std::max(worstGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    heartbeat.start(10);
    // Drawing the running window alone already delays the timer on a busy machine: that is the
    // baseline the stalled start must not add a second to.
    QTest::qWait(1500);
    const qint64 baselineGap = worstGap;
    worstGap = 0;
    QSignalSpy states(view->Previews(), &PreviewManager::sigPreview);
    view->OnDevStartPlay(stalled, 0);
    const auto failed = [&] {
        for (const auto& state : states)
            if (state.at(1).toInt() == 1002 && state.at(2).value<PreviewManager::State>() == PreviewManager::StartFailed)
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(failed, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window(1)->IsConnecting(); }, 5000));
    // Reading the pictures back renders on this thread: it is not the start's doing.
    heartbeat.stop();
    EXPECT_LT(worstGap, baselineGap + 1000);
    EXPECT_TRUE(WindowsShowColours({{0, 0}}, 1000));
}

TEST_F(LivePreview, ScreenshotAndRecordButtonChecks)
{
    OpenShown();
    auto info = AddCamera(0);
    view->OnDevStartPlay(info, 0);
    ASSERT_TRUE(WindowsShowColours({{0, 0}}));
    view->setCurPreviewAreaFocus(0);

    QSignalSpy shots(view->Previews(), &PreviewManager::sigGetScreenshotSuc);
    view->findChild<QYkWidget::IButton*>("screenshotButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shots.isEmpty(); }, 5000));
    const QStringList files = QDir(pictures.path()).entryList({"1001-*.jpg"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^1001-\\d{14}\\.jpg$").match(files.first()).hasMatch());
    QImageReader reader(pictures.filePath(files.first()));
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(640, 360));
    EXPECT_TRUE(Near(picture.pixel(320, 180), CameraColour(0)));

    // A missing record folder refuses the recording.
    const QString gone = records.path() + "/gone/";
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(gone).toString());
    QYkWidget::IButton* record = view->findChild<QYkWidget::IButton*>("recordButton");
    record->click();
    EXPECT_TRUE(view->Recordings().empty());
    EXPECT_EQ(record->GetImageIndex(), 0);

    // A stop before 10 s is refused and the recording goes on; after 10 s the file is written.
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(records.path() + "/").toString());
    record->click();
    ASSERT_EQ(view->Recordings().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RecordedSeconds(1001) >= 1; }, 5000));
    record->click();
    EXPECT_EQ(view->Recordings().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RecordedSeconds(1001) >= 11; }, 20000));
    QSignalSpy written(view->Previews(), &PreviewManager::sigRecordWritten);
    record->click();
    EXPECT_TRUE(view->Recordings().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !written.isEmpty(); }, 20000));
    const QString file = written.first().at(1).toString();
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height",
                            "-of", "csv=p=0", file});
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(QString(probe.readAllStandardOutput()).trimmed(), "h264,640,360");
}
