/*
 * Checks how SampleClock turns millisecond stamps into decoding times in ticks of a given rate.
 * Each case feeds a fresh clock in order and compares the whole list, because a time depends on
 * the stamps before it.
 */
#include "mp4/SampleClock.h"

#include <gtest/gtest.h>

#include <vector>

using YK::Utility::SampleClock;

TEST(SampleClock, DecodeTimesFollowTheTimeStamps)
{
    struct Case {
        const char* what;
        uint32_t rate;
        uint64_t fixed;
        std::vector<int64_t> stamps;
        std::vector<uint64_t> times;
    };
    // A usable step is scaled by the rate, so 33 ms at 90000 give 2970. Missing, repeated and
    // backward stamps and gaps above 10 s advance by the fixed step instead. After the step back
    // to 1030, the next time counts from there: 10800 + 90 * 90 = 18900. A repeated stamp does not
    // move the base: 1080 is still 80 ms after 1000, hence 7200.
    const Case cases[] = {
        {"40 ms apart", 90000, 3600, {1000, 1040, 1080}, {0, 3600, 7200}},
        {"uneven steps keep their own times", 90000, 3600, {1000, 1033, 1100}, {0, 2970, 9000}},
        {"AAC at 8000 Hz, 128 ms apart", 8000, 1024, {5000, 5128, 5256}, {0, 1024, 2048}},
        {"first stamp missing", 90000, 3600, {0, 1040, 1080}, {0, 3600, 7200}},
        {"a stamp missing", 90000, 3600, {1000, 1040, 0, 1120}, {0, 3600, 7200, 10800}},
        {"stamps missing past the next one", 90000, 3600, {1000, 0, 0, 0, 1040, 1080},
         {0, 3600, 7200, 10800, 14400, 18000}},
        {"a step backwards", 90000, 3600, {1000, 1040, 1080, 1030, 1120}, {0, 3600, 7200, 10800, 18900}},
        {"a gap above 10 s", 90000, 7500, {1000, 1040, 13040, 13080}, {0, 3600, 11100, 14700}},
        {"a gap of exactly 10 s", 90000, 3600, {1000, 11000}, {0, 900000}},
        {"a repeated stamp", 90000, 3600, {1000, 1000, 1080}, {0, 3600, 7200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleClock clock(c.rate, c.fixed);
        std::vector<uint64_t> times;
        for (int64_t stamp : c.stamps)
            times.push_back(clock.Next(stamp));
        EXPECT_EQ(times, c.times);
    }
}

TEST(SampleClock, ResetStartsANewTimeLine)
{
    SampleClock clock(90000, 3600);
    EXPECT_EQ(clock.Next(5000), 0u);
    EXPECT_EQ(clock.Next(5040), 3600u);
    // Without the reset, 9000 would continue the old line at 3600 + 3960 * 90 = 360000.
    clock.Reset();
    EXPECT_EQ(clock.Next(9000), 0u);
    EXPECT_EQ(clock.Next(9040), 3600u);
}
