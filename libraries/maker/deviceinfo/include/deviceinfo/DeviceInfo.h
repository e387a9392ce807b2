#pragma once
// Device records shared by every device library, the cloud libraries and the main
// program. They cross library boundaries by value or const reference.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace YK::Protocol::Device {

// One device as the device list knows it.
struct Info {
    int32_t id = 0;
    int32_t port = 0;
    std::string ip;
    std::string searchText5;
    std::string mac;
    std::string searchText4;
    std::string userName;
    std::string password;
    std::string nickname;
    int64_t serviceId = 0;
    int32_t searchValue6 = 0;
    int32_t searchValue7 = 0;
    int32_t searchValue8 = 0;
    int32_t searchValue10 = 0;
    int32_t searchValue11 = 0;
    int32_t searchValue16 = 0;

    // Two copies of one record are equal; records of different devices never are.
    bool operator==(const Info& other) const;
    bool operator!=(const Info& other) const { return !(*this == other); }
};

// An Info together with the state a successful device login produces.
struct LoginInfo : Info {
    LoginInfo();
    // Copies every Info field; the login state starts in its not-logged-in form.
    explicit LoginInfo(const Info& info);

    bool lan = false;
    bool relay = false;
    std::string relayReplyText;
    std::string relayHost;
    int32_t relayPort = 0;
    uint8_t protocolVersion = 0;
    int32_t session = 0;
    int32_t sessionExtra = 0;
    uint8_t auxByte1 = 0;
    int32_t installMode = 0;
    uint8_t auxByte2 = 0;
    uint8_t auxByte3 = 0;
    uint8_t auxByte4 = 0;
    uint8_t auxByte5 = 0;
    uint8_t auxByte6 = 0;
    int32_t auxValue1 = 0;
    int32_t auxValue2 = 0;
    bool auxByte7 = false;
    bool thermalCapable = false;
    int32_t panoX = 0;
    int32_t panoY = 0;
    int32_t panoR = 0;
    uint8_t auxByte8 = 0;
    bool auxBit1 = false;
    bool auxBit5 = false;
    uint8_t auxByte9 = 0;
    uint8_t auxByte10 = 0;

    // Capabilities by meaning, so pages need not know which reply byte holds what.
    int32_t panoramaType() const { return installMode; }
    int32_t lightMode() const { return auxValue1; }
    int32_t colorMode() const { return auxValue2; }
    bool ptzSupported() const { return auxByte4 != 0; }
    bool flipSupported() const { return auxByte5 != 0; }
    bool playbackTimeLabel() const { return auxByte7; }
};

using List = std::list<Info>;

// One media frame.
struct FrameData {
    // Video key frames 0, 40, 50, 52; other video frames 1, 41, 51, 53;
    // audio 21, 22, 24, 26; -1 marks a lost live session or "no frame yet".
    int32_t type = -1;
    int32_t frameRate = 0;
    // Audio rate selector: types 21, 22, 26: 8000 / 16000 Hz; type 24: 16000 / 32000 Hz.
    bool audio16k = false;
    std::vector<char> data;
    int64_t timestamp = 0;  // milliseconds since 1970, 0 when unknown
    int32_t width = 0;
    int32_t height = 0;
};

// Frame type helpers used by every consumer that sorts frames.
inline bool IsH264Frame(int type) { return type == 0 || type == 1 || type == 50 || type == 51; }
inline bool IsH265Frame(int type) { return type == 40 || type == 41 || type == 52 || type == 53; }
inline bool IsVideoFrame(int type) { return IsH264Frame(type) || IsH265Frame(type); }
inline bool IsKeyFrame(int type) { return type == 0 || type == 40 || type == 50 || type == 52; }
inline bool IsAudioFrame(int type) { return type == 21 || type == 22 || type == 24 || type == 26; }

// Sample rate of an audio frame in Hz, 0 for anything else.
inline int AudioSampleRate(const FrameData& frame)
{
    switch (frame.type) {
    case 21:
    case 22:
    case 26:
        return frame.audio16k ? 16000 : 8000;
    case 24:
        return frame.audio16k ? 32000 : 16000;
    default:
        return 0;
    }
}

}  // namespace YK::Protocol::Device
