#pragma once
// The simulated memory card's day of recordings, shared by the tests of one program.
#include "MemoryCardService.h"

#include <cstdint>
#include <vector>

namespace CardDay {

// Midnight (UTC) of the day the program started, fixed for the run so a test near midnight
// still searches the day its recordings are on.
int64_t Start();
// 10:59:50 (20 s), 12:00:00 (6 s), 14:30:00 (4 s, H.265) of that day; made once, empty when
// ffmpeg failed.
const std::vector<Fakes::CardRecording>& Recordings();

}  // namespace CardDay
