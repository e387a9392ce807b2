#pragma once
// Older dialogue: one frame arrives as numbered chunks of at most 504 bytes, each behind
// an 8-byte head (type, chunk count, index, data length); chunk i belongs at i * 504.
//
// The stream is read through one input buffer: each read takes whatever has arrived, and
// heads and chunk data are parsed out of it, so a frame costs a few reads instead of two
// per chunk. Bytes read past a frame's last chunk stay buffered for the next frame.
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
    static constexpr std::size_t kInputSize = 65536;
    static constexpr int8_t kDataType = 31;
    static constexpr int8_t kWaitType = 111;

    enum class Result {
        Frame,
        HeadFailed,  // a chunk head did not arrive whole
        TimedOut,    // four reads in a row brought nothing
        Refused,     // a chunk broke the rules, or a stop was asked
    };
    // Reads what has arrived, at least one byte and at most size; returns how many bytes
    // it read (0 on an error or the deadline).
    using Reader = std::function<unsigned(char* buffer, unsigned size)>;

    // Owner thread. The input buffer is allocated once; the frame buffer grows to the
    // largest frame seen, so a session start does not zero megabytes it never uses.
    explicit ChunkFetcher(bool relay);

    // Owner thread. Reads one whole frame.
    Result Fetch(const Reader& read, const std::atomic<bool>& stop);
    // Owner thread. Drops buffered input, for a new stream.
    void Reset();
    // Owner thread. The last fetched frame.
    const char* frame() const { return m_frame.data(); }
    std::size_t length() const { return m_length; }

private:
    // Buffered bytes not parsed yet.
    std::size_t Buffered() const { return m_end - m_begin; }
    // Moves the unparsed bytes to the front and reads once behind them; false when the
    // read brought nothing.
    bool Refill(const Reader& read);

    const bool m_relay;
    std::vector<char> m_frame;
    std::size_t m_length = 0;
    std::vector<char> m_input;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

}  // namespace YK::Protocol::Device::TFCard
