#pragma once
// Older dialogue: one frame arrives as numbered chunks of at most 504 bytes, each behind
// an 8-byte head (type, chunk count, index, data length); chunk i belongs at i * 504.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace YK::Protocol::Device::TFCard {

class ChunkFetcher {
public:
    static constexpr std::size_t kHeadSize = 8;
    static constexpr int kChunkData = 504;
    static constexpr std::size_t kMaxFrameSize = 4718592;
    static constexpr int8_t kDataType = 31;
    static constexpr int8_t kWaitType = 111;

    enum class Result {
        Frame,
        HeadFailed,  // a chunk head did not arrive whole
        TimedOut,    // four reads in a row brought nothing
        Refused,     // a chunk broke the rules, or a stop was asked
    };
    // Reads up to size bytes; returns how many arrived (0 on an error or the deadline).
    using Reader = std::function<unsigned(char* buffer, unsigned size)>;

    // Owner thread. The frame buffer is allocated once.
    explicit ChunkFetcher(bool relay);

    // Owner thread. Reads one whole frame.
    Result Fetch(const Reader& read, const std::atomic<bool>& stop);
    // Owner thread. The last fetched frame.
    const char* frame() const { return m_frame.data(); }
    std::size_t length() const { return m_length; }

private:
    const bool m_relay;
    std::vector<char> m_frame;
    std::size_t m_length = 0;
};

}  // namespace YK::Protocol::Device::TFCard
