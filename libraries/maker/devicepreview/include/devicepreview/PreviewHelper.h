#pragma once
// Live preview of one logged-in device: opens the device's live stream on the login's
// route (the device itself when the login found it on the local network, else the relay
// server of the relay login), hands every frame to the caller's callback and forwards
// the toolbar's device commands.
//
// Wire format (device packet conventions: fixed-size little-endian packets that begin
// with their command). Every request is 96 bytes:
//    0 command            4 client code 1022     8 device's relay address text (50)
//   58 device id         62 login session       66 value 1            70 value 2
// The relay address text lets a relay server route the request; a device ignores it.
//
//   command  request        value 1                      value 2
//   3101     start          stream: 0 HD, 1 SD           audio: 1 on, 0 off
//   3102     stop           -                            -
//   3103     audio          1 on, 0 off                  -
//   3104     pan and tilt   PTZTurnDirection             speed
//   3105     flip           -                            -
//   3106     colour         ColorCtrl                    -
//   3107     light          LightCtrl                    -
//
// Start is answered by one 16-byte reply: 0 command 3201, 4 result (1001 the stream
// follows, any other device code refuses it), 8 device id. Then the device sends frames
// on the same connection until stop, each a 40-byte head and its payload:
//    0 command 3110       4 frame type            8 rate selector (0, 1; -1 none)
//   12 frame rate        16 time stamp (int64, ms since 1970)
//   24 width             28 height              32 payload length    36 reserved
// The other commands are not answered. The device ends the stream when the connection
// closes; a stop request lets it do so at once.
#include "deviceinfo/DeviceInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace YK::Protocol::Device {

enum ColorCtrl : int32_t {
    ColorFull = 1001,
    ColorBlackWhite = 1002,
    ColorAuto = 1003,
};

enum LightCtrl : int32_t {
    LightOn = 1001,
    LightOff = 1002,
    LightAuto = 1003,
};

class LiveLink;

class PreviewHelper {
public:
    enum PreviewResult : int32_t {
        PreviewOk = 0,
        AlreadyStarted = 1,
        ConnectFailed = -1,
        SendFailed = -2,
        ReceiveFailed = -3,   // no reply, or too short, before the deadline
        UnexpectedReply = -4,
        NoRoute = -5,         // the record holds no successful login
        // Any other value is the refusing device's result word, passed through.
    };

    enum PTZTurnDirection : int32_t {
        TurnUp = 1,
        TurnLeft = 2,
        TurnDown = 4,
        TurnRight = 8,
    };

    using FrameCallback = std::function<void(const FrameData&)>;

    // Any thread. Opens nothing yet. The callback runs on the library's receive thread
    // with each frame (valid during the call only), and once with a frame of type -1
    // when the stream is lost; it must not call Stop, Restart or the destructor.
    PreviewHelper(const LoginInfo& info, FrameCallback callback);
    // Any thread but the callback's. Stops a running stream as Stop does.
    virtual ~PreviewHelper();

    PreviewHelper(const PreviewHelper&) = delete;
    PreviewHelper& operator=(const PreviewHelper&) = delete;

    // Any thread but the callback's; blocks until the device has answered or the deadline
    // passed. hd chooses the high-definition stream.
    virtual PreviewResult Start(bool hd);
    // Any thread but the callback's. Ends the running stream, if any, and starts again.
    virtual PreviewResult Restart(bool hd);
    // Any thread but the callback's. Ends the stream, or a Start under way on another
    // thread (which then returns ConnectFailed); may block for about a second, the grace
    // given to the stop request. No callback comes after it has returned.
    virtual void Stop();

    // Any thread. Before Start: whether audio frames are asked for; while running: sent.
    virtual void SetAudioState(bool on);
    // Any thread. The device commands are sent without waiting; without a stream they
    // are dropped.
    virtual void PTZTurn(PTZTurnDirection direction, int speed);
    // Any thread.
    virtual void SetReverse();
    // Any thread.
    virtual void SetColor(ColorCtrl value);
    // Any thread.
    virtual void SetLight(LightCtrl value);

    // Any thread. The library's process-wide log function; an empty function turns
    // logging off.
    static void SetLogoutFunc(std::function<void(int level, const std::string& text)> function);

private:
    void SendCommand(int32_t command, int32_t value1, int32_t value2);
    // The link of the running stream, or null.
    std::shared_ptr<LiveLink> CurrentLink() const;

    const LoginInfo m_info;
    const FrameCallback m_callback;

    // Guards m_link and m_audio; never held while a link connects or closes.
    mutable std::mutex m_linkLock;
    std::shared_ptr<LiveLink> m_link;  // from the start of an open until Stop
    bool m_audio = false;
};

}  // namespace YK::Protocol::Device
