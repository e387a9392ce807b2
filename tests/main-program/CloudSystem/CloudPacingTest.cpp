/*
 * Checks the delay CloudPacing::VideoDelayMs gives a frame from its time stamp, the previous
 * stamp, the playback speed and the condensed flag.
 */
#include "CloudPacing.h"

#include <gtest/gtest.h>

TEST(CloudPacingTest, DelaysFollowGapSpeedAndCondensedRates)
{
    struct Case {
        int64_t timestamp;
        int64_t last;
        double speed;
        bool microcosm;
        int expected;
    };
    const int64_t t = 1765958400000;
    // Plain rows divide the gap by the speed: 500 ms at 2.0 gives 250. A gap of 3999 is kept,
    // while 4000, equal stamps and backward stamps give 0.
    const Case cases[] = {
        {t + 500, t, 2.0, false, 250},   {t + 500, t, 0.5, false, 1000}, {t + 40, t, 1.0, false, 40},
        {t, 0, 1.0, false, 100},          // the first video frame
        {t + 40, t, 0.5, true, 200},     {t + 40, t, 1.0, true, 100},    {t + 40, t, 2.0, true, 100},
        {t + 40, t, 4.0, true, 50},      {t + 4000, t, 1.0, false, 0},   {t + 3999, t, 1.0, false, 3999},
        {t, t, 1.0, false, 0},           {t - 40, t, 1.0, false, 0},     {t + 40, t, 3.0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloudPacing::VideoDelayMs(c.timestamp, c.last, c.speed, c.microcosm), c.expected)
            << c.timestamp - c.last << " at " << c.speed << (c.microcosm ? " condensed" : "");
}
