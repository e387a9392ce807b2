// Recording against the record folder's free space, told through the free-space seam.
#include "LivePreviewFixture.h"

#include "DiskSpace.h"
#include "PreviewManager.h"
#include "RecordLimits.h"
#include "SavePaths.h"
#include "widgets/IButton.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace PreviewPageTest;

namespace {

constexpr qint64 kGiB = qint64(1) << 30;

class LivePreviewDisk : public LivePreview {
protected:
    void SetUp() override
    {
        LivePreview::SetUp();
        SavePaths::SetLoopRecording(false);
        DiskSpace::SetQuery([this](const QString&) { return std::optional<qint64>(freeBytes.load()); });
    }
    void TearDown() override
    {
        DiskSpace::SetQuery({});
        LivePreview::TearDown();
    }

    // Camera 0 drawing in the focused window 0.
    QYkWidget::IButton* StartCamera()
    {
        OpenShown();
        auto info = AddCamera(0);
        view->OnDevStartPlay(info, 0);
        EXPECT_TRUE(WindowsShowColours({{0, 0}}));
        view->setCurPreviewAreaFocus(0);
        return view->findChild<QYkWidget::IButton*>("recordButton");
    }

    std::atomic<qint64> freeBytes{10 * kGiB};
};

}  // namespace

TEST_F(LivePreviewDisk, UnderAHundredMegabytesFreeRefusesARecording)
{
    QYkWidget::IButton* record = StartCamera();
    ASSERT_TRUE(record);
    freeBytes = qint64(0.05 * kGiB);
    record->click();
    EXPECT_EQ(ShownNotice(), "保存录像磁盘低于100M");
    EXPECT_TRUE(view->Recordings().empty());
    EXPECT_EQ(record->GetImageIndex(), 0);
}

// With loop recording off, a segment that finds the disk full ends the recording and is not
// written; the button goes idle and the next click is refused while the disk stays full.
TEST_F(LivePreviewDisk, ARecordingEndsByItselfWhenTheDiskFills)
{
    RecordLimits limits;
    limits.frames = 50;  // two seconds a segment
    QYkWidget::IButton* record = StartCamera();
    ASSERT_TRUE(record);
    view->Previews()->SetRecordLimits(limits);
    QSignalSpy written(view->Previews(), &PreviewManager::sigRecordWritten);
    record->click();
    ASSERT_EQ(view->Recordings().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RecordedSeconds(1001) >= 1; }, 10000));

    freeBytes = qint64(0.05 * kGiB);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Recordings().empty(); }, 20000));
    EXPECT_EQ(record->GetImageIndex(), 0);
    EXPECT_EQ(view->RecordedSeconds(1001), -1) << "no count is left behind";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !written.isEmpty(); }, 10000));
    EXPECT_FALSE(written.last().at(2).toBool()) << "the segment that found the disk full is dropped";

    record->click();
    EXPECT_EQ(ShownNotice(), "保存录像磁盘低于100M");
    EXPECT_TRUE(view->Recordings().empty());
}
