#include "FrameDecoder.h"

#include <gtest/gtest.h>

using YK::Protocol::Device::FrameData;

namespace {

// A decoder whose thread is never started, so the queue stays as the test leaves it.
class ParkedDecoder final : public FrameDecoder {
protected:
    void run() override {}
};

FrameData Frame(int type, bool audio16k)
{
    FrameData frame;
    frame.type = type;
    frame.audio16k = audio16k;
    frame.data = {1, 2, 3};
    return frame;
}

TEST(FrameDecoder, RemembersTheLastRateSelectorThatWasGiven)
{
    ParkedDecoder decoder;
    EXPECT_EQ(decoder.RateSelector(), -1);
    struct Step {
        FrameData frame;
        int remembered;
    };
    const Step steps[] = {
        {Frame(0, false), -1},   // video gives no selector
        {Frame(22, false), 0},
        {Frame(1, true), 0},     // still none from video, whatever its flag says
        {Frame(24, true), 1},
        {Frame(-1, false), 1},   // a lost session gives none either
        {Frame(26, false), 0},
    };
    int queued = 0;
    for (const Step& step : steps) {
        decoder.Enqueue(step.frame);
        EXPECT_EQ(decoder.RateSelector(), step.remembered) << "after type " << step.frame.type;
        EXPECT_EQ(decoder.Length(), ++queued);
    }
    decoder.Clear();
    EXPECT_EQ(decoder.Length(), 0);
    EXPECT_EQ(decoder.RateSelector(), 0);
}

TEST(FrameDecoder, AnchorsStartUnsetAndKeepWhatTheSessionHandsOver)
{
    ParkedDecoder decoder;
    EXPECT_EQ(decoder.FirstTimestamp(), -1);
    EXPECT_EQ(decoder.StartClock(), -1);
    decoder.SetFirstTimestamp(1700000000123);
    decoder.SetStartClock(1700000009999);
    EXPECT_EQ(decoder.FirstTimestamp(), 1700000000123);
    EXPECT_EQ(decoder.StartClock(), 1700000009999);
}

}  // namespace
