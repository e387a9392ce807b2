// The cloud-disk receive step and frame assembler over arbitrary stream bytes: the first
// byte picks microcosm mode and the note, the rest is what the server sends.
#include "clouddisk/StreamReceiver.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

using namespace YK::Protocol;
using namespace YK::Protocol::CloudDisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool microcosm = (data[0] & 0x80) != 0;
    const uint8_t note = data[0] & 0x03;
    const char* stream = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;

    std::atomic<bool> stop{false};
    StreamReceiver receiver(stop, "fuzz.mp4", 1765958400);
    std::size_t frames = 0;
    receiver.SetCallback([&frames](PlayState, const Device::FrameData& f) { frames += f.data.size() > 0; });
    receiver.SetPause([](int) {});
    receiver.BeginSession(microcosm, 16000);
    const StreamReceiver::Reader read = [&](char* buffer, unsigned want, std::error_code& error) {
        const std::size_t n = std::min<std::size_t>(want, left);
        std::memcpy(buffer, stream, n);
        stream += n;
        left -= n;
        if (n < want)
            error = std::make_error_code(std::errc::connection_reset);
        return static_cast<unsigned>(n);
    };
    // As the session does: ask again while the step ends cleanly and bytes remain.
    for (int round = 0; round < 64 && left > 0 && !stop; ++round) {
        if (receiver.Receive(read, 200, note) != StreamReceiver::kDone)
            break;
    }
    return 0;
}
