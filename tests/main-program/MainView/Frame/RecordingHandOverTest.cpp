// Recordings that run while the main window hands over or quits from the tray end in whole
// files: a simulated camera streams, the window records it, and ffmpeg decodes what was written.
#include "FrameFixture.h"

#include "DelDevView.h"
#include "MediaTool.h"
#include "PreviewManager.h"
#include "SavePaths.h"
#include "SimulatedCamera.h"
#include "SystemMenu.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

class RecordingHandOverTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(records.isValid());
        // The settings page takes the folder from the store when the window opens.
        SetIni("Path/recordPath", QUrl::fromLocalFile(records.path() + "/").toString());
        SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(records.path() + "/").toString());
    }

    // Previews and records each camera in its own window until every recording holds some
    // key frames.
    void RecordCameras(std::vector<std::unique_ptr<SimulatedCamera>>& cameras)
    {
        PreviewManager* manager = view->Previews();
        // Queued pictures may still arrive after the wait, so the count lives with the fixture.
        QObject::connect(manager, &PreviewManager::sigGotFrameV, view.data(),
                         [this](int, int devId, YK::Protocol::Device::FrameData&) { ++frames[devId]; });
        for (int i = 0; i < int(cameras.size()); ++i) {
            const auto info = cameras[i]->Login();
            manager->StartPreview(i, info);
            ASSERT_TRUE(QTest::qWaitFor([&] { return frames.value(info.id) > 0; }, 20000));
            manager->StartRecord(info.id, i);
            view->AddRecording(info.id);
            frames[info.id] = 0;
        }
        // A key frame every 10 frames: 30 frames give every file several.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto& camera : cameras)
                    if (frames.value(camera->sim.deviceId()) < 30)
                        return false;
                return true;
            },
            30000));
    }

    // Every file in the record folder, each decoded by ffmpeg without a message.
    void ExpectWholeFiles(int count)
    {
        QStringList files;
        for (const QFileInfo& info : QDir(records.path()).entryInfoList({"*.mp4"}, QDir::Files, QDir::Name))
            files << info.absoluteFilePath();
        for (const QString& dir : QDir(records.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo& info :
                 QDir(records.path() + "/" + dir).entryInfoList({"*.mp4"}, QDir::Files, QDir::Name))
                files << info.absoluteFilePath();
        ASSERT_EQ(files.size(), count) << files.join(", ").toStdString();
        for (const QString& file : files) {
            QByteArray err;
            EXPECT_TRUE(MediaTool::Ffmpeg({"-v", "error", "-i", file, "-f", "null", "-"}, nullptr, &err))
                << file.toStdString();
            EXPECT_TRUE(err.trimmed().isEmpty()) << err.toStdString();
        }
    }

    QTemporaryDir records;
    QMap<int, int> frames;  // pictures per device since its recording started
};

TEST_F(RecordingHandOverTest, LogoutWhileRecordingLeavesWholeFiles)
{
    std::vector<std::unique_ptr<SimulatedCamera>> cameras;
    cameras.push_back(std::make_unique<SimulatedCamera>(3100001));
    Open(1001, "tok");
    RecordCameras(cameras);
    view->OnLogout();
    ASSERT_TRUE(view->QuestionDialog());
    emit view->QuestionDialog()->sigSure();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(WaitForLoginProgram());
    ExpectWholeFiles(1);
}

TEST_F(RecordingHandOverTest, TrayQuitDuringTwoRecordingsAsksNothingAndLeavesWholeFiles)
{
    std::vector<std::unique_ptr<SimulatedCamera>> cameras;
    cameras.push_back(std::make_unique<SimulatedCamera>(3100002));
    cameras.push_back(std::make_unique<SimulatedCamera>(3100003));
    Open(1001, "tok");
    RecordCameras(cameras);
    emit view->TrayMenu()->sigClose();
    EXPECT_TRUE(view.isNull() || !view->QuestionDialog());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 20000));
    ExpectWholeFiles(2);
}

}  // namespace
