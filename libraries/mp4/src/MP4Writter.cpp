/*
 * Writes an MP4 file from encoded video and from audio that arrives as AAC, ADPCM, G711A or PCM.
 * The first video frame creates the file through NVMP4File, so audio that comes earlier is
 * refused, and the video setters work only until then. AAC goes straight to the core; the other
 * kinds gather as PCM in a pending buffer and leave it one AAC frame at a time. Close finishes the
 * file and appends a panorama box, after which another video frame would start the file anew at
 * the same path.
 */
#include "mp4/MP4Writter.h"

#include "mp4/NVMP4File.h"
#include "mp4/PanoInfo.h"

#include "sonobe/Sonobe.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace YK::Utility {
namespace {

constexpr size_t kPcmBufferBytes = 1 << 20;
constexpr int kVideoTimeScale = 90000;
constexpr int kAacFrameSamples = 1024;
constexpr int kAacLowComplexity = 2;

}  // namespace

class MP4Writter_p {
public:
    MP4Writter_p(const char* path, int width, int height, int frameRate, int videoType, int audioType)
        : hasPath(path != nullptr)
        , path(path ? path : "")
        , videoType(videoType)
        , audioType(audioType)
        , width(width)
        , height(height)
        , frameRate(frameRate)
        , encoder(Sonobe::AAC)
        , pending(kPcmBufferBytes, 0)
        , scratch(kPcmBufferBytes, 0)
    {
    }

    int WriteVideo(const unsigned char* data, int len, int64_t timestamp);
    int WriteAudio(const unsigned char* data, int len, int64_t timestamp);
    int Close();

    // Keeps a null path apart from an empty one, which the string alone cannot do; Create gets the
    // null back.
    const bool hasPath;
    const std::string path;
    int videoType;
    int audioType;
    int width;
    int height;
    int frameRate;
    Sonobe::Decoder decoder;
    Sonobe::Encoder encoder;
    std::shared_ptr<NVMP4File> core;
    bool created = false;            // the core made the MP4 file
    bool audioTypeWindow = false;    // open from the file's creation to the first audio frame
    std::vector<unsigned char> pending;
    // As large as pending, so whatever remains there after a frame fits.
    std::vector<unsigned char> scratch;
    size_t pendingLength = 0;
    bool panoEnabled = false;
    PanoInfo pano;

private:
    bool Gather(const unsigned char* pcm, size_t size, int64_t timestamp);
    int EncodeFrame(int64_t timestamp);
    void AppendPanoInfoBox() const;
};

// Returns 0 on success, -2 when the file cannot be created and -3 when the core does not take the
// frame.
int MP4Writter_p::WriteVideo(const unsigned char* data, int len, int64_t timestamp)
{
    if (!core) {
        core = std::make_shared<NVMP4File>();
        core->Init(videoType, width, height, frameRate, kVideoTimeScale, 0, 0, 0, 0, kAacFrameSamples,
                   kAacLowComplexity);
        core->SetVideoStartTime(timestamp);
        if (core->Create(hasPath ? path.c_str() : nullptr) != 1)
            return -2;  // the core stays without a file; it is not tried again
        created = true;
        audioTypeWindow = true;
        // PCM left from an earlier file must not open the audio of this one.
        pendingLength = 0;
    }
    return core->WriteVideo(data, len, timestamp) == 1 ? 0 : -3;
}

// Encodes at most one frame after gathering, so calls that bring more than a frame let PCM pile up
// until Gather has to make room. Each kind of failure has its own negative result.
int MP4Writter_p::WriteAudio(const unsigned char* data, int len, int64_t timestamp)
{
    if (!core)
        return -1;
    if (audioTypeWindow) {
        audioTypeWindow = false;
        core->SetAudioStartTime(timestamp);
    }
    // A null pointer or a negative length counts as no data; cast directly, a negative length
    // would become a huge size.
    const size_t size = data && len > 0 ? static_cast<size_t>(len) : 0;
    switch (audioType) {
    case MP4Writter::AudioAac:
        return core->WriteAudio(data, len, timestamp) == 1 ? 0 : -2;
    case MP4Writter::AudioAdpcm:
    case MP4Writter::AudioG711A: {
        const auto type = audioType == MP4Writter::AudioAdpcm ? Sonobe::ADPCM : Sonobe::G711A;
        Sonobe::Buffer pcm;
        if ((decoder << Sonobe::Buffer(data, static_cast<unsigned>(size), type)) != Sonobe::Decoder::SUCCESS)
            return -3;
        decoder >> pcm;
        if (!Gather(pcm.data(), pcm.size(), timestamp))
            return -7;
        break;
    }
    case MP4Writter::AudioPcm:
        if (!Gather(data, size, timestamp))
            return -7;
        break;
    default:
        return -13;
    }
    if (pendingLength < static_cast<size_t>(encoder.GetAACInputSize()))
        return 0;  // waits for the next call
    // The frame carries the timestamp of this call, though part of its PCM may have come with
    // earlier ones.
    return EncodeFrame(timestamp);
}

// Appends PCM to the pending buffer. When it would not fit, the frames that are ready
// are encoded first; what still does not fit is refused whole.
bool MP4Writter_p::Gather(const unsigned char* pcm, size_t size, int64_t timestamp)
{
    const size_t frameBytes = static_cast<size_t>(encoder.GetAACInputSize());
    // With frames of 4096 bytes, 1048000 pending and 2000 new bytes exceed the 1048576 of the
    // buffer; one encoded frame leaves 1043904, and the new bytes fit.
    while (pendingLength + size > pending.size() && pendingLength >= frameBytes) {
        if (EncodeFrame(timestamp) != 0)
            break;
    }
    // Checked again because the loop also ends when encoding fails or less than a frame is left.
    if (pendingLength + size > pending.size())
        return false;
    if (size > 0)
        std::memcpy(pending.data() + pendingLength, pcm, size);
    pendingLength += size;
    return true;
}

// Encodes the first AAC frame's worth of pending PCM and writes what the encoder has
// finished (nothing for the very first frame: the encoder looks one frame ahead).
int MP4Writter_p::EncodeFrame(int64_t timestamp)
{
    // Callers make sure that a whole frame is pending; with less, the subtraction below would wrap
    // around.
    const size_t frameBytes = static_cast<size_t>(encoder.GetAACInputSize());
    if ((encoder << Sonobe::Buffer(pending.data(), static_cast<unsigned>(frameBytes), Sonobe::PCM))
        != Sonobe::Encoder::SUCCESS)
        return -5;  // the PCM stays pending
    pendingLength -= frameBytes;
    // Goes through scratch because the rest can overlap its new place, which memcpy does not
    // allow: with 5000 pending and a frame of 2048, the 2952 bytes left move from 2048 to 0.
    std::memcpy(scratch.data(), pending.data() + frameBytes, pendingLength);
    std::memcpy(pending.data(), scratch.data(), pendingLength);
    Sonobe::Buffer aac;
    if (!(encoder >> aac))
        return 0;
    // The PCM has already left the buffer here, so after -6, unlike after -5, the frame is not
    // encoded again.
    return core->WriteAudio(aac.data(), static_cast<int>(aac.size()), timestamp) == 1 ? 0 : -6;
}

int MP4Writter_p::Close()
{
    if (!core || !created) {
        // Nothing was made, so nothing is written; a failed creation leaves no file.
        core.reset();
        panoEnabled = false;
        return -1;
    }
    // The core has to finish before the box is appended, since that step opens the same path a
    // second time and writes at its end.
    const bool finished = core->Close();
    AppendPanoInfoBox();
    core.reset();
    created = false;
    // The panorama setting holds for one file only and has to be made again for the next.
    panoEnabled = false;
    return finished ? 0 : -2;
}

void MP4Writter_p::AppendPanoInfoBox() const
{
    // A box is written even when no panorama is set, encoded from a null pointer. Failures here do
    // not change the result of Close.
    const auto box = PanoInfoBox::Encode(panoEnabled ? &pano : nullptr);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return;
    if (std::fwrite(box.data(), 1, box.size(), file) == box.size())
        std::fflush(file);
    std::fclose(file);
}

MP4Writter::MP4Writter(const char* path, int width, int height, int frameRate, int videoType, int audioType)
    : d(std::make_shared<MP4Writter_p>(path, width, height, frameRate, videoType, audioType))
{
}

MP4Writter::~MP4Writter()
{
    // After an explicit Close the core is gone, and this second call changes nothing in the file.
    d->Close();
}

bool MP4Writter::SetVideoType(int videoType)
{
    // Once the core exists, its Init has taken the video values, so a change would come too late.
    // This holds until Close, even if the creation failed.
    if (d->core)
        return false;
    d->videoType = videoType;
    return true;
}

bool MP4Writter::SetWidth(int width)
{
    if (d->core)
        return false;
    d->width = width;
    return true;
}

bool MP4Writter::SetHeight(int height)
{
    if (d->core)
        return false;
    d->height = height;
    return true;
}

bool MP4Writter::SetFrameRate(int frameRate)
{
    if (d->core)
        return false;
    d->frameRate = frameRate;
    return true;
}

bool MP4Writter::SetAudioType(int audioType)
{
    // Refuses before the file is created as well; until then the type given to the constructor
    // stands.
    if (!d->audioTypeWindow)
        return false;
    d->audioType = audioType;
    return true;
}

bool MP4Writter::SetAudioRateSelector(bool audio16k)
{
    if (d->core && !d->audioTypeWindow)
        return false;  // the audio track is under way, or the file could not be made
    const int selector = audio16k ? 1 : 0;
    // Both get the same selector because the decoder's PCM is what the encoder is fed.
    d->decoder.setAudioType(selector);
    d->encoder.setAudioType(selector);
    return true;
}

void MP4Writter::SetPanoInfo(bool enable, int installMode, int panoX, int panoY, int panoR, int64_t time)
{
    // Only Close uses these values, so they may be set or changed at any point before it.
    d->panoEnabled = enable;
    d->pano = PanoInfo{installMode, panoX, panoY, panoR, time};
}

int MP4Writter::WriteVideo(const unsigned char* data, int len, int64_t timestamp)
{
    return d->WriteVideo(data, len, timestamp);
}

int MP4Writter::WriteAudio(const unsigned char* data, int len, int64_t timestamp)
{
    return d->WriteAudio(data, len, timestamp);
}

int MP4Writter::Close()
{
    return d->Close();
}

}  // namespace YK::Utility
