// The MP4 writer on any ADTS and Annex B input: the bytes are cut into frames, handed to
// WriteVideo and WriteAudio in turn, and the file is closed.
#include "ScratchFile.h"

#include "mp4/MP4Writter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using YK::Utility::MP4Writter;
    if (size < 1)
        return 0;
    // The first byte picks the video codec; then each frame is a length byte (times 4)
    // and that many bytes, video and audio taking turns.
    const int videoType = data[0] & 1 ? MP4Writter::VideoH265 : MP4Writter::VideoH264;
    {
        MP4Writter writer(ScratchPath().c_str(), 320, 240, 25, videoType, MP4Writter::AudioAac);
        size_t at = 1;
        int64_t time = 1700000000000;
        for (bool video = true; at < size; video = !video, time += 40) {
            const size_t length = std::min<size_t>(size_t{data[at]} * 4, size - at - 1);
            const unsigned char* frame = data + at + 1;
            at += 1 + length;
            if (video)
                writer.WriteVideo(frame, static_cast<int>(length), time);
            else
                writer.WriteAudio(frame, static_cast<int>(length), time);
        }
        writer.Close();
    }
    std::remove(ScratchPath().c_str());
    return 0;
}
