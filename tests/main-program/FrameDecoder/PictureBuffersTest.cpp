/*
 * Follows payload buffers through PictureBuffers by address and capacity: Get hands one out, Share
 * wraps a filled frame, and the last SharedFrame to go returns it. Get(0) serves as the probe,
 * since a capacity of 0 means that the pool had nothing to give.
 */
#include "PictureBuffers.h"

#include <gtest/gtest.h>

using YK::Protocol::Device::FrameData;

namespace {

FrameData Picture(std::vector<char> buffer, size_t size)
{
    FrameData frame;
    frame.type = 0;
    frame.data = std::move(buffer);
    // Assigning within the capacity keeps the storage, so a pooled buffer keeps its address.
    frame.data.assign(size, '\x33');
    return frame;
}

TEST(PictureBuffers, ABufferComesBackOnlyAfterTheLastHolderLetGo)
{
    const auto buffers = std::make_shared<PictureBuffers>();
    SharedFrame picture = buffers->Share(Picture(buffers->Get(0), 4096));
    const char* payload = picture->data.data();
    SharedFrame receiver = picture;
    picture = SharedFrame();
    EXPECT_EQ(buffers->Get(0).capacity(), 0u);  // still held by the receiver

    receiver = SharedFrame();
    // Handed back as it stands: the next picture overwrites it, so nothing is zeroed.
    const std::vector<char> reused = buffers->Get(4096);
    EXPECT_EQ(reused.data(), payload);
    EXPECT_EQ(reused, std::vector<char>(4096, '\x33'));
}

TEST(PictureBuffers, TakenFramesKeepTheirBufferAndFewAreKept)
{
    const auto buffers = std::make_shared<PictureBuffers>();
    SharedFrame taken = buffers->Share(Picture({}, 64));
    // Take moves the payload out of its only holder, which leaves nothing to return to the pool.
    const FrameData mine = taken.Take();
    EXPECT_EQ(mine.data.size(), 64u);
    EXPECT_EQ(buffers->Get(0).capacity(), 0u);

    {
        std::vector<SharedFrame> many;
        for (size_t i = 0; i < PictureBuffers::kKept + 2; ++i)
            many.push_back(buffers->Share(Picture({}, 64)));
    }
    // Buffers got here are plain vectors that die at once, so each turn empties the pool by one.
    for (size_t i = 0; i < PictureBuffers::kKept; ++i)
        EXPECT_GE(buffers->Get(0).capacity(), 64u) << i;
    EXPECT_EQ(buffers->Get(0).capacity(), 0u);
}

// A picture may outlive its decoder, e.g. as a page's last picture.
TEST(PictureBuffers, PicturesOutliveTheirPool)
{
    auto buffers = std::make_shared<PictureBuffers>();
    SharedFrame picture = buffers->Share(Picture({}, 64));
    buffers.reset();
    EXPECT_EQ(picture->data.size(), 64u);
    picture = SharedFrame();
}

}  // namespace
