#pragma once
// One audio frame or block of PCM with its frame type. A buffer owns a copy of its
// bytes, so it stays valid whatever happens to the memory it was made from.
#include "sonobe/AudioFrameType.h"

#include <vector>

namespace YK::Utility::Sonobe {

class Buffer {
public:
    // Any thread. An empty buffer of type PCM, to be filled by a codec.
    Buffer();
    // Any thread. Copies size bytes from data (none when data is null).
    Buffer(const void* data, unsigned size, AudioFrameType type);

    // Any thread (one at a time per buffer).
    const unsigned char* data() const { return m_bytes.data(); }
    unsigned size() const { return static_cast<unsigned>(m_bytes.size()); }
    AudioFrameType type() const { return m_type; }
    bool empty() const { return m_bytes.empty(); }

private:
    friend class Decoder;
    friend class Encoder;

    std::vector<unsigned char> m_bytes;
    AudioFrameType m_type = PCM;
};

}  // namespace YK::Utility::Sonobe
