#pragma once
// Turns the byte stream inside media payloads into whole frames: a 22-byte head and its
// body, which may begin in one payload and end in a later one.
#include "clouddisk/PlayPackets.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace YK::Protocol::CloudDisk {

class FrameAssembler {
public:
    using FrameSink = std::function<void(const PlayPackets::FrameHead& head, const char* body)>;

    // Any thread.
    FrameAssembler();

    // Owner thread. Reports every frame completed by these bytes, in order. False, with the
    // assembler emptied, when a head announces a body above kMaxFrameBody.
    bool Feed(const char* data, std::size_t size, const FrameSink& sink);
    // Owner thread. Drops a partly assembled frame.
    void Reset();

private:
    std::vector<char> m_buffer;  // head and body gathered so far
    uint32_t m_expected = 0;     // body length; 0 while the head is incomplete
};

}  // namespace YK::Protocol::CloudDisk
