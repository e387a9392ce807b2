#pragma once
// Newer dialogue: the media payloads of a stream, read in order, form frames of a 22-byte
// header (payload length at 18) and a payload. One payload may end one frame and start
// the next; a frame may span many payloads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace YK::Protocol::Device::TFCard {

class FrameReassembly {
public:
    static constexpr std::size_t kHeaderSize = 22;
    static constexpr std::size_t kLengthOffset = 18;
    // The dialogue's buffer: no frame of a device is larger.
    static constexpr std::size_t kMaxFrameSize = 4718592;
    using FrameSink = std::function<void(const char* frame, std::size_t length)>;

    // Owner thread.
    FrameReassembly();

    // Owner thread. Drops a partly reassembled frame.
    void Reset();
    // Owner thread. Hands every frame the payload completes to sink. False, with the
    // reassembly reset, when a header announces a negative length or a frame beyond
    // kMaxFrameSize.
    bool Feed(const char* payload, std::size_t size, const FrameSink& sink);

private:
    std::vector<char> m_buffer;
    bool m_headerComplete = false;
    std::size_t m_frameSize = 0;  // header and payload, once the header is complete
};

}  // namespace YK::Protocol::Device::TFCard
