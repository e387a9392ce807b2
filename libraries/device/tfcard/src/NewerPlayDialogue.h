#pragma once
// One run of the newer playback dialogue (protocol version 3 and later): open 363 -> 463,
// then batches of up to 200 counted stream packets, each asked for with 364 and
// acknowledged with 364; a jump is a new request with the next sequence byte; 366 stops.
#include "FrameReassembly.h"
#include "PlayDialogue.h"

namespace YK::Protocol::Device::TFCard {

class NewerPlayDialogue : private PlayDialogue {
public:
    // Play thread.
    NewerPlayDialogue(VideoPlayHelper& player, bool direct);
    // Play thread. Reports how the run ended through the callback and returns it.
    VideoPlayHelper::PlayState Run();

private:
    // Play thread, under the jump lock. The time of day at the jump position into 20..22.
    void PutJumpTime(std::size_t offset);
    // Play thread. One batch; false when it failed (already reported as -5).
    bool ReceiveBatch(uint8_t sequence);

    const char* Route() const override { return m_direct ? "LanGetImageNew" : "MRGetImageNew"; }

    PacketBuffer m_buffer;
    std::vector<char> m_payload;
    FrameReassembly m_reassembly;
    bool m_deviceEnded = false;
};

}  // namespace YK::Protocol::Device::TFCard
