#pragma once
// The camera's memory card: recording search and playback on the Device role and, for
// clients behind the relay, on the Relay role. Little-endian, as every device packet.
//
// Search, newer dialogue (protocol version 3 and later):
//   361 (Device 128 bytes: 4 device id, 8 session, 12 channel, 13 type, 14 begin, 34 end;
//        Relay 256 bytes: 4 client code 1022, 8 relay address text (50), 58 port,
//        62 device id, 66 session, 70 channel, 71 type, 72 begin, 92 end)
//        -> 32-byte reply 461 (4 result: 1 lists follow);
//   362 (the reply's 32 bytes with 362 at 0) -> 512-byte blocks 462: 4 state (uint16:
//        10 wait, 11 more follow, 12 last), 6 entry count (uint16, at most 38), from 8
//        entries of 13 bytes: 0 file id, 4 file type, 5 start, 9 end (uint32 seconds of
//        the device's wall clock).
// Search, older dialogue:
//   150 (Device 128 bytes: 4 session, 8 channel, 9 type, 10 begin, 30 end, 54 start index)
//   1015 (Relay 256 bytes: relay head, 58 port, 62 session, 66 channel, 67 type, 68 begin,
//        88 end, 112 start index)
//        -> parts: a 16-byte head (0 command 250, or 260 wait; 4 last part; 8 entries sent
//        before; 12 entries in the part) and 48-byte entries (0 file id, 4 size, 8 name
//        (32), 40 start hour, 42 minute, 44 second, 46 length in seconds; uint16 each).
// Date-time blocks: six int16 (year, month, day, hour, minute, second) and 8 zero bytes.
// On the Relay role a reply may be preceded by wait packets with command 2000.
//
// Playback, newer dialogue:
//   363 (Device 256: 4 device id, 8 session, 12 file id, 16 year (uint16), 18 month,
//        19 day, 20 hour, 21 minute, 22 second; Relay 256: relay head, 58 port,
//        62 device id, 66 session, 70 file id, 74 year, 76 month, 77 day, 78..80 time)
//        -> 64-byte 463: 4 result (1000 opens), 8 file id, 14 width, 16 height,
//        19 audio sample rate (int32);
//   364 (32: 4 value 2, 5 sequence byte, 6 batch size, 8 stream word acknowledged,
//        12 file id, 16 date, 20..22 time of day): a new sequence byte (or the first
//        364) starts the stream at that time of day; every 364 is answered with a batch:
//        stream packets of an 8-byte head (0 type, 1 sequence byte, 4 payload length
//        int16) and payload; 111 wait, 127 media, 239 end of recording. The media
//        payloads carry frames: a 22-byte header (0 stream word, 4 type uint16,
//        10 time stamp int64 ms, 18 payload length) and the payload;
//   366 (32: 4 file id): the stream ends, the connection is closed.
// Playback, older dialogue:
//   152 (Device 64: 4 session, 8 file id, 12 file name (50), 62 value 2)
//   1016 (Relay 256: relay head, 58 port, 62 session, 66 file id, 70 file name (32))
//        -> 64-byte 252: 16 end position, 20 frame rate, 24 width, 26 height,
//        35 acknowledge flag (2: acknowledgments wanted);
//   158 (16: 4 position in seconds, 8 play position, 12 acknowledge value): the first
//        one starts the stream, one with a position jumps, one with 0 acknowledges.
//        With acknowledgments the device sends 100 frames per start, jump or
//        acknowledgment; without them it sends everything;
//   159 (16: 4 file id): the stream ends.
//   Frames go out as chunks: an 8-byte head (0 type 31, 2 chunk count, 4 index,
//   6 data length, at most 504) and the data; frame i (from 0) carries the position word
//   i + 1 and the end position is the frame count. Older-form frame: 0 position word,
//   4 type (50..53 video with a time stamp, 24 audio), 8 acknowledge mode value,
//   12 time stamp in seconds (video), then the payload.
//
// Recordings are played from the last video key frame at or before the asked time.
#include "DeviceSimulator.h"
#include "LiveMedia.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Fakes {

struct CardRecording {
    int32_t fileId = 0;
    uint8_t fileType = 0;
    uint32_t start = 0;  // the device's wall clock: seconds since 1970 read as UTC
    uint32_t end = 0;
    std::string fileName;  // older search
    int32_t fileSize = 0;  // older search
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRate = 25;
    int32_t audioRate = 16000;
    bool protectedStream = false;  // newer payloads encrypted as protocol version 31 streams
    std::vector<MediaFrame> frames;  // newer-form types 0/1, 40/41, 24; by offset
};

// Test controls; every field's default is a well-behaved card.
struct CardControls {
    // Search.
    int32_t openResult = 1;                // newer reply 461 result
    int relayWaits = 0;                    // 2000 packets before each search reply (Relay role)
    int relayWaitEveryMs = 0;              // newer search: the waits and the reply go out this far apart
    int waitBlocks = 0;                    // 462 state 10 / 260 heads before the first block or part
    int blockEntries = 38;                 // newer entries per block
    std::optional<uint16_t> announcedCount; // newer: every block announces this count
    std::optional<uint16_t> lastState;     // newer: state of the last block instead of 12
    int partEntries = 39;                  // older entries per part
    int wrongCountPart = -1;               // older: this part's "sent before" is one too many
    int dropAtPart = -1;                   // older: the connection closes instead of this part, once
    // Playback.
    bool refuseOpen = false;               // newer: result 1001; older: reply command 253
    int breakAtFrame = -1;                 // the connection closes after this frame (from 0)
    bool breakOnce = false;                //   in the first stream that reaches it; later ones run whole
    int badLengthAtFrame = -1;             // newer: this frame's header announces badLength
    int32_t badLength = -1;
    int badChunkAtFrame = -1;              // older: this frame has a chunk that breaks the rules
    bool badChunkIndex = false;            //   index 3 of 2 chunks; otherwise data length 505
    std::vector<int> mediaPayloads{1400};  // newer media payload sizes, used in turn
    int waitsInFirstBatch = 0;             // newer: 111 packets at the start of a stream's first batch
    int8_t ackFlag = 2;                    // older open reply byte 35
    int16_t modeValue = 2;                 // older frames' acknowledge mode value
    int relayWaitHeads = 0;                // older (Relay role): 111 heads before each frame
    int olderFrameIntervalMs = 0;          // older: frames of a window go out this far apart
};

class MemoryCardService {
public:
    static constexpr const char* kDefaultStreamKey = "Vyr#Card!12K";

    explicit MemoryCardService(DeviceSimulator& simulator);
    // Any thread but the server's. Ends the delayed sends.
    ~MemoryCardService();

    // Any thread.
    void setRecordings(std::vector<CardRecording> recordings);
    // Any thread.
    std::vector<CardRecording> recordings() const;
    // Any thread.
    void setControls(const CardControls& controls);
    // Any thread.
    CardControls controls() const;
    // Any thread. The 12 fixed bytes of the protected-stream key.
    void setStreamKey(std::string fixedPart);

    // Any thread. The frame as the newer dialogue sends it: 22-byte header and payload
    // (the payload encrypted when the recording is protected).
    std::string newerFrame(const CardRecording& recording, std::size_t index) const;
    // Any thread. The frame as the older dialogue sends it.
    std::string olderFrame(const CardRecording& recording, std::size_t index) const;
    // Any thread. Index of the frame a stream asked for at seconds into the recording
    // starts with: the last video key frame at or before it.
    static std::size_t StartFrame(const CardRecording& recording, int64_t seconds);

    // Any thread. Makes a day of recordings with ffmpeg in folder: at 10:59:50 (20 s,
    // H.264 + AAC), 12:00:00 (6 s, H.264 + AAC) and 14:30:00 (4 s, H.265) of the day that
    // holds dayStart (seconds since 1970, UTC); 640x360, 25 frames a second, a key frame
    // every second. Empty when ffmpeg failed.
    static std::vector<CardRecording> MakeDay(int64_t dayStart, const std::string& folder);
    // Any thread. One recording from a generated clip.
    static std::optional<CardRecording> MakeRecording(int32_t fileId, uint32_t start, const LiveMedia::Recipe& recipe,
                                                      const std::string& folder);

private:
    struct NewerStream;
    struct OlderStream;

    void searchNewer(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void searchNewerStart(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void searchOlder(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void openNewer(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void playNewer(const Request& request, const std::shared_ptr<Connection>& connection);
    void stopNewer(const Request& request, const std::shared_ptr<Connection>& connection);
    void openOlder(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void positionOlder(const Request& request, const std::shared_ptr<Connection>& connection);
    void stopOlder(const Request& request, const std::shared_ptr<Connection>& connection);

    // Recordings whose start lies between the request's two date-time blocks.
    std::vector<std::shared_ptr<const CardRecording>> inSpan(const PacketBytes& in, std::size_t timeOffset) const;
    bool sessionValid(Role role, const PacketBytes& in, std::size_t sessionOffset, std::size_t deviceIdOffset) const;
    std::shared_ptr<const CardRecording> find(int32_t fileId) const;
    void sendRelayWaits(Role role, const std::shared_ptr<Connection>& connection, std::size_t size) const;
    void sendNewerBatch(NewerStream& stream, const std::shared_ptr<Connection>& connection);
    void sendOlderWindow(OlderStream& stream, const std::shared_ptr<Connection>& connection);
    // A stream broke at breakAtFrame: a break asked for once is over.
    void breakDone();
    // Sends the packets one after the other, every interval, on a thread of their own.
    void sendSpaced(const std::shared_ptr<Connection>& connection, std::vector<std::vector<uint8_t>> packets,
                    std::chrono::milliseconds interval);

    DeviceSimulator& m_simulator;

    mutable std::mutex m_lock;  // guards every field below
    std::vector<std::shared_ptr<const CardRecording>> m_recordings;
    CardControls m_controls;
    std::string m_streamKey = kDefaultStreamKey;
    std::map<const Connection*, std::shared_ptr<NewerStream>> m_newer;
    std::map<const Connection*, std::shared_ptr<OlderStream>> m_older;
    bool m_closing = false;
    std::condition_variable m_closingChanged;
    std::vector<std::thread> m_senders;
};

}  // namespace Fakes
