// MP4Spliter::Open and the frame reads after it, on any bytes as a file.
#include "ScratchFile.h"

#include "mp4/MP4Spliter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    // Closing flushes the buffered bytes, so the reader opens the complete input.
    std::fclose(file);

    YK::Utility::MP4Spliter reader;
    if (!reader.Open(ScratchPath()))
        return 0;
    YK::Utility::MP4Spliter::FrameData frame;
    const unsigned count = reader.GetFrameCount();
    // The count comes from the parsed file and may be huge, so at most 64 frames are read for each
    // input.
    for (unsigned i = 0; i < count && i < 64; ++i)
        reader.ReadFrame(i, &frame);
    reader.GetDuration();
    return 0;
}
