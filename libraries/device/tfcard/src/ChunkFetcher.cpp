/*
 * Assembles one frame from numbered chunks in a byte stream. Refill appends what the caller's
 * reader delivers to m_input, and Fetch takes heads and data from between m_begin and m_end,
 * copying each chunk to its place in m_frame. Bytes read past the last chunk stay buffered for the
 * next Fetch; Reset discards them, as they would otherwise be taken for the first head of a new
 * stream.
 */
#include "ChunkFetcher.h"

#include <algorithm>
#include <cstring>

namespace YK::Protocol::Device::TFCard {

namespace {

constexpr int kMaxEmptyReads = 4;

int16_t Int16At(const char* bytes, std::size_t offset)
{
    int16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

}  // namespace

ChunkFetcher::ChunkFetcher(bool relay) : m_relay(relay), m_input(kInputSize) {}

void ChunkFetcher::Reset()
{
    m_begin = m_end = 0;
    m_length = 0;
}

bool ChunkFetcher::Refill(const Reader& read)
{
    // Unread bytes move to the front so that all remaining space lies behind them; without this,
    // room would shrink to nothing as m_end reaches the end of the buffer.
    if (m_begin > 0) {
        std::memmove(m_input.data(), m_input.data() + m_begin, Buffered());
        m_end -= m_begin;
        m_begin = 0;
    }
    const std::size_t room = m_input.size() - m_end;
    // The reader is trusted to stay within room, but a count beyond it is never believed.
    const std::size_t n = std::min<std::size_t>(read(m_input.data() + m_end, static_cast<unsigned>(room)), room);
    m_end += n;
    return n > 0;
}

ChunkFetcher::Result ChunkFetcher::Fetch(const Reader& read, const std::atomic<bool>& stop)
{
    m_length = 0;
    bool first = true;
    int8_t frameType = 0;
    for (;;) {
        while (Buffered() < kHeadSize) {
            if (!Refill(read))
                return Result::HeadFailed;
        }
        const char* head = m_input.data() + m_begin;
        // Only the position moves here. head still points into m_input, so its values must be read
        // before the next Refill shifts the bytes.
        m_begin += kHeadSize;
        const auto type = static_cast<int8_t>(head[0]);
        if (m_relay) {
            // A waiting head is dropped without reading its other values, and the next head is
            // expected right behind it.
            if (type == kWaitType)
                continue;
            if (type != kDataType)
                return Result::Refused;
        } else {
            // On the direct route the first head sets the type, and the frame's later chunks must
            // repeat it.
            if (first)
                frameType = type;
            else if (type != frameType)
                return Result::Refused;
        }
        first = false;
        const int count = Int16At(head, 2);
        const int index = Int16At(head, 4);
        const int size = Int16At(head, 6);
        if (size > kChunkData || size < 0 || count < 0 || index < 0 || index > count)
            return Result::Refused;
        const std::size_t offset = static_cast<std::size_t>(index) * kChunkData;
        // Sizes come from the device: a chunk never reaches past the largest frame.
        const std::size_t end = offset + static_cast<std::size_t>(size);
        if (end > kMaxFrameSize)
            return Result::Refused;
        if (end > m_frame.size())
            m_frame.resize(end);
        // Counted over the whole chunk and not cleared by a successful read, so the fourth empty
        // read ends it. A head fails on its first empty read.
        int emptyReads = 0;
        for (std::size_t got = 0; got < static_cast<std::size_t>(size);) {
            if (Buffered() == 0) {
                const bool arrived = Refill(read);
                // Tested before the empty read is counted, so a stop gives Refused and not
                // TimedOut.
                if (stop)
                    return Result::Refused;
                if (!arrived && ++emptyReads >= kMaxEmptyReads)
                    return Result::TimedOut;
                continue;
            }
            const std::size_t take = std::min(Buffered(), static_cast<std::size_t>(size) - got);
            std::memcpy(m_frame.data() + offset + got, m_input.data() + m_begin, take);
            m_begin += take;
            got += take;
        }
        if (stop)
            return Result::Refused;
        // The last index completes the frame, which relies on chunks arriving in order. With count
        // 3 and a last size of 100, the length is 2 * kChunkData + 100.
        if (index == count - 1) {
            m_length = offset + static_cast<std::size_t>(size);
            return Result::Frame;
        }
    }
}

}  // namespace YK::Protocol::Device::TFCard
