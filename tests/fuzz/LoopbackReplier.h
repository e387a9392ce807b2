#pragma once
// A peer on 127.0.0.1 for fuzz targets that feed a client outside bytes over TCP: each
// connection it accepts is answered, once the client's request has arrived, with the next
// reply of its list, and then closed. Connections beyond the list get no bytes at all.
#include "FakeTcpPeer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class LoopbackReplier {
public:
    // Fuzzer thread. Binds a free port on 127.0.0.1 and serves on its own thread.
    LoopbackReplier();

    // Any thread.
    uint16_t Port() const { return m_peer.port(); }
    // Any thread. The replies for the connections that come next, in order.
    void SetReplies(std::vector<std::string> replies);

private:
    std::string NextReply();

    std::mutex m_lock;  // guards m_replies and m_next
    std::vector<std::string> m_replies;
    std::size_t m_next = 0;
    Fakes::TcpPeer m_peer;  // last: its thread reads the fields above
};
