/*
 * Copies the caller's bytes into the buffer; null data or zero size leaves it empty but typed.
 */
#include "sonobe/Buffer.h"

namespace YK::Utility::Sonobe {

Buffer::Buffer() = default;

Buffer::Buffer(const void* data, unsigned size, AudioFrameType type)
    : m_type(type)
{
    if (data && size > 0) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_bytes.assign(bytes, bytes + size);
    }
}

}  // namespace YK::Utility::Sonobe
