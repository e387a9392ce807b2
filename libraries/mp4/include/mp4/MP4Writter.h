#pragma once
// Writes the raw frames of one device stream into one MP4 recording: H.264 or H.265
// video as Annex B frames, audio as ADTS AAC frames, as coded device audio (ADPCM,
// G.711 A-law) or as raw PCM, the last three re-encoded to AAC. The first video frame
// creates the file; Close finishes it and appends the 32-byte panorama box.
//
// A writer serves one file: make it, set its parameters, write the frames in time
// order, Close, delete. Deleting an open writer closes it first.
#include <cstdint>
#include <memory>

namespace YK::Utility {

class MP4Writter_p;

class MP4Writter {
public:
    // Video types.
    enum { VideoH264 = 1, VideoH265 = 2 };
    // Audio types: what one WriteAudio call carries.
    enum { AudioAac = 1, AudioAdpcm = 2, AudioPcm = 3, AudioG711A = 4 };

    // The thread that uses the writer, for every method. path is UTF-8 and required.
    MP4Writter(const char* path, int width, int height, int frameRate, int videoType, int audioType);
    virtual ~MP4Writter();
    MP4Writter(const MP4Writter&) = delete;
    MP4Writter& operator=(const MP4Writter&) = delete;

    // Store the value; false (nothing changed) once the first video frame made the file.
    // A frame rate below 1 is written as 12.
    bool SetVideoType(int videoType);
    bool SetWidth(int width);
    bool SetHeight(int height);
    bool SetFrameRate(int frameRate);
    // Only between the first WriteVideo (which made the file) and the first WriteAudio.
    bool SetAudioType(int audioType);
    // The device stream's audio rate selector (FrameData::audio16k): coded audio and PCM
    // at 16000 Hz rather than 8000 Hz. The re-encoded AAC track takes that rate; ADTS
    // frames keep the rate their headers carry. False (nothing changed) once the first
    // WriteAudio of the file has been made; the default is the low rate.
    bool SetAudioRateSelector(bool audio16k);
    // The payload of the panorama box; with enable false the box holds zeros.
    void SetPanoInfo(bool enable, int installMode, int panoX, int panoY, int panoR, int64_t time);

    // 0 written; -2 the file could not be created (first call); -3 the frame was not
    // written (no start code, unknown video type, a failure of the file).
    int WriteVideo(const unsigned char* data, int len, int64_t timestamp);
    // 0 written, or PCM gathered for the next AAC frame; -1 no file yet; -2 the ADTS
    // frame was not written; -3 the codec refused the frame; -5 the AAC encoder refused
    // the PCM; -6 the AAC frame was not written; -7 more PCM than the gathering buffer
    // holds; -13 unknown audio type.
    int WriteAudio(const unsigned char* data, int len, int64_t timestamp);
    // 0 finished with the box appended (or the box could not be appended); -1 no file
    // was made (nothing is written); -2 the MP4 file could not be finished.
    int Close();

private:
    std::shared_ptr<MP4Writter_p> d;
};

}  // namespace YK::Utility
