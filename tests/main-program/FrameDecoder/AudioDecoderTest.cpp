/*
 * Checks when an AudioDecoder emits a frame and what it emits. The pacing tests replace the wall
 * clock with one that stands still until the test moves it, so a frame's delay follows from its
 * stamp alone. The decoding tests feed A-law or PCM frames through the queue and compare the
 * output with ffmpeg's or with the input. Frames come out on the decoder's thread, so the tests
 * wait through a FrameCollector or the event loop.
 */
#include "AudioDecoder.h"
#include "FrameCollector.h"
#include "MediaFixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using YK::Protocol::Device::FrameData;
using namespace MediaFixture;

namespace {

constexpr qint64 kStreamStart = 1700000000000;
constexpr qint64 kWallStart = 1800000000000;

// A wall clock the test sets; counts how often the decoder read it.
struct FakeClock {
    // Atomic, as the decoder thread reads the clock while the test thread sets it or polls reads.
    std::atomic<qint64> now{kWallStart};
    std::atomic<int> reads{0};

    AudioDecoder::Clock Function()
    {
        return [this] {
            ++reads;
            return now.load();
        };
    }
};

FrameData Pcm(qint64 timestamp, std::vector<char> samples = {1, 0, 2, 0})
{
    FrameData frame;
    frame.type = 21;
    frame.audio16k = true;
    frame.timestamp = timestamp;
    frame.data = std::move(samples);
    return frame;
}

TEST(AudioDecoderPacing, HoldsBackOnlyLeadsBetweenOneAndFourSeconds)
{
    FakeClock clock;
    AudioDecoder decoder(clock.Function());

    EXPECT_EQ(decoder.PacingDelay(0), 0);
    EXPECT_EQ(decoder.FirstTimestamp(), -1) << "a stamp of 0 must not anchor";
    EXPECT_EQ(decoder.StartClock(), -1);

    EXPECT_EQ(decoder.PacingDelay(kStreamStart), 0);
    EXPECT_EQ(decoder.FirstTimestamp(), kStreamStart);
    EXPECT_EQ(decoder.StartClock(), kWallStart);

    // The clock now stands 5000 ms past its anchor, so a frame's lead is its stream offset less
    // 5000. Offset 6001 leads by 1001 and waits 1001 ms; offset 6000 leads by exactly 1000 and
    // goes out at once.
    clock.now = kWallStart + 5000;
    struct Case {
        qint64 timestamp;
        qint64 delay;
    };
    const Case cases[] = {
        {kStreamStart + 5000 + 0, 0},
        {kStreamStart + 5000 + 1000, 0},
        {kStreamStart + 5000 + 1001, 1001},
        {kStreamStart + 5000 + 3999, 3999},
        {kStreamStart + 5000 + 4000, 0},
        {kStreamStart + 1000, 0},  // late
        {kStreamStart - 2000, 0},  // before the anchor
        {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoder.PacingDelay(c.timestamp), c.delay) << "stream offset " << c.timestamp - kStreamStart;
    EXPECT_EQ(decoder.FirstTimestamp(), kStreamStart) << "only the first stamped frame anchors";
    EXPECT_EQ(decoder.StartClock(), kWallStart);
}

TEST(AudioDecoderPacing, AFrameAheadOfTheClockWaitsForItsTime)
{
    FakeClock clock;
    AudioDecoder decoder(clock.Function());
    FrameCollector collector(decoder);
    // Both anchors are set by hand. Otherwise this first stamped frame would become the anchor
    // itself and get no delay. With the clock at kWallStart it leads by 1500 ms, inside the range
    // that is held back.
    decoder.SetFirstTimestamp(kStreamStart);
    decoder.SetStartClock(kWallStart);
    decoder.Enqueue(Pcm(kStreamStart + 1500));
    EXPECT_FALSE(collector.WaitForCount(1, 700)) << "emitted before its time";
    EXPECT_TRUE(collector.WaitForCount(1, 10000));
}

TEST(AudioDecoderPacing, DestroyingADecoderEndsTheWaitAndEmitsNothing)
{
    FakeClock clock;
    auto decoder = std::make_unique<AudioDecoder>(clock.Function());
    FrameCollector collector(*decoder);
    decoder->SetFirstTimestamp(kStreamStart);
    decoder->SetStartClock(kWallStart);
    decoder->Enqueue(Pcm(kStreamStart + 3900));
    // A clock read shows that the decoder thread has begun pacing the frame. Destroying the
    // decoder sooner might only test a frame still in the queue.
    while (clock.reads == 0)
        QThread::msleep(5);
    QThread::msleep(50);  // well inside the 3.9 s wait

    QElapsedTimer timer;
    timer.start();
    decoder.reset();
    // Some 3.8 s of the wait are left at this point, so staying under 1.5 s proves that it was cut
    // short.
    EXPECT_LT(timer.elapsed(), 1500) << "destruction waited for the frame's time";
    EXPECT_TRUE(collector.Frames().empty());
}

TEST(AudioDecoder, DecodesEachFrameToPcmAndKeepsItsFields)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("tone.s16");
    const QString alaw = dir.filePath("tone.alaw");
    const QString reference = dir.filePath("reference.s16");
    RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=0.2", "-f", "s16le", source});
    RunFfmpeg({"-f", "s16le", "-ar", "8000", "-ac", "1", "-i", source, "-f", "alaw", alaw});
    // A-law loses precision, so the expected PCM is the coded file decoded again by ffmpeg, not
    // the original tone.
    RunFfmpeg({"-f", "alaw", "-ar", "8000", "-ac", "1", "-i", alaw, "-f", "s16le", reference});
    const std::vector<char> coded = ReadFile(alaw);
    // 0.2 s at 8000 Hz is 1600 samples, at one byte each in A-law.
    ASSERT_EQ(coded.size(), 1600u);

    AudioDecoder decoder;
    FrameCollector collector(decoder);
    FrameData frame;
    frame.type = 26;
    frame.frameRate = 7;
    frame.width = 3;
    frame.height = 4;
    // 1600 bytes in steps of 160 give ten frames. The broken and the empty frame follow the sixth,
    // at 800, so four good ones still come after them.
    for (size_t at = 0; at < coded.size(); at += 160) {
        frame.data.assign(coded.begin() + at, coded.begin() + at + 160);
        decoder.Enqueue(frame);
        if (at == 800) {
            FrameData broken = frame;
            broken.type = 22;  // not whole ADPCM blocks: dropped, and decoding goes on
            decoder.Enqueue(broken);
            FrameData empty = frame;
            empty.data.clear();
            decoder.Enqueue(empty);
        }
    }
    ASSERT_TRUE(collector.WaitForCount(10, 10000));
    // The quiet wait would catch an eleventh frame, should a bad one be emitted after all.
    const std::vector<FrameData> frames = collector.WaitUntilQuiet(200);
    ASSERT_EQ(frames.size(), 10u);
    std::vector<char> pcm;
    for (const FrameData& out : frames) {
        EXPECT_EQ(out.type, 26);
        EXPECT_FALSE(out.audio16k);
        EXPECT_EQ(out.frameRate, 7);
        EXPECT_EQ(out.width, 3);
        EXPECT_EQ(out.height, 4);
        EXPECT_EQ(out.timestamp, 0);
        pcm.insert(pcm.end(), out.data.begin(), out.data.end());
    }
    EXPECT_EQ(pcm, ReadFile(reference));
}

TEST(AudioDecoder, DecodedFramesReachAReceiverOnAnotherThreadAsCopies)
{
    AudioDecoder decoder;
    QObject receiver;  // lives on the test thread
    std::vector<FrameData> received;
    QObject::connect(&decoder, &FrameDecoder::sigDecodedFrame, &receiver,
                     [&received](const FrameData& frame) { received.push_back(frame); });
    decoder.Enqueue(Pcm(0, {5, 0, 6, 0}));
    // The slot is queued to the test thread, so it runs only while qWaitFor processes events. That
    // also lets received do without a lock.
    ASSERT_TRUE(QTest::qWaitFor([&received] { return !received.empty(); }, 10000));
    EXPECT_EQ(received[0].type, 21);
    EXPECT_EQ(received[0].data, (std::vector<char>{5, 0, 6, 0}));
}

}  // namespace
