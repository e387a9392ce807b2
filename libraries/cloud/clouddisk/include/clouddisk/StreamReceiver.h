#pragma once
// The receive step of a playback session: reads stream packets until a window of media
// packets of the current note is full, five waits come in a row, or the stream finishes,
// and hands the frames it assembles to the frame callback.
#include "clouddisk/FrameAssembler.h"
#include "clouddisk/PlayState.h"
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace YK::Protocol::CloudDisk {

class StreamReceiver {
public:
    // Reads exactly size bytes unless an error comes first; returns the bytes read.
    using Reader = std::function<unsigned(char* buffer, unsigned size, std::error_code& error)>;
    using FrameCallback = std::function<void(PlayState, const Device::FrameData&)>;
    using LogFunc = std::function<void(int level, const std::string& text)>;
    using Pause = std::function<void(int milliseconds)>;

    enum Result : int {
        kDone = 0,        // window full, five waits, or finished
        kHeadError = -1,  // the callback got -5
        kDataError = -2,  // the callback got -5
        kFrameTooLarge = -3,
    };

    // Any thread. stopFlag is the session's, shared with the control operations.
    StreamReceiver(std::atomic<bool>& stopFlag, std::string fileName, int64_t recTime);

    // Owner thread.
    void SetCallback(FrameCallback callback) { m_callback = std::move(callback); }
    void SetLog(LogFunc log) { m_log = std::move(log); }
    // Owner thread. What a wait packet costs; 100 ms by default.
    void SetPause(Pause pause) { m_pause = std::move(pause); }

    // Owner thread. Starts a session: empties the assembler, keeps the verify's sample rate.
    void BeginSession(bool microcosm, int32_t sampleRate);
    // Owner thread. Drops a partly assembled frame (a new start request was sent).
    void ResetFrame() { m_assembler.Reset(); }
    void SetJumpMark() { m_jumpMark = true; }
    void SetSpeedMark() { m_speedMark = true; }

    // Owner thread.
    Result Receive(const Reader& read, int window, uint8_t note);

    // Owner thread.
    bool finished() const { return m_finished; }
    void clearFinished() { m_finished = false; }
    int32_t lastFrameNumber() const { return m_lastFrame; }
    int32_t lastPosition() const { return m_lastPosition; }
    const Device::FrameData& currentFrame() const { return m_frame; }

private:
    void Report(const PlayPackets::FrameHead& head, const char* body);
    void Log(int level, const std::string& text) const;
    void Stale(const char* what);

    std::atomic<bool>& m_stop;
    const std::string m_fileName;
    const int64_t m_recTime;
    FrameCallback m_callback;
    LogFunc m_log;
    Pause m_pause;
    FrameAssembler m_assembler;
    Device::FrameData m_frame;
    std::vector<char> m_payload;
    bool m_microcosm = false;
    int32_t m_sampleRate = 0;
    bool m_finished = false;
    bool m_jumpMark = false;
    bool m_speedMark = false;
    int32_t m_lastFrame = 0;
    int32_t m_lastPosition = 0;
};

}  // namespace YK::Protocol::CloudDisk
