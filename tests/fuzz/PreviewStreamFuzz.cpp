// The live-stream reader of the preview library on any bytes: the start reply and the
// frames after it come from a loopback peer, which closes the connection when they are out.
#include "LoopbackReplier.h"

#include "devicepreview/PreviewHelper.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

LoopbackReplier& Peer()
{
    static LoopbackReplier* peer = [] {
        setenv("VYR_LOOPBACK_ONLY", "1", 1);
        return new LoopbackReplier;
    }();
    return *peer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using YK::Protocol::Device::PreviewHelper;
    LoopbackReplier& peer = Peer();
    peer.SetReplies({std::string(reinterpret_cast<const char*>(data), size)});

    YK::Protocol::Device::LoginInfo info;
    info.id = 1234567;
    info.lan = true;
    info.ip = "127.0.0.1";
    info.port = peer.Port();

    std::mutex lock;  // guards lost
    std::condition_variable lostChanged;
    bool lost = false;
    PreviewHelper preview(info, [&](const YK::Protocol::Device::FrameData& frame) {
        if (frame.type != -1)
            return;
        std::lock_guard<std::mutex> guard(lock);
        lost = true;
        lostChanged.notify_all();
    });
    if (preview.Start(true) == PreviewHelper::PreviewOk) {
        // The peer has closed the connection: the stream ends with the lost frame.
        std::unique_lock<std::mutex> guard(lock);
        lostChanged.wait_for(guard, std::chrono::seconds(5), [&] { return lost; });
    }
    preview.Stop();
    return 0;
}
