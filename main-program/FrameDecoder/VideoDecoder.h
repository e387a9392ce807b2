#pragma once
// Turns H.264 and H.265 frames into packed I420 pictures on its own thread. Decoding is
// single-threaded with one send and one receive per frame, so a live picture leaves
// as soon as its frame has arrived.
#include "CodecDecoder.h"
#include "FrameDecoder.h"

class VideoDecoder final : public FrameDecoder {
    Q_OBJECT

public:
    // Owner thread. The decoder thread runs from here on.
    VideoDecoder();
    // Owner thread. Ends and joins the decoder thread; queued frames are dropped unseen.
    ~VideoDecoder() override;

    // Any thread. Size of the packed I420 picture of a width x height frame.
    static int PictureSize(int width, int height);
    // Any thread. Replaces the frame's payload by the picture packed as I420 (Y rows of
    // width bytes, then U and V rows of width/2 bytes; for odd sizes the bytes behind
    // them are zero), written over the payload's own buffer, and sets the frame's width
    // and height to the picture's.
    static void PackPicture(YK::Protocol::Device::FrameData& frame, const DecodedPicture& picture);

protected:
    void run() override;
};
