/*
 * Recycles payload vectors through a short free list: Get takes one out, Share attaches a deleter
 * to the filled frame, and that deleter returns the vector through Give on whichever thread drops
 * the last reference.
 */
#include "PictureBuffers.h"

#include <utility>

using YK::Protocol::Device::FrameData;

std::vector<char> PictureBuffers::Get(size_t size)
{
    std::vector<char> buffer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_free.empty()) {
            buffer = std::move(m_free.back());
            m_free.pop_back();
        }
    }
    // Only bytes beyond the earlier picture's size are zeroed.
    buffer.resize(size);
    return buffer;
}

SharedFrame PictureBuffers::Share(FrameData frame)
{
    // Weak, so frames still in use do not keep the pool alive; once it is gone, the payload is
    // freed with its frame.
    std::weak_ptr<PictureBuffers> owner = weak_from_this();
    std::shared_ptr<FrameData> shared(new FrameData(std::move(frame)), [owner](FrameData* done) {
        if (const auto buffers = owner.lock())
            buffers->Give(std::move(done->data));
        delete done;
    });
    return SharedFrame(std::move(shared));
}

void PictureBuffers::Give(std::vector<char>&& buffer)
{
    std::vector<char> surplus = std::move(buffer);
    // A payload moved out by Take leaves no storage, and keeping it would waste a slot.
    if (surplus.capacity() == 0)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_free.size() < kKept)
        m_free.push_back(std::move(surplus));
    // A surplus buffer is freed on leaving, after the lock.
}
