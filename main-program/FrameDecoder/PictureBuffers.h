#pragma once
// Payload buffers of the pictures a video decoder hands out. A picture's buffer comes
// back here when the last holder of its SharedFrame lets go (unless a receiver took the
// frame over), so a 3 MB buffer is not mapped and zeroed afresh for every frame.
#include "SharedFrame.h"

#include <memory>
#include <mutex>
#include <vector>

class PictureBuffers : public std::enable_shared_from_this<PictureBuffers> {
public:
    // Buffers kept for reuse; more are freed.
    static constexpr size_t kKept = 3;

    // Decoder thread. A buffer of size bytes for the caller to overwrite: a returned one
    // when there is one, still holding an earlier picture, so reusing it zeroes nothing.
    std::vector<char> Get(size_t size);
    // Decoder thread. The frame, shared; its payload comes back here at its end. The
    // PictureBuffers must be held in a std::shared_ptr.
    SharedFrame Share(YK::Protocol::Device::FrameData frame);

private:
    // Any thread.
    void Give(std::vector<char>&& buffer);

    std::mutex m_lock;  // guards m_free
    std::vector<std::vector<char>> m_free;
};
