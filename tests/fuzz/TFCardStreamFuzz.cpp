// Feeds arbitrary device bytes to the memory-card stream readers: the newer dialogue's
// frame reassembly and the older dialogue's chunk fetch (both routes). The first byte
// picks the reader; for the reassembly the next bytes also cut the input into payloads.
#include "ChunkFetcher.h"
#include "FrameReassembly.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace YK::Protocol::Device::TFCard;

namespace {

void Reassemble(const uint8_t* data, std::size_t size)
{
    // Shared by all inputs of the process, so Reset has to clear what the previous input left, or
    // a finding would not repeat from its input alone.
    static FrameReassembly reassembly;
    reassembly.Reset();
    std::size_t total = 0;
    const auto sink = [&total](const char* frame, std::size_t length) {
        if (length < FrameReassembly::kHeaderSize || length > FrameReassembly::kMaxFrameSize)
            __builtin_trap();
        // Reading the last byte makes a length that runs past the buffer visible to a memory
        // checker.
        total += static_cast<std::size_t>(frame[length - 1] != 0);
    };
    std::size_t at = 0;
    while (at < size) {
        // The length byte gives payloads of 1 to 64 bytes: 70 gives 1 + 70 % 64 = 7. A length byte
        // at the very end leaves take at 0, so Feed also meets an empty payload.
        const std::size_t piece = std::min<std::size_t>(size - at, 1 + data[at] % 64);
        ++at;
        const std::size_t take = std::min(piece, size - at);
        reassembly.Feed(reinterpret_cast<const char*>(data + at), take, sink);
        at += take;
    }
}

void Fetch(const uint8_t* data, std::size_t size, bool relay)
{
    static ChunkFetcher direct(false);
    static ChunkFetcher viaRelay(true);
    ChunkFetcher& fetcher = relay ? viaRelay : direct;
    fetcher.Reset();
    std::size_t at = 0;
    const ChunkFetcher::Reader read = [&](char* buffer, unsigned want) {
        // At the end of the input the reader returns less than want, down to 0, as a connection
        // that has run dry would.
        const std::size_t take = std::min<std::size_t>(want, size - at);
        std::memcpy(buffer, data + at, take);
        at += take;
        return static_cast<unsigned>(take);
    };
    const std::atomic<bool> stop{false};
    for (int frames = 0; frames < 64 && at < size; ++frames) {
        if (fetcher.Fetch(read, stop) != ChunkFetcher::Result::Frame)
            break;
        if (fetcher.length() > ChunkFetcher::kMaxFrameSize)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A first byte of 5 gives 5 % 3 = 2 and so the relay route; the byte itself is not part of the
    // stream.
    switch (data[0] % 3) {
    case 0:
        Reassemble(data + 1, size - 1);
        break;
    case 1:
        Fetch(data + 1, size - 1, false);
        break;
    default:
        Fetch(data + 1, size - 1, true);
        break;
    }
    return 0;
}
