#pragma once
// A fake device of the LAN search: it listens for the search words on a UDP port, records
// every datagram together with the destination address it was sent to (IP_PKTINFO), and
// answers with its configured answer texts, after a delay, to the sender's address on the
// answer port (or to the sender's own port, as a device in access-point mode does).
// Written from the wire description of the search, never from the search library.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Fakes {

class LanDevice {
public:
    struct Options {
        std::string listenAddress = "0.0.0.0";
        int port = 10008;
        int replyPort = 10009;  // 0: the sender's own port
        std::vector<std::string> triggers{"VYRSEARCH^100", "VYRGROUPSEARCH^100^1"};
        std::vector<std::string> answers;  // sent in this order for every trigger datagram
        int delayMs = 0;
        bool once = false;  // answer the first trigger datagram only
    };

    // One datagram as it arrived.
    struct Datagram {
        std::chrono::steady_clock::time_point at;
        std::string from;
        int fromPort = 0;
        std::string to;  // the destination address of the datagram's header
        int toPort = 0;
        std::string text;
    };

    // Owner thread. A device on 127.0.0.1 on a port the system chooses, answering on
    // replyPort after delayMs.
    static Options OnLoopback(int replyPort, std::vector<std::string> answers, int delayMs);
    // Owner thread. The presets of a device in access-point mode: port 4000, answers the
    // group search word on the sender's own port.
    static Options AccessPoint();

    // Owner thread.
    explicit LanDevice(Options options);
    // Owner thread. Stops the thread and closes the socket.
    ~LanDevice();

    LanDevice(const LanDevice&) = delete;
    LanDevice& operator=(const LanDevice&) = delete;

    // Owner thread. Binds (with address reuse) and starts answering on a thread of its own;
    // false with the reason when the socket cannot be made. onDatagram and onAnswer, when
    // set, are called on that thread.
    bool Start(std::string& error, std::function<void(const Datagram&)> onDatagram = {},
               std::function<void(const std::string& to, int port, int count)> onAnswer = {});
    // Any thread. The port bound (the one asked for, or the one the system chose for 0).
    int port() const { return m_boundPort; }
    // Any thread. Copies of the datagrams so far.
    std::vector<Datagram> datagrams() const;
    // Any thread. Waits until at least count datagrams arrived; false at the deadline.
    bool WaitForDatagrams(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Reply {
        std::chrono::steady_clock::time_point due;
        std::string address;
        int port = 0;
    };

    void Loop();
    void ReadOne();
    void SendDue();

    Options m_options;
    int m_fd = -1;
    int m_wakePipe[2] = {-1, -1};  // written once on stop
    int m_boundPort = 0;
    std::function<void(const Datagram&)> m_onDatagram;
    std::function<void(const std::string&, int, int)> m_onAnswer;
    std::vector<Reply> m_pending;  // device thread only
    bool m_answered = false;       // device thread only
    mutable std::mutex m_mutex;    // guards m_datagrams
    mutable std::condition_variable m_arrived;
    std::vector<Datagram> m_datagrams;
    std::thread m_thread;
};

}  // namespace Fakes
