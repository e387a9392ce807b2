#pragma once
// How long the cloud-disk player holds a video frame before it is decoded: by the gap to
// the previous frame and the speed, or at a fixed rate in condensed playback.
#include <cstdint>

namespace CloudPacing {

// Any thread. Frames a second of condensed playback at speed; 0 for a speed without a rate.
double MicrocosmRate(double speed);

// Any thread. Milliseconds to wait; lastVideoTime 0 means no video frame was queued yet.
int VideoDelayMs(int64_t timestamp, int64_t lastVideoTime, double speed, bool microcosm);

}  // namespace CloudPacing
