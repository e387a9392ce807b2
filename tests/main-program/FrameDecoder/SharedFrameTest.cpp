/*
 * Tells moves from copies by comparing payload addresses, first on SharedFrame alone, then across
 * queued signals from a decoder thread.
 */
#include "AudioDecoder.h"
#include "SharedFrame.h"

#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

using YK::Protocol::Device::FrameData;

namespace {

FrameData Picture()
{
    FrameData frame;
    frame.type = 0;
    frame.width = 4;
    frame.height = 2;
    frame.timestamp = 1700000000000;
    frame.data.assign(12, '\x42');
    return frame;
}

TEST(SharedFrame, TakeMovesFromTheOnlyHolderAndCopiesFromAShared)
{
    SharedFrame only(Picture());
    const char* payload = only->data.data();
    const FrameData moved = only.Take();
    // The same address means that the payload was moved. The emptied holder can still be read and
    // shows type -1 and no data.
    EXPECT_EQ(moved.data.data(), payload);
    EXPECT_EQ(only->type, -1);
    EXPECT_TRUE(only->data.empty());

    SharedFrame first(Picture());
    const SharedFrame second = first;
    const FrameData copied = first.Take();
    // With a second holder, Take must copy, or second would lose its picture.
    EXPECT_NE(copied.data.data(), second->data.data());
    EXPECT_EQ(copied.data, second->data);
    EXPECT_EQ(second->data, Picture().data);
    EXPECT_EQ(second->timestamp, 1700000000000);
}

// Every queued receiver gets the one payload the decoder made, and a QVariant (as in a
// signal spy) reads it back as the FrameData receivers were written for.
TEST(SharedFrame, DecodedFramesCrossQueuedConnectionsWithoutCopies)
{
    AudioDecoder decoder;
    QObject receiver;  // lives on the test thread
    std::vector<SharedFrame> first;
    std::vector<const char*> second;
    QObject::connect(&decoder, &FrameDecoder::sigDecodedFrame, &receiver,
                     [&first](const SharedFrame& frame) { first.push_back(frame); });
    // This slot takes a FrameData, so the SharedFrame is converted on delivery. Only the address
    // is kept, as a copied frame would have another one.
    QObject::connect(&decoder, &FrameDecoder::sigDecodedFrame, &receiver,
                     [&second](const FrameData& frame) { second.push_back(frame.data.data()); });

    FrameData pcm;
    pcm.type = 21;
    pcm.data = {3, 0, 4, 0};
    decoder.Enqueue(pcm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.empty() && !second.empty(); }, 10000));
    // first still holds the frame, so its address can't have been freed and used again for another
    // payload.
    EXPECT_EQ(first[0]->data.data(), second[0]);
    const auto read = QVariant::fromValue(first[0]).value<FrameData>();
    EXPECT_EQ(read.type, 21);
    EXPECT_EQ(read.data, (std::vector<char>{3, 0, 4, 0}));
}

}  // namespace
