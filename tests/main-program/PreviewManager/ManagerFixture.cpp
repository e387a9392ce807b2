/*
 * Builds a preview manager on scripted fake previews for each test and offers helpers that start a
 * session, feed it frames and wait for the pictures that come out. Frames go in through the fake's
 * Feed; the results come back as queued signals that the probe stores, so the waits run the event
 * loop and then look at the probe. Save paths, the disk-space query and g_devHD outlive a single
 * test, so SetUp puts them into a known state first.
 */
#include "ManagerFixture.h"

#include "DevHD.h"
#include "DiskSpace.h"
#include "SavePaths.h"
#include "TestStream.h"

#include <QCoreApplication>
#include <QUrl>

using YK::Protocol::Device::FrameData;
using YK::Protocol::Device::LoginInfo;

void ManagerFixture::SetUp()
{
    ASSERT_TRUE(records.isValid() && pictures.isValid());
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(records.path() + "/").toString());
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(pictures.path() + "/").toString());
    SavePaths::SetLoopRecording(false);
    DiskSpace::SetQuery({});
    g_devHD.clear();
    manager = std::make_unique<PreviewManager>(script.Factory());
    // Connected before any session starts, so the probe's lists hold the manager's whole history.
    probe = std::make_unique<ManagerProbe>(*manager);
}

void ManagerFixture::TearDown()
{
    // The manager goes first, so signals it sends while ending still have a living receiver.
    manager.reset();
    probe.reset();
    DiskSpace::SetQuery({});
    g_devHD.clear();
}

LoginInfo ManagerFixture::Login(int devId, int installMode)
{
    LoginInfo info;
    info.id = devId;
    info.lan = true;
    info.ip = "127.0.0.1";
    info.installMode = installMode;
    info.panoX = 100;
    info.panoY = 90;
    info.panoR = 80;
    return info;
}

FakePreview* ManagerFixture::StartFake(int areaIndex, int devId, int installMode)
{
    manager->StartPreview(areaIndex, Login(devId, installMode));
    // The stream opens on a start thread: the session is there, or the failure reported.
    const bool open = probe->WaitFor([&] {
        const auto states = probe->StatesOf(areaIndex);
        return manager->HasAreaSession(areaIndex) || (!states.empty() && states.back() == PreviewManager::StartFailed);
    });
    // Null for a timeout as well as for a reported failure, which ends the wait without a session.
    if (!open || !manager->HasAreaSession(areaIndex))
        return nullptr;
    // The newest fake is this call's own only as long as starts are made one at a time.
    return script.Newest();
}

qint64 ManagerFixture::FeedVideo(FakePreview* preview, int from, int to, qint64 base)
{
    const auto frames = TestStream::VideoFrames(TestStream::Small(), base);
    // Stays -1 when the range is empty.
    qint64 last = -1;
    for (int i = from; i < to; ++i) {
        // The index wraps round, so a range longer than the stream repeats frames with the stamps
        // they had before.
        const FrameData& frame = frames[static_cast<std::size_t>(i) % frames.size()];
        preview->Feed(frame);
        last = frame.timestamp;
    }
    return last;
}

FakePreview* ManagerFixture::StartWithPictures(int areaIndex, int devId, int count)
{
    FakePreview* preview = StartFake(areaIndex, devId);
    if (!preview)
        return nullptr;
    const qint64 last = FeedVideo(preview, 0, count, 1700000000000);
    return WaitForPicture(areaIndex, last) ? preview : nullptr;
}

bool ManagerFixture::WaitForPictures(int areaIndex, std::size_t n, int timeoutMs)
{
    return probe->WaitFor(
        [&] {
            std::size_t count = 0;
            for (const auto& picture : probe->pictures)
                count += picture.areaIndex == areaIndex ? 1 : 0;
            return count >= n;
        },
        timeoutMs);
}

bool ManagerFixture::WaitForPicture(int areaIndex, qint64 timestamp, int timeoutMs)
{
    return probe->WaitFor(
        [&] {
            // Searches from the newest picture back and lets the window's first hit decide: other
            // windows are skipped, and an older picture with the right stamp does not count.
            for (auto it = probe->pictures.rbegin(); it != probe->pictures.rend(); ++it)
                if (it->areaIndex == areaIndex)
                    return it->timestamp == timestamp;
            return false;
        },
        timeoutMs);
}

void ManagerFixture::Deliver()
{
    // Handles what is queued by now and does not wait for more.
    QCoreApplication::processEvents();
}
