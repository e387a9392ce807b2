// The receive step and the frame assembler over byte fixtures laid out from the wire tables.
#include "CloudDiskService.h"
#include "clouddisk/FrameAssembler.h"
#include "clouddisk/PlayPackets.h"
#include "clouddisk/StreamReceiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace YK::Protocol;
using namespace YK::Protocol::CloudDisk;
using Svc = Fakes::CloudDiskService;

namespace {

constexpr int64_t kRecTime = 1765958400;
// In milliseconds, 12.345 seconds into the recording, which gives position 12. The ull suffix
// matters: as int the product would overflow.
constexpr uint64_t kStamp = 1765958400ull * 1000 + 12345;

struct Call {
    int state;
    int type;
    std::string data;
};

// Drives the receiver from a byte string, with no socket or thread. Frames land in calls and
// lastFrame, and pauses are added up instead of slept.
class StreamFixture : public ::testing::Test {
protected:
    StreamFixture()
    {
        receiver.SetCallback([this](PlayState s, const Device::FrameData& f) {
            calls.push_back({s, f.type, std::string(f.data.begin(), f.data.end())});
            lastFrame = f;
        });
        receiver.SetPause([this](int ms) { pausedMs += ms; });
        receiver.BeginSession(false, 16000);
    }

    // Replaces the input and runs one receive step over it. Frame number, marks and assembler
    // state stay in the receiver between runs. The default window of 200 is larger than any input
    // here, so such a run must end for another reason: a finish, five waits or an error.
    StreamReceiver::Result Run(const std::string& bytes, int window = 200, uint8_t note = 0)
    {
        stream = bytes;
        at = 0;
        return receiver.Receive(
            [this](char* buffer, unsigned size, std::error_code& error) {
                const std::size_t n = std::min<std::size_t>(size, stream.size() - at);
                std::memcpy(buffer, stream.data() + at, n);
                at += n;
                // Input that runs out looks like a dropped connection: a short count together with
                // an error.
                if (n < size)
                    error = std::make_error_code(std::errc::connection_reset);
                return static_cast<unsigned>(n);
            },
            window, note);
    }

    static std::string Frame(int number, const std::string& body, uint16_t type = 0)
    {
        return Svc::FrameBytes(number, type, 640, 360, kStamp, body);
    }
    static std::string Media(const std::string& payload, uint8_t note = 0, uint8_t flag = 0)
    {
        return Svc::Packet(Svc::kMedia, note, payload, flag);
    }
    static std::string Wait(uint8_t note = 0) { return Svc::Packet(Svc::kWait, note, ""); }

    // Must stand before receiver, which is constructed with it; members are initialised in the
    // order they are declared.
    std::atomic<bool> stop{false};
    StreamReceiver receiver{stop, "clip.mp4", kRecTime};
    std::vector<Call> calls;
    Device::FrameData lastFrame;
    int pausedMs = 0;
    std::string stream;
    std::size_t at = 0;
};

}  // namespace

TEST_F(StreamFixture, FrameOverThreePacketsIsReportedOnceAfterTheLast)
{
    const std::string frame = Frame(7, std::string(300, 'b'));
    // The first cut, at byte 10, comes before the body length at bytes 18 to 21, so the size is
    // not yet known after one packet. The second falls inside the frame.
    const std::string bytes = Media(frame.substr(0, 10)) + Media(frame.substr(10, 100)) + Media(frame.substr(110));
    EXPECT_EQ(Run(bytes, 3), StreamReceiver::kDone);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, kPlayFrame);
    EXPECT_EQ(calls[0].data, std::string(300, 'b'));
    EXPECT_EQ(lastFrame.width, 640);
    EXPECT_EQ(lastFrame.height, 360);
    EXPECT_EQ(lastFrame.timestamp, static_cast<int64_t>(kStamp));
    EXPECT_TRUE(lastFrame.audio16k);
    EXPECT_EQ(receiver.lastFrameNumber(), 7);
    EXPECT_EQ(receiver.lastPosition(), 12);
}

TEST_F(StreamFixture, TwoFramesInOnePayloadAndMarksComeInOrder)
{
    receiver.SetJumpMark();
    const std::string bytes = Media(Frame(1, "first", 0) + Frame(2, "", 24)) + Media(Frame(3, "third", 1));
    EXPECT_EQ(Run(bytes, 2), StreamReceiver::kDone);
    // Three frames give four calls, because the marked one is reported first as the jump and then
    // as a normal frame. The mark is used up by that: the later frames come once each.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].state, kPlayJumpFrame);
    EXPECT_EQ(calls[0].data, "first");
    EXPECT_EQ(calls[1].state, kPlayFrame);
    EXPECT_EQ(calls[1].data, "first");
    EXPECT_EQ(calls[2].type, 24);  // a body of length 0
    EXPECT_EQ(calls[2].data, "");
    EXPECT_EQ(calls[3].state, kPlayFrame);
    EXPECT_EQ(calls[3].data, "third");

    calls.clear();
    receiver.SetSpeedMark();
    EXPECT_EQ(Run(Media(Frame(4, "x")), 1), StreamReceiver::kDone);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].state, kPlaySpeedFrame);
    EXPECT_EQ(calls[1].state, kPlayFrame);
}

TEST_F(StreamFixture, StalePacketsAreDroppedAndCounted)
{
    const std::string bytes = Media(Frame(50, "stale"), 9) + Svc::Packet(Svc::kFinish, 9, "")
        + Svc::Packet(42, 0, "ignored type") + Media(Frame(3, "fresh"), 1);
    // Note 1 is current, so the media and the finish with note 9 are dropped, as is the unknown
    // type 42. None of them uses up the window of 1, or the fresh frame would not be reached.
    EXPECT_EQ(Run(bytes, 1, 1), StreamReceiver::kDone);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, "fresh");
    EXPECT_EQ(receiver.lastFrameNumber(), 3);
    EXPECT_FALSE(stop);

    // The drop itself raises the last frame number.
    Run(Media(Frame(1, "a"), 4) + Media(Frame(1, "b"), 4), 1, 0);
    // From 3, two drops add one each, giving 5; the number 1 inside the stale frames is not taken
    // over.
    EXPECT_EQ(receiver.lastFrameNumber(), 5);
}

TEST_F(StreamFixture, FiveWaitsInARowEndTheStepFourDoNot)
{
    const std::string four = Wait() + Wait() + Wait() + Wait();
    EXPECT_EQ(Run(four + Media(Frame(1, "a")) + four + Media(Frame(2, "b")), 2), StreamReceiver::kDone);
    EXPECT_EQ(calls.size(), 2u);
    // Eight waits of 100 ms each. The media packet between the two groups sets the count of waits
    // back to zero.
    EXPECT_EQ(pausedMs, 800);
    EXPECT_EQ(at, stream.size());

    calls.clear();
    pausedMs = 0;
    EXPECT_EQ(Run(four + Wait() + Media(Frame(9, "never read"))), StreamReceiver::kDone);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(pausedMs, 500);
    EXPECT_EQ(receiver.lastFrameNumber(), 3);  // 2 + 1 for asking again
    // The step ended at the fifth wait and left the media packet unread.
    EXPECT_LT(at, stream.size());
}

TEST_F(StreamFixture, FinishOfTheCurrentNoteStopsTheSession)
{
    EXPECT_EQ(Run(Media(Frame(1, "a")) + Svc::Packet(Svc::kFinish, 0, "") + Media(Frame(2, "b"))), StreamReceiver::kDone);
    EXPECT_TRUE(stop);
    EXPECT_TRUE(receiver.finished());
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(StreamFixture, FinishFlagCountsOnlyInMicrocosmMode)
{
    const std::string flagged = Media(Frame(1, "a"), 0, PlayPackets::kFinishFlag);
    EXPECT_EQ(Run(flagged + Media(Frame(2, "b")), 2), StreamReceiver::kDone);
    EXPECT_FALSE(stop);
    EXPECT_EQ(calls.size(), 2u);

    receiver.BeginSession(true, 8000);
    calls.clear();
    // In this mode the flag ends the session before any frame is reported, even the one carried in
    // a flagged packet.
    EXPECT_EQ(Run(Media("", 3, PlayPackets::kFinishFlag) + flagged), StreamReceiver::kDone);
    EXPECT_TRUE(stop);
    EXPECT_TRUE(receiver.finished());
    EXPECT_TRUE(calls.empty());
}

TEST_F(StreamFixture, PayloadLengthZeroOrNegativeMeansNone)
{
    std::string negative = Svc::Packet(Svc::kMedia, 0, "");
    // Bytes 4 and 5 hold the payload length, low byte first. Taken as unsigned, F0 FF would be
    // 65520 and swallow the packets that follow. Both packets without payload still count towards
    // the window of 3.
    negative[4] = '\xF0';
    negative[5] = '\xFF';  // -16
    EXPECT_EQ(Run(negative + Svc::Packet(Svc::kMedia, 0, "") + Media(Frame(1, "a")), 3), StreamReceiver::kDone);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, "a");
}

TEST_F(StreamFixture, ShortReadsReportTheErrorOnce)
{
    // Five bytes end inside the packet head; the second input below lacks the last two bytes of
    // its payload. The results differ, but each failure is reported by exactly one event.
    EXPECT_EQ(Run(Media(Frame(1, "a")).substr(0, 5)), StreamReceiver::kHeadError);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, kPlayReceiveError);

    calls.clear();
    const std::string media = Media(Frame(1, "abcdef"));
    EXPECT_EQ(Run(media.substr(0, media.size() - 2)), StreamReceiver::kDataError);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, kPlayReceiveError);
}

TEST_F(StreamFixture, OversizedOrWrappingBodiesEndTheStep)
{
    // The first length is the smallest one refused. The second is 16 below 2^32: adding just the
    // 22 bytes up to the end of the length field would wrap to 6 in 32 bits and look like a tiny
    // frame.
    for (const uint32_t length : {PlayPackets::kMaxFrameBody + 1, 0xFFFFFFF0u}) {
        std::string head = Svc::FrameBytes(1, 0, 1, 1, kStamp, "");
        // Overwrites the body length in the frame head, low byte first.
        for (int i = 0; i < 4; ++i)
            head[18 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
        calls.clear();
        EXPECT_EQ(Run(Media(head + "tail")), StreamReceiver::kFrameTooLarge);
        EXPECT_TRUE(calls.empty());
        // The assembler was emptied: a following frame stands on its own.
        EXPECT_EQ(Run(Media(Frame(2, "next")), 1), StreamReceiver::kDone);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].data, "next");
    }
}

TEST(PlayPacketsTest, RequestsAreLaidOutByTheTable)
{
    const std::string longToken(80, 't');
    const auto verify = PlayPackets::MakeVerify(true, 1001, longToken, 77, 0x12345, 9);
    EXPECT_EQ(verify.size(), 128u);
    EXPECT_EQ(static_cast<uint8_t>(verify[0]), 202);
    // The token field is 64 bytes wide, so the 80-character token is cut; byte 72 right after it
    // holds the next argument intact.
    EXPECT_EQ(std::string(&verify[8], 64), std::string(64, 't'));
    EXPECT_EQ(verify[72], 77);
    // Only the low 16 bits of 0x12345 are sent, as 45 and 23; byte 78 already belongs to the last
    // argument. The casts are needed where char is signed.
    EXPECT_EQ(static_cast<uint8_t>(verify[76]), 0x45);
    EXPECT_EQ(static_cast<uint8_t>(verify[77]), 0x23);
    EXPECT_EQ(verify[78], 9);
    EXPECT_TRUE(std::all_of(verify.begin() + 82, verify.end(), [](char c) { return c == 0; }));

    const auto start = PlayPackets::MakeStart(true, 2, 9, 0x0102030405LL, 4);
    EXPECT_EQ(static_cast<uint8_t>(start[0]), 204);
    EXPECT_EQ(start[4], 1);
    EXPECT_EQ(start[5], 2);
    EXPECT_EQ(static_cast<uint8_t>(start[6]), 200);
    // The position is 64 bits wide, low byte first: 05 at byte 16 and 01, its fifth byte, at byte
    // 20.
    EXPECT_EQ(start[16], 5);
    EXPECT_EQ(start[20], 1);
    EXPECT_EQ(start[31], 4);
    // The speed is written only when the first argument is true; otherwise its byte stays 0.
    EXPECT_EQ(PlayPackets::MakeStart(false, 0, 9, 1, 4)[31], 0);

    const auto stop = PlayPackets::MakeStop(start.data());
    EXPECT_EQ(static_cast<uint8_t>(stop[0]), 202);
    EXPECT_EQ(stop[4], 3);
    // The stop request repeats the start it belongs to from byte 5 on, note and position included.
    EXPECT_TRUE(std::equal(stop.begin() + 5, stop.end(), start.begin() + 5));
}
