// The older dialogue's chunk reader fed by a scripted stream: each read hands over the
// next delivery (an empty one is a read that brought nothing), so the tests choose
// exactly how the device's bytes are cut.
#include "ChunkFetcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

using YK::Protocol::Device::TFCard::ChunkFetcher;
using Result = ChunkFetcher::Result;

namespace {

// Writes one chunk head and its data as the device sends them.
std::string Chunk(int8_t type, int16_t count, int16_t index, const std::string& data,
                  std::optional<int16_t> size = std::nullopt)
{
    // Byte 1 of the head stays zero. The count, index and length go to offsets 2, 4 and 6 in the
    // byte order of the machine running the test.
    std::string head(ChunkFetcher::kHeadSize, '\0');
    head[0] = static_cast<char>(type);
    // An explicit size lets the head disagree with the data behind it: an empty data string with
    // size -1 sends a bare head that announces a negative length.
    const int16_t length = size.value_or(static_cast<int16_t>(data.size()));
    std::memcpy(&head[2], &count, 2);
    std::memcpy(&head[4], &index, 2);
    std::memcpy(&head[6], &length, 2);
    return head + data;
}

// The step of 7 runs through all 256 byte values before repeating, and 504 is no multiple of 256.
// Neighbouring full chunks therefore start with different values, and a swapped or repeated chunk
// shows up in the comparison.
std::string Bytes(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

// A frame as the device sends it: chunks of 504 bytes in order.
std::string Frame(const std::string& payload, int8_t type)
{
    // Rounds up, so 1184 bytes give (1184 + 503) / 504 = 3 chunks, the last one holding 176 bytes.
    // An empty payload gives no chunk at all.
    const auto count = static_cast<int16_t>((payload.size() + ChunkFetcher::kChunkData - 1) / ChunkFetcher::kChunkData);
    std::string wire;
    for (int16_t index = 0; index < count; ++index)
        wire += Chunk(type, count, index, payload.substr(static_cast<std::size_t>(index) * ChunkFetcher::kChunkData,
                                                         ChunkFetcher::kChunkData));
    return wire;
}

// Hands out deliveries in order; a delivery larger than the reader asks for is split.
class Script {
public:
    // Empty strings are queued too; each one later becomes a read that returns 0.
    void Add(const std::string& bytes) { m_deliveries.push_back(bytes); }
    // Cuts bytes into deliveries of piece bytes.
    void AddInPieces(const std::string& bytes, std::size_t piece)
    {
        // piece must be above zero, or the loop would not advance. The last delivery may be
        // shorter than the others.
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            Add(bytes.substr(at, piece));
    }
    ChunkFetcher::Reader Reader()
    {
        // The reader holds a pointer to this script, so the script must outlive it. Copies of the
        // reader draw from the same queue. An exhausted script returns 0 just as an empty delivery
        // does, so the fetcher cannot tell an ended stream from a silent one.
        return [this](char* buffer, unsigned size) {
            ++reads;
            if (m_deliveries.empty())
                return 0u;
            std::string& next = m_deliveries.front();
            const std::size_t take = std::min<std::size_t>(size, next.size());
            std::memcpy(buffer, next.data(), take);
            // What did not fit into the caller's buffer stays at the front for the next read; the
            // delivery is dropped only once it is used up.
            next.erase(0, take);
            if (next.empty())
                m_deliveries.pop_front();
            return static_cast<unsigned>(take);
        };
    }
    // Counts calls, including those that bring nothing.
    int reads = 0;

private:
    std::deque<std::string> m_deliveries;
};

std::string Fetched(const ChunkFetcher& fetcher)
{
    // Built with the explicit length because payloads can contain zero bytes.
    return std::string(fetcher.frame(), fetcher.length());
}

}  // namespace

TEST(ChunkFetcherTest, FramesAreParsedOutOfHoweverTheStreamIsCut)
{
    const std::string first = Bytes(1184, 1);  // 504 + 504 + 176
    // Shorter than the frame before it, so a length or data left over from the first frame would
    // show.
    const std::string second = Bytes(100, 9);
    const std::string third = Bytes(2100, 4);  // larger than any before it
    // The type changes from 50 to 51 between two frames, which is accepted; the same change inside
    // one frame is refused in a later test.
    const std::string wire = Frame(first, 50) + Frame(second, 51) + Frame(third, 51);
    const std::atomic<bool> stop{false};
    // Pieces of 1 and 5 bytes cut through the heads. A piece of 509 is longer than one chunk's 504
    // data bytes but shorter than that data together with its head.
    for (const std::size_t piece : {wire.size(), std::size_t{1}, std::size_t{5}, std::size_t{509}}) {
        SCOPED_TRACE(piece);
        ChunkFetcher fetcher(false);
        Script script;
        script.AddInPieces(wire, piece);
        const auto read = script.Reader();
        ASSERT_EQ(fetcher.Fetch(read, stop), Result::Frame);
        EXPECT_EQ(Fetched(fetcher), first);
        ASSERT_EQ(fetcher.Fetch(read, stop), Result::Frame);
        EXPECT_EQ(Fetched(fetcher), second);
        ASSERT_EQ(fetcher.Fetch(read, stop), Result::Frame);
        EXPECT_EQ(Fetched(fetcher), third);
        if (piece == wire.size())
            EXPECT_EQ(script.reads, 1);  // every frame came out of one read
    }
}

TEST(ChunkFetcherTest, RelayWaitChunksAreSkipped)
{
    const std::string payload = Bytes(600, 3);
    ChunkFetcher fetcher(true);
    Script script;
    // The wait chunk has no data and shares a delivery with the frame, so skipping it must not
    // lose the bytes behind it.
    script.Add(Chunk(ChunkFetcher::kWaitType, 0, 0, "") + Frame(payload, ChunkFetcher::kDataType));
    const std::atomic<bool> stop{false};
    ASSERT_EQ(fetcher.Fetch(script.Reader(), stop), Result::Frame);
    EXPECT_EQ(Fetched(fetcher), payload);
}

TEST(ChunkFetcherTest, ShortMalformedOrStalledInputEndsTheFetch)
{
    const std::string data = Bytes(300, 5);
    // The first of two chunks. A fetch given only this one has to go on reading for index 1.
    const std::string good = Chunk(50, 2, 0, data);
    struct Case {
        const char* name;
        bool relay;
        std::vector<std::string> deliveries;
        Result expected;
    };
    // Four empty reads in a row inside the data end the fetch, while after three it carries on and
    // completes the frame. A stream that runs dry at a head gives HeadFailed instead of TimedOut.
    // Index 9400 is within the count of 32767, so that chunk is refused for its place: 9400 * 504
    // = 4737600 bytes into the frame.
    const Case cases[] = {
        {"stream ends inside a head", false, {good, good.substr(0, 5)}, Result::HeadFailed},
        {"nothing arrives", false, {}, Result::HeadFailed},
        {"data stalls for four reads", false, {good.substr(0, 100), "", "", "", "", good.substr(100)}, Result::TimedOut},
        {"data stalls for three reads", false, {good.substr(0, 100), "", "", "", good.substr(100), Chunk(50, 2, 1, "x")},
         Result::Frame},
        {"data length 505", false, {Chunk(50, 1, 0, Bytes(505, 1))}, Result::Refused},
        {"negative data length", false, {Chunk(50, 1, 0, "", -1)}, Result::Refused},
        {"index beyond the count", false, {Chunk(50, 2, 3, "abc")}, Result::Refused},
        {"negative count", false, {Chunk(50, -1, 0, "abc")}, Result::Refused},
        {"type changes inside a frame", false, {good, Chunk(51, 2, 1, "x")}, Result::Refused},
        {"chunk past the frame buffer", false, {Chunk(50, 32767, 9400, Bytes(504, 1))}, Result::Refused},
        {"relay chunk of another type", true, {Chunk(50, 1, 0, "abc")}, Result::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fetcher for each case, because input left buffered by a refused chunk would
        // otherwise run into the next one.
        ChunkFetcher fetcher(c.relay);
        Script script;
        for (const auto& delivery : c.deliveries)
            script.Add(delivery);
        const std::atomic<bool> stop{false};
        EXPECT_EQ(fetcher.Fetch(script.Reader(), stop), c.expected);
    }
}

TEST(ChunkFetcherTest, AStopEndsTheFetchAndResetDropsBufferedInput)
{
    const std::string payload = Bytes(2000, 2);
    ChunkFetcher fetcher(false);
    const std::atomic<bool> stopped{true};
    const std::atomic<bool> running{false};
    {
        Script script;
        script.Add(Frame(payload, 50));
        // The flag is already set when the fetch begins, so the result is Refused although a
        // complete frame is on offer.
        EXPECT_EQ(fetcher.Fetch(script.Reader(), stopped), Result::Refused);
    }
    // The refused frame's rest is still buffered; a new stream must not see it.
    fetcher.Reset();
    Script script;
    script.Add(Frame(payload, 50));
    // The stop is taken from the flag passed to each call, so the fetcher refused above works
    // again with a clear one.
    ASSERT_EQ(fetcher.Fetch(script.Reader(), running), Result::Frame);
    EXPECT_EQ(Fetched(fetcher), payload);
}
