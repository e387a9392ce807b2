#include "ChunkFetcher.h"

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

ChunkFetcher::ChunkFetcher(bool relay) : m_relay(relay), m_frame(kMaxFrameSize) {}

ChunkFetcher::Result ChunkFetcher::Fetch(const Reader& read, const std::atomic<bool>& stop)
{
    m_length = 0;
    bool first = true;
    int8_t frameType = 0;
    for (;;) {
        char head[kHeadSize];
        if (read(head, kHeadSize) != kHeadSize)
            return Result::HeadFailed;
        const auto type = static_cast<int8_t>(head[0]);
        if (m_relay) {
            if (type == kWaitType)
                continue;
            if (type != kDataType)
                return Result::Refused;
        } else {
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
        // Sizes come from the device: a chunk never reaches past the frame buffer.
        if (offset + static_cast<std::size_t>(size) > m_frame.size())
            return Result::Refused;
        int emptyReads = 0;
        for (int got = 0; got < size;) {
            const unsigned n = read(m_frame.data() + offset + got, static_cast<unsigned>(size - got));
            got += static_cast<int>(n);
            if (stop)
                return Result::Refused;
            if (n == 0 && ++emptyReads >= kMaxEmptyReads)
                return Result::TimedOut;
        }
        if (index == count - 1) {
            m_length = offset + static_cast<std::size_t>(size);
            return Result::Frame;
        }
    }
}

}  // namespace YK::Protocol::Device::TFCard
