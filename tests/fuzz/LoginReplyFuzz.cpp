// The device login's replies on any bytes: the newer, older and relay login replies and the
// state reply, each read from a loopback peer that answers the helper's connections in turn.
#include "LoopbackReplier.h"

#include "login/LoginHelper.h"
#include "utility/Config.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The slices of the input, in the order the helper's connections come: the newer login
// reply, the older one, the relay login reply, then the state reply.
constexpr std::size_t kSliceSizes[] = {256, 256, 520};

LoopbackReplier& Peer()
{
    static LoopbackReplier* peer = [] {
        setenv("VYR_LOOPBACK_ONLY", "1", 1);
        auto* made = new LoopbackReplier;
        YK::Utility::Config::Override("device.relayPort", std::to_string(made->Port()));
        YK::Utility::Config::Override("device.statePort", std::to_string(made->Port()));
        return made;
    }();
    return *peer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoopbackReplier& peer = Peer();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> replies;
    std::size_t at = 0;
    for (std::size_t slice : kSliceSizes) {
        replies.push_back(bytes.substr(std::min(at, bytes.size()), slice));
        at += slice;
    }
    replies.push_back(bytes.substr(std::min(at, bytes.size())));
    peer.SetReplies(replies);

    YK::Protocol::Device::Info info;
    info.id = 1234567;
    info.ip = "127.0.0.1";
    info.port = peer.Port();
    info.userName = "admin";
    info.password = "fuzz-pass";
    YK::Protocol::Device::LoginHelper helper(info, true);
    helper.SetMRServer("127.0.0.1");
    helper.Login();
    helper.info();
    helper.GetDeviceStat();
    return 0;
}
