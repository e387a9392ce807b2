/*
 * Plays simulated card recordings through VideoPlayHelper and checks the delivered frames, the
 * reported states and the requests the simulator received. A test typically sets the card's
 * recordings and controls, starts a player on a PlayRecorder, waits for a state or a number of
 * frames, stops the player and compares payloads with the source. Playback runs on its own thread,
 * so results are read only after such a wait. Controls are set before Play(), except where a test
 * lifts a fault to watch the next run recover.
 */
#include "TFCardFixture.h"

#include "MediaTool.h"

#include <QTemporaryDir>

#include <algorithm>
#include <future>

using namespace YK::Protocol::Device;
using Player = TFCard::VideoPlayHelper;

namespace {

struct Route {
    const char* name;
    bool direct;
    int protocolVersion;
};

// Both routes in both protocol generations. The order matters: the offset test takes the first two
// entries as the newer ones. The names serve only to label failures.
const Route kRoutes[] = {
    {"LanGetImageNew", true, 3},
    {"MRGetImageNew", false, 3},
    {"LanGetImageOld", true, 2},
    {"MRGetImageOld", false, 2},
};

// The frame types the older dialogue gives the card's newer-form types.
int32_t OlderType(int32_t type)
{
    // Other types pass through unchanged, so 24 stays 24.
    return type == 0 ? 50 : type == 1 ? 51 : type == 40 ? 52 : type == 41 ? 53 : type;
}

// Whether ffmpeg's own H.264 decoder takes the video payloads joined without a complaint.
bool DecodesCleanly(const std::vector<PlayRecorder::Event>& frames)
{
    QByteArray stream;
    for (const auto& event : frames) {
        // Sound and other frames are left out, since the file handed to ffmpeg must be a bare
        // H.264 stream.
        if (IsH264Frame(event.frame.type))
            stream.append(event.frame.data.data(), static_cast<int>(event.frame.data.size()));
    }
    QTemporaryDir folder;
    const QString path = folder.filePath("played.h264");
    QByteArray err;
    // ffmpeg can finish successfully after merely printing decoding errors, so the error output
    // has to be empty as well. The file must be written before ffmpeg opens it, which the order of
    // the operands ensures.
    return MediaTool::WriteFile(path, stream)
        && MediaTool::Ffmpeg({"-f", "h264", "-i", path, "-f", "null", "-"}, nullptr, &err) && err.isEmpty();
}

}  // namespace

class VideoPlayHelperTest : public TFCardFixture {};

TEST_F(VideoPlayHelperTest, EveryDialogueDeliversTheRecordingByteForByteUntilItsEnd)
{
    const Fakes::CardRecording& recording = Day()[0];
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        // Created anew for each route, so the log counts below belong to this run alone.
        TFCardLogRecorder log;
        PlayRecorder recorder;
        Player player(Record(recording, route.direct, route.protocolVersion), recorder.Callback());
        ASSERT_EQ(player.Play(), Player::Started);
        EXPECT_EQ(player.Play(), Player::AlreadyPlaying);
        ASSERT_TRUE(recorder.WaitFor(Player::Ended, 1, kWait));
        // The end is reported from the play thread before that thread logs its exit. Waiting for
        // the line makes sure the next checks meet a finished thread; until Stop() the player
        // still counts as playing and refuses another Play().
        ASSERT_TRUE(WaitUntil([&] { return log.Count("play exit") == 1; }));
        EXPECT_TRUE(static_cast<bool>(player));  // ended by itself, not yet joined
        EXPECT_EQ(player.Play(), Player::AlreadyPlaying);

        const auto frames = recorder.Frames();
        EXPECT_EQ(Payloads(frames), SourcePayloads(recording));
        ASSERT_EQ(frames.size(), recording.frames.size());
        const bool older = route.protocolVersion < 3;
        // The payloads were compared in full above; type, time and size are sampled at every 37th
        // frame.
        for (std::size_t i = 0; i < frames.size(); i += 37) {
            const auto& source = recording.frames[i];
            EXPECT_EQ(frames[i].state, Player::Frame);
            EXPECT_EQ(frames[i].frame.type, older ? OlderType(source.type) : source.type);
            // Milliseconds since the epoch. The older dialogue delivers whole seconds: an offset
            // of 1480 ms is expected as the start plus 1000 ms. Type 24 is left out of the time
            // check there.
            const int64_t stamp = static_cast<int64_t>(recording.start) * 1000 + source.offsetMs;
            if (source.type != 24 || !older)
                EXPECT_EQ(frames[i].frame.timestamp, older ? stamp / 1000 * 1000 : stamp);
            EXPECT_EQ(frames[i].frame.width, recording.width);
            EXPECT_EQ(frames[i].frame.height, recording.height);
        }
        EXPECT_EQ(player.width(), recording.width);
        EXPECT_TRUE(DecodesCleanly(frames));
        EXPECT_EQ(recorder.Count(Player::Ended), 1);
        EXPECT_EQ(log.Count("play Finish. [auto]"), 1);
        EXPECT_EQ(log.Count("[custom]"), 0);
        // No frame may follow the end.
        EXPECT_EQ(recorder.Events().back().state, Player::Ended);

        player.Stop();
        EXPECT_FALSE(static_cast<bool>(player));
    }
    // The newer dialogue stopped the device with 366, the older one never sent 159.
    EXPECT_EQ(Received(true, 366).size(), 1u);
    // Requests pile up over the four runs, so a single 366 on each route comes from the newer run
    // and the older run added none.
    EXPECT_EQ(Received(false, 366).size(), 1u);
    EXPECT_TRUE(Received(true, 159).empty());
}

// The offset of 15 s is set before Play(). It carries 10:59:50 over the hour to 11:00:05, so the
// hour, minute and second bytes must all change together.
TEST_F(VideoPlayHelperTest, PlayingFromAnOffsetOpensAtItsTimeOfDay)
{
    const Fakes::CardRecording& recording = Day()[0];  // starts 10:59:50
    for (const Route& route : {kRoutes[0], kRoutes[1]}) {
        SCOPED_TRACE(route.name);
        PlayRecorder recorder;
        Player player(Record(recording, route.direct, 3), recorder.Callback());
        player.Jump(15, 0);
        ASSERT_EQ(player.Play(), Player::Started);
        ASSERT_TRUE(recorder.WaitForFrames(1, kWait));
        const auto opens = Received(route.direct, 363);
        ASSERT_FALSE(opens.empty());
        // The open request holds hour, minute and second in three consecutive bytes, which begin
        // at 20 on the direct route and at 78 through the relay.
        const std::size_t time = route.direct ? 20 : 78;
        EXPECT_EQ(opens.back().packet.byte(time), 11);
        EXPECT_EQ(opens.back().packet.byte(time + 1), 0);
        EXPECT_EQ(opens.back().packet.byte(time + 2), 5);
        // Taken with the open: no new sequence byte, and the first frame is an ordinary one.
        const auto frames = recorder.Frames();
        EXPECT_EQ(frames[0].state, Player::Frame);
        // StartFrame gives the index of the frame the card begins with for this offset. Only the
        // first delivered frame is compared, as playback goes on meanwhile.
        const std::size_t first = Fakes::MemoryCardService::StartFrame(recording, 15);
        EXPECT_EQ(Payloads({frames[0]}).front(), recording.frames[first].data);
        player.Stop();
    }
    // The older dialogue sends the position with its start request.
    PlayRecorder recorder;
    Player player(Record(recording, true, 2), recorder.Callback());
    player.Jump(15, 0);
    ASSERT_EQ(player.Play(), Player::Started);
    ASSERT_TRUE(recorder.WaitForFrames(1, kWait));
    // Here the position is the offset in seconds itself, not a time of day.
    EXPECT_EQ(Received(true, 158).front().packet.int32(4), 15);
    player.Stop();
}

TEST_F(VideoPlayHelperTest, JumpWhileStreamingDropsStalePacketsAndMarksTheFirstNewFrame)
{
    const Fakes::CardRecording& recording = Day()[0];
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        // Two routes share each simulator role, so older records would otherwise mix with this
        // pass.
        sim->clearRecords();
        PlayRecorder recorder;
        Player player(Record(recording, route.direct, route.protocolVersion), recorder.Callback());
        std::atomic<int> seen{0};
        // Set before Play(), as the hook runs on the play thread. The counter rises only for
        // ordinary frames and equals 10 once, so there is one jump. Stop() below has to end the
        // thread before the counter goes out of scope.
        recorder.onEvent = [&](const PlayRecorder::Event& event) {
            if (event.state == Player::Frame && ++seen == 10)
                player.Jump(12, 0);
        };
        ASSERT_EQ(player.Play(), Player::Started);
        ASSERT_TRUE(recorder.WaitFor(Player::FirstFrameAfterJump, 1, kWait));
        // The older dialogue needs more frames, because those sent before the jump still arrive
        // after the mark and have to pass first.
        ASSERT_TRUE(recorder.WaitForFrames(route.protocolVersion < 3 ? 160 : 40, kWait));
        player.Stop();

        const auto frames = recorder.Frames();
        std::size_t jumped = 0;
        // Ends at frames.size() when no marked frame exists, which the assertion below catches
        // before the index is used.
        while (jumped < frames.size() && frames[jumped].state != Player::FirstFrameAfterJump)
            ++jumped;
        ASSERT_LT(jumped, frames.size());
        EXPECT_EQ(recorder.Count(Player::FirstFrameAfterJump), 1);
        // From the first new frame on (newer), or once the frames the device had sent before
        // the jump have passed (older: no sequence byte tells them apart), the stream
        // continues from the jump's key frame.
        const std::size_t target = Fakes::MemoryCardService::StartFrame(recording, 12);
        const auto expected = SourcePayloads(recording, target);
        auto got = Payloads({frames.begin() + static_cast<std::ptrdiff_t>(jumped), frames.end()});
        if (route.protocolVersion < 3) {
            // Finds the jump's key frame by its payload and drops the stale frames before it.
            const auto at = std::find(got.begin(), got.end(), expected.front());
            ASSERT_NE(at, got.end());
            got.erase(got.begin(), at);
        }
        ASSERT_FALSE(got.empty());
        // Playback was stopped midway, so the result is only the beginning of what was expected.
        // The size check also keeps std::equal from reading past the end of expected.
        ASSERT_LE(got.size(), expected.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
        if (route.protocolVersion >= 3) {
            const auto requests = Received(route.direct, 364);
            bool sawJump = false;
            for (const auto& request : requests) {
                // Command 364 also starts playback and acknowledges batches, so the jump is picked
                // out by byte 5 being 1 and the word at 8 being 0.
                if (request.packet.byte(5) == 1 && request.packet.int32(8) == 0) {
                    sawJump = true;
                    EXPECT_EQ(request.packet.byte(20), 11);  // 10:59:50 + 12 s
                    EXPECT_EQ(request.packet.byte(21), 0);
                    EXPECT_EQ(request.packet.byte(22), 2);
                }
            }
            EXPECT_TRUE(sawJump);
        } else {
            bool sawJump = false;
            for (const auto& request : Received(route.direct, 158))
                sawJump = sawJump || request.packet.int32(4) == 12;
            EXPECT_TRUE(sawJump);
        }
    }
}

TEST_F(VideoPlayHelperTest, FramesSpanningMediaPayloadsAreReassembled)
{
    // A 20-byte frame (42 bytes with its header) over payloads of 10 and 40 bytes.
    auto recording = SyntheticRecording(900, static_cast<uint32_t>(DayStart()) + 3600, 30, 20);
    Card().setRecordings({recording});
    Fakes::CardControls controls;
    // The header takes 42 - 20 = 22 bytes, so a payload of 10 cannot hold it and even the header
    // has to be put together from parts.
    controls.mediaPayloads = {10, 40};
    Card().setControls(controls);
    PlayRecorder recorder;
    ASSERT_TRUE(PlayToEnd(Record(recording, true, 3), recorder));
    EXPECT_EQ(Payloads(recorder.Frames()), SourcePayloads(recording));
}

TEST_F(VideoPlayHelperTest, WaitPacketsDoNotCountTowardTheBatch)
{
    // 200 frames of 78 bytes (100 with the header): exactly 200 media packets of 100 bytes.
    auto recording = SyntheticRecording(901, static_cast<uint32_t>(DayStart()) + 3600, 200, 78);
    Card().setRecordings({recording});
    Fakes::CardControls controls;
    controls.mediaPayloads = {100};
    // If these 50 packets counted, the batch of 200 would be full after 150 media packets and the
    // acknowledgment would carry 149 instead of 199.
    controls.waitsInFirstBatch = 50;
    Card().setControls(controls);
    PlayRecorder recorder;
    ASSERT_TRUE(PlayToEnd(Record(recording, true, 3), recorder));
    EXPECT_EQ(recorder.Frames().size(), 200u);
    // The request, the acknowledgment after the 200th media packet, the one after the end.
    // The last is sent just before the end is reported, so the simulator may still be reading it.
    ASSERT_TRUE(WaitUntil([&] { return Received(true, 364).size() >= 3; }));
    const auto plays = Received(true, 364);
    // The wait above accepts three or more; this check also rules out an extra acknowledgment.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[1].packet.int32(8), 199);  // stream word of the last frame delivered
    EXPECT_EQ(plays[1].packet.byte(5), 0);
    // Byte 20 is the hour, as in the jump test; an acknowledgment repeats the hour of the first
    // request.
    EXPECT_EQ(plays[1].packet.byte(20), plays[0].packet.byte(20));
}

TEST_F(VideoPlayHelperTest, OlderFramesArriveInChunksOf504Bytes)
{
    // 1184 payload bytes and the 16-byte header: chunks of 504, 504 and 192.
    auto recording = SyntheticRecording(902, static_cast<uint32_t>(DayStart()) + 7200, 12, 1184);
    Card().setRecordings({recording});
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "relay");
        Fakes::CardControls controls;
        controls.relayWaitHeads = 2;
        Card().setControls(controls);
        PlayRecorder recorder;
        ASSERT_TRUE(PlayToEnd(Record(recording, direct, 2), recorder));
        // Equality also shows that the 16 header bytes were removed and that the short last chunk
        // of 192 bytes was not padded.
        EXPECT_EQ(Payloads(recorder.Frames()), SourcePayloads(recording));
    }
}

TEST_F(VideoPlayHelperTest, BrokenRulesEndTheRunWithAReceiveFailure)
{
    // With the 16-byte header a frame has 616 bytes, which makes two older chunks of 504 and 112;
    // hence the index 3 of 2 below.
    auto recording = SyntheticRecording(903, static_cast<uint32_t>(DayStart()) + 7200, 40, 600);
    Card().setRecordings({recording});
    // Each case applies one fault to fresh controls, so faults do not add up.
    struct Case {
        const char* name;
        int protocolVersion;
        std::function<void(Fakes::CardControls&)> set;
    };
    // Frame numbers count from 0: a fault at frame 5 lets frames 0 to 4 through, the five that are
    // compared below.
    const Case cases[] = {
        {"older data length 505", 2, [](Fakes::CardControls& c) { c.badChunkAtFrame = 5; }},
        {"older index 3 of 2", 2,
         [](Fakes::CardControls& c) {
             c.badChunkAtFrame = 5;
             c.badChunkIndex = true;
         }},
        {"newer negative frame length", 3,
         [](Fakes::CardControls& c) {
             c.badLengthAtFrame = 5;
             c.badLength = -1;
         }},
        {"newer frame beyond the buffer", 3,
         [](Fakes::CardControls& c) {
             c.badLengthAtFrame = 5;
             c.badLength = 4718592;
         }},
        {"connection breaks", 3, [](Fakes::CardControls& c) { c.breakAtFrame = 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fakes::CardControls controls;
        c.set(controls);
        Card().setControls(controls);
        PlayRecorder recorder;
        Player player(Record(recording, true, c.protocolVersion), recorder.Callback());
        ASSERT_EQ(player.Play(), Player::Started);
        ASSERT_TRUE(recorder.WaitFor(Player::ReceiveFailed, 1, kWait));
        const auto frames = recorder.Frames();
        // There may be more than five, since the player retries by itself and a second run may
        // already have delivered frames.
        ASSERT_GE(frames.size(), 5u);
        const auto source = SourcePayloads(recording);
        EXPECT_EQ(Payloads({frames.begin(), frames.begin() + 5}),
                  std::vector<std::string>(source.begin(), source.begin() + 5));
        // The next run starts from the recording's start again with a clean reassembly.
        Card().setControls({});
        // Counts from the frames seen so far, so the sum is reached once another 40 have come. The
        // last 40 are then compared with the whole recording, which would fail if bytes of the
        // broken frame were left over.
        ASSERT_TRUE(recorder.WaitForFrames(frames.size() + recording.frames.size(), kWait));
        const auto all = recorder.Frames();
        const std::vector<PlayRecorder::Event> again(all.end() - static_cast<std::ptrdiff_t>(recording.frames.size()),
                                                     all.end());
        EXPECT_EQ(Payloads(again), SourcePayloads(recording));
        player.Stop();
    }
}

TEST_F(VideoPlayHelperTest, OlderAcknowledgmentsFollowTheDevicesFlag)
{
    const Fakes::CardRecording& recording = Day()[0];  // 500 pictures and their sound
    {
        PlayRecorder recorder;
        ASSERT_TRUE(PlayToEnd(Record(recording, true, 2), recorder));
        const auto positions = Received(true, 158);
        // Guards the indexing below: the start request and at least two acknowledgments must be
        // there.
        ASSERT_GE(positions.size(), 3u);
        // The start request carries the batch size 100 at offset 12. Each acknowledgment is the
        // same command again, with the position at 4 and the frame count at 8.
        EXPECT_EQ(positions[0].packet.uint16(12), 100);
        EXPECT_EQ(positions[1].packet.int32(4), 0);
        EXPECT_EQ(positions[1].packet.int32(8), 100);  // after 100 frames
        EXPECT_EQ(positions[1].packet.uint16(12), 100);
        EXPECT_EQ(recorder.Frames().size(), recording.frames.size());
    }
    sim->clearRecords();
    Fakes::CardControls controls;
    // With both values at 0 the start request carries 0 at offset 12 and no acknowledgment
    // follows, although the recording has more than 500 frames.
    controls.ackFlag = 0;
    controls.modeValue = 0;
    Card().setControls(controls);
    PlayRecorder recorder;
    ASSERT_TRUE(PlayToEnd(Record(recording, false, 2), recorder));
    const auto positions = Received(false, 158);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].packet.uint16(12), 0);
}

TEST_F(VideoPlayHelperTest, StopEndsABlockedReadWithinASecond)
{
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        const auto role = route.direct ? Fakes::Role::Device : Fakes::Role::Relay;
        const int32_t command = route.protocolVersion >= 3 ? 364 : 158;
        // The simulator takes the request but does not answer it, so the player stays blocked in
        // its read.
        sim->setBehaviour(role, Fakes::Behaviour::Silent, command);
        TFCardLogRecorder log;
        PlayRecorder recorder;
        Player player(Record(Day()[0], route.direct, route.protocolVersion), recorder.Callback());
        ASSERT_EQ(player.Play(), Player::Started);
        // Stopping only after the request has arrived makes sure that the read is interrupted, not
        // the connecting or opening before it.
        ASSERT_TRUE(WaitUntil([&] { return sim->receivedCount(role, command) >= 1; }));
        const auto stoppedAt = std::chrono::steady_clock::now();
        player.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(1));
        EXPECT_FALSE(static_cast<bool>(player));
        // Read without waiting, unlike in the first test: Stop() returns only after the play
        // thread has ended.
        EXPECT_EQ(log.Count("play exit"), 1);
        sim->setBehaviour(role, Fakes::Behaviour::Answer, command);
    }
}

TEST_F(VideoPlayHelperTest, FailedRunsAreRetriedAboutOnceASecond)
{
    auto info = Record(Day()[0], true, 3);
    // The record keeps the old port, where nobody listens now, so each run fails at connecting.
    sim->closeListeners(Fakes::Role::Device);
    PlayRecorder recorder;
    Player player(info, recorder.Callback());
    ASSERT_EQ(player.Play(), Player::Started);
    ASSERT_TRUE(recorder.WaitFor(Player::ConnectFailed, 3, std::chrono::seconds(10)));
    player.Stop();
    const auto events = recorder.Events();
    ASSERT_GE(events.size(), 3u);
    // Compares the second and third report with the one before; 900 ms leaves some slack below the
    // full second.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(events[i].state, Player::ConnectFailed);
        EXPECT_GE(events[i].at - events[i - 1].at, std::chrono::milliseconds(900));
    }
    // A report without a frame carries type -1 and no data.
    EXPECT_EQ(events.front().frame.type, -1);
    EXPECT_TRUE(events.front().frame.data.empty());
}

TEST_F(VideoPlayHelperTest, RefusedOpensAreReported)
{
    Fakes::CardControls controls;
    controls.refuseOpen = true;
    // Set once for all four routes, as the simulator keeps its controls between players.
    Card().setControls(controls);
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        PlayRecorder recorder;
        Player player(Record(Day()[1], route.direct, route.protocolVersion), recorder.Callback());
        ASSERT_EQ(player.Play(), Player::Started);
        ASSERT_TRUE(recorder.WaitFor(Player::OpenRefused, 1, kWait));
        player.Stop();
        EXPECT_TRUE(recorder.Frames().empty());
    }
}

TEST_F(VideoPlayHelperTest, StopBeforePlayThenPlayStartsNormally)
{
    PlayRecorder recorder;
    Player player(Record(Day()[2], true, 3), recorder.Callback());
    // A stop without a running playback must leave nothing behind that would end the next run
    // early.
    player.Stop();
    ASSERT_EQ(player.Play(), Player::Started);
    ASSERT_TRUE(recorder.WaitFor(Player::Ended, 1, kWait));
    player.Stop();
    EXPECT_EQ(Payloads(recorder.Frames()), SourcePayloads(Day()[2]));
    // The newer dialogue keeps the card's own type; the older one would turn 40 into 52.
    EXPECT_EQ(recorder.Frames().front().frame.type, 40);  // H.265 key frame
}
