#pragma once
// One run of the older playback dialogue (protocol versions below 3): open 152 (relay
// 1016) -> 252, start, jump and acknowledge with 158, frames fetched as 504-byte chunks,
// stop with 159; the run ends by itself at the end position the device announced.
#include "ChunkFetcher.h"
#include "PlayDialogue.h"

namespace YK::Protocol::Device::TFCard {

class OlderPlayDialogue : private PlayDialogue {
public:
    // Play thread.
    OlderPlayDialogue(VideoPlayHelper& player, bool direct);
    // Play thread. Reports how the run ended through the callback and returns it.
    VideoPlayHelper::PlayState Run();

private:
    // Play thread. Request 158 with the given jump position and the current play position.
    PacketTransfer SendPosition(int32_t jumpPosition, int32_t playPosition);
    // Play thread. Fetches one frame; logs why it failed.
    bool FetchFrame();

    const char* Route() const override { return m_direct ? "LanGetImageOld" : "MRGetImageOld"; }

    ChunkFetcher m_fetcher;
    uint16_t m_ackValue = 0;
};

}  // namespace YK::Protocol::Device::TFCard
