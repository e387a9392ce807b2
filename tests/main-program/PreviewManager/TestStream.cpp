/*
 * Generates short test streams with ffmpeg on first use, keeps them for the rest of the program,
 * and converts their frames into the form a device library delivers. The list builders pick video
 * or audio by frame type and pass each frame through one conversion, which sets the stamp.
 */
#include "TestStream.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using YK::Protocol::Device::FrameData;

namespace TestStream {

namespace {

const Fakes::LiveMedia& Made(int width, int height)
{
    // Shared by both sizes and removed when the program ends.
    static QTemporaryDir folder;
    Fakes::LiveMedia::Recipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.seconds = 2;
    recipe.keyInterval = 10;
    const auto media = Fakes::LiveMedia::Generate(recipe, folder.path().toStdString());
    if (!media) {
        ADD_FAILURE() << "ffmpeg could not make the test stream";
        // The function returns a reference, so there is nothing to hand back without a stream; the
        // failure is recorded first to leave a reason in the output.
        std::abort();
    }
    // Never deleted, so the reference stays valid even while other static objects are being
    // destroyed.
    return *new Fakes::LiveMedia(*media);
}

}  // namespace

const Fakes::LiveMedia& Small()
{
    // The static runs ffmpeg on the first call only; later calls return the same object.
    static const Fakes::LiveMedia& media = Made(160, 90);
    return media;
}

const Fakes::LiveMedia& Large()
{
    static const Fakes::LiveMedia& media = Made(320, 180);
    return media;
}

FrameData Frame(const Fakes::LiveMedia& media, const Fakes::MediaFrame& frame, qint64 timestamp)
{
    FrameData data;
    data.type = frame.type;
    data.data.assign(frame.data.begin(), frame.data.end());
    data.timestamp = timestamp;
    data.audio16k = frame.rateSelector == 1;
    // Type 24 is audio and keeps the default rate and size of FrameData.
    if (frame.type != 24) {
        data.frameRate = media.frameRate;
        data.width = media.width;
        data.height = media.height;
    }
    return data;
}

std::vector<FrameData> VideoFrames(const Fakes::LiveMedia& media, qint64 base)
{
    std::vector<FrameData> frames;
    for (const auto& frame : media.frames) {
        // Offsets count from the start of the media: base 1000 and offset 40 give the stamp 1040.
        if (frame.type != 24)
            frames.push_back(Frame(media, frame, base + frame.offsetMs));
    }
    return frames;
}

std::vector<FrameData> AudioFrames(const Fakes::LiveMedia& media, qint64 base)
{
    std::vector<FrameData> frames;
    for (const auto& frame : media.frames) {
        if (frame.type == 24)
            frames.push_back(Frame(media, frame, base + frame.offsetMs));
    }
    return frames;
}

}  // namespace TestStream
