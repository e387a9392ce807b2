// The account service's JSON replies on any bytes: a log-in and, when it succeeds, the
// device list, each answered by a loopback peer with the input as the HTTP reply body.
#include "LoopbackReplier.h"

#include "account/Account.h"
#include "utility/Config.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

LoopbackReplier& Peer()
{
    static LoopbackReplier* peer = [] {
        setenv("VYR_LOOPBACK_ONLY", "1", 1);
        auto* made = new LoopbackReplier;
        YK::Utility::Config::Override("account.baseUrl", "http://127.0.0.1:" + std::to_string(made->Port()) + "/");
        return made;
    }();
    return *peer;
}

std::string HttpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoopbackReplier& peer = Peer();
    // The first half answers the log-in, the second the device list.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    peer.SetReplies({HttpReply(bytes.substr(0, size / 2)), HttpReply(bytes.substr(size / 2))});

    YK::Protocol::Account account;
    account.Login("alice", "Secret#123", true);
    if (account.IsLogined())
        account.GetDeviceList();
    return 0;
}
