#pragma once
// The camera's talk (two-way audio) service, on the Device role and, for talkers behind
// the relay, on the Relay role. Little-endian, as every device packet:
//   377 open, 256 bytes.
//       Device role: 4 device id, 8 login session, 12 value 1 -> 8-byte reply 477
//       (4 result; 1001 opens the talk).
//       Relay role: 4 client code 1022, 8 relay address text (50), 58 device port,
//       62 device id, 66 login session, 70 session extra, 74 value 1 -> 32-byte reply 477
//       (4 result; 1000 opens the talk).
//       An open whose client code, device id, session or relay address text do not check
//       out is refused with 1011.
//   188 keep-alive, 256 bytes (direct talks): no reply.
//   180 audio: a 16-byte head and its audio bytes: 4 packets in the batch, 5 index in the
//       batch from 0, 6 type 22, 13 audio bytes (uint16, at most 496), 15 batch number.
//       No reply.
// After the open reply the device answers nothing on a talk connection.
//
// Records, per open request (a talk): its fields, when it came, its keep-alives with
// arrival times, every audio packet as it came, and the batches put back together. Audio
// or keep-alives on a connection without an open make a talk of their own (opened false).
#include "DeviceSimulator.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Fakes {

class IntercomService {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int32_t kOpen = 377;
    static constexpr int32_t kOpenReply = 477;
    static constexpr int32_t kKeepAlive = 188;
    static constexpr int32_t kAudio = 180;
    static constexpr int32_t kDirectOpened = 1001;
    static constexpr int32_t kRelayOpened = 1000;
    static constexpr int32_t kRefused = 1011;
    static constexpr std::size_t kOpenSize = 256;
    static constexpr std::size_t kKeepAliveSize = 256;
    static constexpr std::size_t kDirectReplySize = 8;
    static constexpr std::size_t kRelayReplySize = 32;
    static constexpr std::size_t kAudioHeadSize = 16;
    static constexpr std::size_t kAudioLengthOffset = 13;
    static constexpr std::size_t kMaxAudioBytes = 496;
    static constexpr uint8_t kAudioType = 22;

    struct Packet {
        Clock::time_point at;
        std::vector<uint8_t> bytes;  // as received
        unsigned long sequence = 0;  // order of arrival among every packet of the service
    };

    // Audio packets of one batch number in a row.
    struct Batch {
        uint8_t number = 0;
        uint8_t count = 0;                 // packet count of the first packet
        std::vector<uint16_t> sizes;       // audio bytes per packet
        std::vector<uint8_t> audio;        // the packets' audio bytes joined
        bool consistent = true;            // indexes in order, one count, type 22, sizes <= 496
        bool complete() const { return sizes.size() == count; }
    };

    struct Talk {
        Role role = Role::Device;
        bool opened = false;               // an open request came on the connection
        bool fieldsValid = false;          // its ids, session and texts checked out
        int32_t answer = 0;                // result word sent back
        Clock::time_point openedAt;
        std::vector<uint8_t> openRequest;
        std::vector<Packet> keepAlives;
        std::vector<Packet> audioPackets;
        std::vector<Batch> batches;
        bool connectionOpen = true;        // false once either side closed the connection
        // The audio bytes of every packet in arrival order.
        std::vector<uint8_t> audio() const;
    };

    explicit IntercomService(DeviceSimulator& simulator);

    // Any thread. Result word of the next open replies on the role whose fields check
    // out; unset: 1001 on Device, 1000 on Relay.
    void setOpenResult(Role role, std::optional<int32_t> result);

    // Any thread. Every talk so far, in the order the connections first spoke.
    std::vector<Talk> talks() const;
    // Any thread. The audio bytes of every talk in arrival order.
    std::vector<uint8_t> audio() const;
    // Any thread.
    int talkCount() const;
    // Any thread. Waits until condition holds (checked on every record and at least every
    // 20 ms for closed connections); false after timeout.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;
    // Any thread.
    void clear();

private:
    struct Entry {
        Talk talk;
        std::shared_ptr<Connection> connection;
    };

    void open(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void keepAlive(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    void audioPacket(Role role, const Request& request, const std::shared_ptr<Connection>& connection);
    bool openFieldsValid(Role role, const PacketBytes& in) const;
    // Under m_lock. The talk of the connection, made when the connection has none yet.
    Entry& entryOf(Role role, const std::shared_ptr<Connection>& connection);
    void changed();

    DeviceSimulator& m_simulator;

    mutable std::mutex m_lock;  // guards every field below
    mutable std::condition_variable m_changed;
    unsigned long m_events = 0;
    unsigned long m_packets = 0;
    std::map<Role, int32_t> m_openResults;
    std::vector<Entry> m_entries;
    std::map<const Connection*, std::size_t> m_byConnection;  // current talk of each connection
};

}  // namespace Fakes
