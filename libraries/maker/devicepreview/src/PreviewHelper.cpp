#include "devicepreview/PreviewHelper.h"

#include "LiveLink.h"
#include "PreviewLog.h"
#include "PreviewWire.h"
#include "devicecommon/PacketConventions.h"

namespace YK::Protocol::Device {

LogHook<int>& PreviewLog()
{
    static LogHook<int> hook;
    return hook;
}

namespace {

enum Stream : int32_t { kHD = 0, kSD = 1 };

}  // namespace

PreviewHelper::PreviewHelper(const LoginInfo& info, FrameCallback callback)
    : m_info(info), m_callback(std::move(callback))
{
}

PreviewHelper::~PreviewHelper()
{
    // Not virtual here: a derived class's Stop has already run with its destructor.
    PreviewHelper::Stop();
}

void PreviewHelper::SetLogoutFunc(std::function<void(int level, const std::string& text)> function)
{
    PreviewLog().Set(std::move(function));
}

namespace {

PacketBuffer Request(const LoginInfo& info, int32_t command, int32_t value1, int32_t value2)
{
    PacketBuffer request(PreviewWire::kRequestSize);
    PutRelayHead(request, command, info.id);
    request.PutInt32(PreviewWire::kDeviceIdOffset, info.id);
    request.PutInt32(PreviewWire::kSessionOffset, info.session);
    request.PutInt32(PreviewWire::kValue1Offset, value1);
    request.PutInt32(PreviewWire::kValue2Offset, value2);
    return request;
}

}  // namespace

PreviewHelper::PreviewResult PreviewHelper::Start(bool hd)
{
    // A device found on the local network is asked directly, any other through the relay
    // server that took its relay login.
    std::string host;
    int port = 0;
    if (m_info.lan) {
        host = m_info.ip;
        port = m_info.port;
    } else if (m_info.relay) {
        host = m_info.relayHost;
        port = m_info.relayPort;
    } else {
        PreviewLog().Write(kLogError, "preview device:{} is not logged in", m_info.id);
        return NoRoute;
    }

    // The link is in place before it connects, so a Stop from another thread finds it and
    // ends the connect at once; no lock is held while the device is waited for.
    auto link = std::make_shared<LiveLink>(m_callback);
    bool audio = false;
    {
        std::lock_guard<std::mutex> lock(m_linkLock);
        if (m_link)
            return AlreadyStarted;
        m_link = link;
        audio = m_audio;
    }
    const int32_t result = link->Open(host, port, Request(m_info, PreviewWire::kStart, hd ? kHD : kSD, audio ? 1 : 0),
                                      m_info.id);
    if (result != PreviewOk) {
        std::lock_guard<std::mutex> lock(m_linkLock);
        if (m_link == link)
            m_link.reset();
        return static_cast<PreviewResult>(result);
    }
    PreviewLog().Write(kLogInfo, "preview started device:{} hd:{}", m_info.id, hd);
    return PreviewOk;
}

PreviewHelper::PreviewResult PreviewHelper::Restart(bool hd)
{
    PreviewHelper::Stop();
    return PreviewHelper::Start(hd);
}

void PreviewHelper::Stop()
{
    std::shared_ptr<LiveLink> link;
    {
        std::lock_guard<std::mutex> lock(m_linkLock);
        link.swap(m_link);
    }
    // Outside the lock: the close waits a short grace for the stop request and joins.
    if (link)
        link->Close(Request(m_info, PreviewWire::kStop, 0, 0));
}

std::shared_ptr<LiveLink> PreviewHelper::CurrentLink() const
{
    std::lock_guard<std::mutex> lock(m_linkLock);
    return m_link;
}

void PreviewHelper::SendCommand(int32_t command, int32_t value1, int32_t value2)
{
    if (const auto link = CurrentLink())
        link->Send(Request(m_info, command, value1, value2));
}

void PreviewHelper::SetAudioState(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_linkLock);
        m_audio = on;
    }
    SendCommand(PreviewWire::kAudio, on ? 1 : 0, 0);
}

void PreviewHelper::PTZTurn(PTZTurnDirection direction, int speed)
{
    SendCommand(PreviewWire::kPtz, direction, speed);
}

void PreviewHelper::SetReverse()
{
    SendCommand(PreviewWire::kFlip, 0, 0);
}

void PreviewHelper::SetColor(ColorCtrl value)
{
    SendCommand(PreviewWire::kColor, value, 0);
}

void PreviewHelper::SetLight(LightCtrl value)
{
    SendCommand(PreviewWire::kLight, value, 0);
}

}  // namespace YK::Protocol::Device
