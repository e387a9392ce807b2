/*
 * Rebuilds frames from stream payloads that may cut them at any byte. Feed fills one buffer up to
 * the 22-byte head, reads the body length from it, then fills up to head plus body and calls the
 * sink. The buffer and the expected length carry over between calls, until Reset drops them and
 * the next byte counts as the start of a head.
 */
#include "clouddisk/FrameAssembler.h"

#include <algorithm>

namespace YK::Protocol::CloudDisk {
namespace {
constexpr std::size_t kReserve = 1 << 20;  // ordinary frames assemble without reallocation
}  // namespace

FrameAssembler::FrameAssembler()
{
    m_buffer.reserve(kReserve);
}

void FrameAssembler::Reset()
{
    m_buffer.clear();
    m_expected = 0;
}

bool FrameAssembler::Feed(const char* data, std::size_t size, const FrameSink& sink)
{
    using PlayPackets::kFrameHeadSize;
    while (size > 0) {
        std::size_t want;
        if (m_expected == 0 && m_buffer.size() < kFrameHeadSize) {
            want = kFrameHeadSize - m_buffer.size();
        } else {
            // Bounded before the sum is formed, so it cannot wrap.
            want = kFrameHeadSize + m_expected - m_buffer.size();
        }
        const std::size_t take = std::min(want, size);
        m_buffer.insert(m_buffer.end(), data, data + take);
        data += take;
        size -= take;

        if (m_expected == 0 && m_buffer.size() == kFrameHeadSize) {
            const PlayPackets::FrameHead head = PlayPackets::ParseFrameHead(m_buffer.data());
            if (head.length > PlayPackets::kMaxFrameBody) {
                Reset();
                return false;
            }
            m_expected = head.length;
        }
        if (m_buffer.size() >= kFrameHeadSize && m_buffer.size() == kFrameHeadSize + m_expected) {
            // A body length of 0 gets here in the same pass as its head. The sink's body pointer
            // is valid during the call, as the buffer is cleared right after.
            const PlayPackets::FrameHead head = PlayPackets::ParseFrameHead(m_buffer.data());
            m_expected = 0;
            if (sink)
                sink(head, m_buffer.data() + kFrameHeadSize);
            m_buffer.clear();
        }
    }
    return true;
}

}  // namespace YK::Protocol::CloudDisk
