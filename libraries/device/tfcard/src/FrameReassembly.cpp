/*
 * Cuts a byte stream back into frames: Feed gathers a header, learns the frame size from it,
 * gathers the rest and calls the sink. A partial frame stays in m_buffer between calls, so
 * payloads must come in stream order.
 */
#include "FrameReassembly.h"

#include <algorithm>
#include <cstring>

namespace YK::Protocol::Device::TFCard {

FrameReassembly::FrameReassembly()
{
    m_buffer.reserve(1048576);
}

void FrameReassembly::Reset()
{
    m_buffer.clear();
    m_headerComplete = false;
    m_frameSize = 0;
}

bool FrameReassembly::Feed(const char* payload, std::size_t size, const FrameSink& sink)
{
    while (size > 0) {
        const std::size_t want = m_headerComplete ? m_frameSize : kHeaderSize;
        // Stops at the header or frame boundary: 30 bytes into an empty buffer are taken as 22,
        // then at most 8.
        const std::size_t take = std::min(size, want - m_buffer.size());
        m_buffer.insert(m_buffer.end(), payload, payload + take);
        payload += take;
        size -= take;
        if (!m_headerComplete && m_buffer.size() == kHeaderSize) {
            int32_t length = 0;
            std::memcpy(&length, m_buffer.data() + kLengthOffset, sizeof length);
            if (length < 0 || static_cast<std::size_t>(length) > kMaxFrameSize - kHeaderSize) {
                Reset();
                return false;
            }
            m_headerComplete = true;
            m_frameSize = kHeaderSize + static_cast<std::size_t>(length);
        }
        // Checked in the same pass as the header, so a frame with length 0 is delivered at once.
        if (m_headerComplete && m_buffer.size() >= m_frameSize) {
            sink(m_buffer.data(), m_buffer.size());
            Reset();
        }
    }
    return true;
}

}  // namespace YK::Protocol::Device::TFCard
