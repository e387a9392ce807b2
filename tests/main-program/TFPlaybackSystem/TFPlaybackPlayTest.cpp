/*
 * Plays generated recordings from the simulated card through the whole path of search, session,
 * decoder and signals. The decoded pictures are compared with those ffmpeg makes from the same
 * frames, and the requests the simulator received show how a jump was carried out. Each test
 * searches first, because playing needs an entry from the list found, then starts playback on the
 * worker thread and waits for its result. Protocol versions below 3 take the older route, which
 * has its own commands.
 */
#include "TFPlaybackFixture.h"

#include "MediaTool.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTemporaryDir>

using namespace YK::Protocol::Device;

namespace {

// MD5 of every picture ffmpeg decodes from the recording's video, from frame index on.
std::vector<QByteArray> ReferencePictures(const Fakes::CardRecording& recording, std::size_t first)
{
    QByteArray stream;
    bool hevc = false;
    for (std::size_t i = first; i < recording.frames.size(); ++i) {
        const auto& frame = recording.frames[i];
        // Audio has no place in the elementary stream given to ffmpeg.
        if (frame.type == 24)
            continue;
        // Video types from 40 on are HEVC and lower ones H.264; the choice decides which demuxer
        // ffmpeg is told to use.
        hevc = frame.type >= 40;
        stream.append(frame.data.data(), static_cast<int>(frame.data.size()));
    }
    QTemporaryDir folder;
    const QString in = folder.filePath("served.es");
    QByteArray raw;
    if (!MediaTool::WriteFile(in, stream)
        || !MediaTool::Ffmpeg({"-f", hevc ? "hevc" : "h264", "-i", in, "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"},
                              &raw))
        return {};
    // In yuv420p a full brightness plane is followed by two colour planes of a quarter its size
    // each: 160x90 takes 14400 + 3600 + 3600 = 21600 bytes.
    const int size = recording.width * recording.height * 3 / 2;
    std::vector<QByteArray> pictures;
    // Stops before an incomplete picture at the end of the output.
    for (int at = 0; at + size <= raw.size(); at += size)
        pictures.push_back(QCryptographicHash::hash(raw.mid(at, size), QCryptographicHash::Md5));
    return pictures;
}

QString UtcText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss");
}

}  // namespace

class TFPlaybackPlayTest : public TFPlaybackFixture {};

TEST_F(TFPlaybackPlayTest, DecodedPicturesMatchTheServedRecordingFromTheFirstFrame)
{
    struct Case {
        const char* name;
        bool direct;
        int protocolVersion;
        std::size_t recording;
        int offset;  // -1: StartPlay from the start
    };
    const Case cases[] = {
        {"newer, direct, from the start", true, 3, 1, -1},
        {"newer, relay, from 3 s", false, 3, 1, 3},
        {"older, direct, from the start", true, 2, 2, -1},
        {"older, relay, from 2 s", false, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = Search(Login(c.direct, c.protocolVersion));
        ASSERT_EQ(list.size(), 3u);
        const Fakes::CardRecording& served = Day()[c.recording];
        const bool isOld = c.protocolVersion < 3;
        // The spies belong to one case, so index 0 is that case's first picture, label or result.
        QSignalSpy result(system.get(), &TFPlaybackSystem::sigPlayResult);
        QSignalSpy pictures(system.get(), &TFPlaybackSystem::sigGotFrameV);
        QSignalSpy times(system.get(), &TFPlaybackSystem::sigTimeChanged);
        const auto info = list[c.recording];
        if (c.offset < 0)
            Call([this, isOld, info] { system->StartPlay(isOld, info); });
        else
            Call([this, isOld, info, c] { system->StartPlayTimeLine(isOld, info, c.offset); });
        ASSERT_TRUE(WaitForSignals(result));
        EXPECT_TRUE(result.front().at(0).toBool());

        // The first 48 pictures are always queued; later ones may be dropped when the
        // older protocol outruns the decoder.
        const std::size_t first = Fakes::MemoryCardService::StartFrame(served, std::max(c.offset, 0));
        const auto reference = ReferencePictures(served, first);
        const std::size_t count = std::min<std::size_t>(48, reference.size());
        ASSERT_TRUE(WaitUntil([&] { return static_cast<std::size_t>(pictures.size()) >= count; }, kWaitMs));
        // Further pictures may arrive until the stop takes effect; the loops below read the first
        // count entries only, and those no longer change.
        Call([this] { system->RealStopPlay(); });
        for (std::size_t i = 0; i < count; ++i) {
            const auto picture = pictures[static_cast<int>(i)].at(0).value<FrameData>();
            const QByteArray bytes(picture.data.data(), static_cast<int>(picture.data.size()));
            // Equal hashes mean that every byte matches, so the player must deliver packed yuv420p
            // without padding, in the same order as ffmpeg.
            ASSERT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Md5), reference[i]) << "picture " << i;
            ASSERT_EQ(picture.width, served.width);
        }
        // The time label follows the pictures' stamps in UTC (whole seconds on the older protocol).
        const qint64 stamp = static_cast<qint64>(served.start) * 1000 + served.frames[first].offsetMs;
        EXPECT_EQ(times.front().at(0).toString(), UtcText(stamp));
        // Every picture's label, across the seconds the first pictures span.
        ASSERT_GE(times.size(), static_cast<int>(count));
        // Label and picture are paired by index, so the system has to emit one label for each
        // picture, in the same order.
        for (std::size_t i = 0; i < count; ++i) {
            const qint64 timestamp = pictures[static_cast<int>(i)].at(0).value<FrameData>().timestamp;
            ASSERT_EQ(times[static_cast<int>(i)].at(0).toString(), UtcText(timestamp)) << "picture " << i;
        }
        // Either state will do, as a short recording may have finished by itself before the stop
        // arrived.
        ASSERT_TRUE(WaitUntil([&] { return !system->PlayState() || system->PlayState() == 5; }));
    }
}

// The newer protocol carries out a jump by opening the stream again at a later time, the older one
// by a seek command in the running stream. The count of open requests taken before the jump tells
// the two apart.
TEST_F(TFPlaybackPlayTest, JumpsRestartTheNewerStreamAndSeekInsideTheOlderOne)
{
    const Fakes::CardRecording& served = Day()[0];  // 10:59:50, 20 s
    for (const bool isOld : {false, true}) {
        SCOPED_TRACE(isOld ? "older" : "newer");
        const auto list = Search(Login(true, isOld ? 2 : 3));
        ASSERT_EQ(list.size(), 3u);
        QSignalSpy result(system.get(), &TFPlaybackSystem::sigPlayResult);
        QSignalSpy pictures(system.get(), &TFPlaybackSystem::sigGotFrameV);
        const auto info = list[0];
        Call([this, isOld, info] { system->StartPlay(isOld, info); });
        ASSERT_TRUE(WaitForSignals(result));
        ASSERT_TRUE(result.front().at(0).toBool());
        // Requests of the earlier round stay in the simulator's record, so the count is compared
        // with this value and not with 1.
        const int opens = Received(true, isOld ? 152 : 363);

        Call([this, isOld] { system->Jump(isOld, 12); });
        if (isOld) {
            ASSERT_TRUE(WaitUntil([&] {
                for (const auto& request : sim->received(Fakes::Role::Device))
                    if (request.command == 158 && request.packet.int32(4) == 12)
                        return true;
                return false;
            }));
            EXPECT_EQ(Received(true, 152), opens);  // sought inside the running stream
        } else {
            ASSERT_TRUE(WaitUntil([&] { return Received(true, 363) == opens + 1; }));
            const auto requests = sim->received(Fakes::Role::Device);
            // Searches from the end, because the open request that started playback has the same
            // command number.
            auto open = std::find_if(requests.rbegin(), requests.rend(), [](const Fakes::Request& r) {
                return r.command == 363;
            });
            // The target crosses the hour: 10:59:50 plus 12 s is 11:00:02, so bytes 20 to 22 hold
            // 11, 0 and 2. Adding to the seconds alone would give 62.
            EXPECT_EQ(open->packet.byte(20), 11);  // 10:59:50 + 12 s
            EXPECT_EQ(open->packet.byte(21), 0);
            EXPECT_EQ(open->packet.byte(22), 2);
        }
        // Pictures keep coming after the jump.
        const int before = pictures.size();
        // Asks for at least six more pictures, so a few that were already on their way at the jump
        // are not enough.
        ASSERT_TRUE(WaitUntil([&] { return pictures.size() > before + 5; }, kWaitMs));
        Call([this] { system->RealStopPlay(); });
        ASSERT_TRUE(WaitUntil([&] { return system->PlayState() == 5; }));
        (void)served;
    }
}

TEST_F(TFPlaybackPlayTest, PauseDropsFramesAndResumeContinues)
{
    const auto list = Search(Login(true, 3));
    ASSERT_EQ(list.size(), 3u);
    QSignalSpy result(system.get(), &TFPlaybackSystem::sigPlayResult);
    QSignalSpy pictures(system.get(), &TFPlaybackSystem::sigGotFrameV);
    const auto info = list[0];
    Call([this, info] { system->StartPlay(false, info); });
    ASSERT_TRUE(WaitForSignals(result));
    ASSERT_TRUE(WaitUntil([&] { return pictures.size() >= 5; }, kWaitMs));

    // State 0 makes the system drop frames while the session stays open.
    system->SetPlayState(0);
    system->StopPlay();
    const int paused = pictures.size();
    // The stream runs on: the device is acknowledged again meanwhile.
    const int acks = Received(true, 364);
    // A new acknowledgement proves that data kept arriving during the pause; without it, an
    // unchanged picture count could simply mean that the stream had stalled.
    ASSERT_TRUE(WaitUntil([&] { return Received(true, 364) > acks; }, kWaitMs));
    // Handles what is still queued for the test thread before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(pictures.size(), paused);

    // The state has to allow pictures again before PlayAgain runs, or the resumed frames would be
    // dropped as well.
    system->SetPlayState(1);
    Call([this] { system->PlayAgain(false, 8); });
    ASSERT_TRUE(WaitUntil([&] { return pictures.size() > paused + 5; }, kWaitMs));
    Call([this] { system->RealStopPlay(); });
    ASSERT_TRUE(WaitUntil([&] { return system->PlayState() == 5; }));
}
