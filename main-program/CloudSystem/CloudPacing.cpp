/*
 * Computes the wait before a video frame, from its distance to the previous one or from a fixed
 * rate table.
 */
#include "CloudPacing.h"

#include <QMap>

namespace CloudPacing {
namespace {
constexpr int64_t kLongestPacedGapMs = 4000;  // a longer gap is a cut in the recording
}  // namespace

double MicrocosmRate(double speed)
{
    static const QMap<double, double> kRates = {{0.5, 5}, {1, 10}, {2, 10}, {4, 20}};
    return kRates.value(speed, 0);
}

int VideoDelayMs(int64_t timestamp, int64_t lastVideoTime, double speed, bool microcosm)
{
    if (lastVideoTime != 0 && !microcosm) {
        const int64_t gap = timestamp - lastVideoTime;
        if (gap <= 0 || gap >= kLongestPacedGapMs || speed <= 0)
            return 0;
        return static_cast<int>(static_cast<double>(gap) / speed);
    }
    // Reached in condensed playback and by a first frame: speed 1 means 10 frames a second, so 100
    // ms; an unlisted speed means no wait.
    const double rate = MicrocosmRate(speed);
    return rate > 0 ? static_cast<int>(1000 / rate) : 0;
}

}  // namespace CloudPacing
