/*
 * Plays the receiving end of an intercom call on the Device and Relay roles and keeps what arrived
 * for tests to examine. The constructor registers handlers for open, keep-alive and audio
 * requests; each finds or starts the talk of its connection through entryOf and adds to it under
 * m_lock. They then call changed, which wakes waitUntil, while talks and audio hand out copies. A
 * new open starts a new talk even on the same connection.
 */
#include "IntercomService.h"

#include <algorithm>

namespace Fakes {

namespace {

// Relay opens must carry this value, or openFieldsValid fails them.
constexpr int32_t kClientCode = 1022;

// Open request fields.
constexpr std::size_t kDirectDeviceId = 4;
constexpr std::size_t kDirectSession = 8;
constexpr std::size_t kRelayClientCode = 4;
constexpr std::size_t kRelayAddress = 8;
// The text field spans bytes 8 to 57; bytes 58 to 61, before the device id, are not checked.
constexpr std::size_t kRelayAddressWidth = 50;
constexpr std::size_t kRelayDeviceId = 62;
constexpr std::size_t kRelaySession = 66;

// Audio packet head.
constexpr std::size_t kPacketCount = 4;
// Counts from 0 within a batch.
constexpr std::size_t kPacketIndex = 5;
constexpr std::size_t kPacketType = 6;
constexpr std::size_t kBatchNumber = 15;

}  // namespace

std::vector<uint8_t> IntercomService::Talk::audio() const
{
    std::vector<uint8_t> bytes;
    // Skips each packet's head. The packets are at least that long, because the audio handler is
    // registered with kAudioHeadSize as its head.
    for (const Packet& packet : audioPackets)
        bytes.insert(bytes.end(), packet.bytes.begin() + kAudioHeadSize, packet.bytes.end());
    return bytes;
}

IntercomService::IntercomService(DeviceSimulator& simulator) : m_simulator(simulator)
{
    // The handlers capture this, so the service must stay alive for as long as the simulator can
    // call them.
    for (Role role : {Role::Device, Role::Relay}) {
        simulator.setHandler(role, kOpen, kOpenSize,
                             [this, role](const Request& request, const std::shared_ptr<Connection>& connection) {
                                 open(role, request, connection);
                             });
        simulator.setHandler(role, kKeepAlive, kKeepAliveSize,
                             [this, role](const Request& request, const std::shared_ptr<Connection>& connection) {
                                 keepAlive(role, request, connection);
                             });
        simulator.setVariableHandler(
            role, kAudio, kAudioHeadSize, kAudioLengthOffset,
            [this, role](const Request& request, const std::shared_ptr<Connection>& connection) {
                audioPacket(role, request, connection);
            });
    }
}

void IntercomService::setOpenResult(Role role, std::optional<int32_t> result)
{
    // The chosen result applies to opens with valid fields only; others are still answered with
    // kRefused. An empty optional brings back the role's default.
    std::lock_guard<std::mutex> guard(m_lock);
    if (result)
        m_openResults[role] = *result;
    else
        m_openResults.erase(role);
}

bool IntercomService::openFieldsValid(Role role, const PacketBytes& in) const
{
    const int32_t session = m_simulator.profile().session;
    if (role == Role::Device)
        return in.int32(kDirectDeviceId) == m_simulator.deviceId() && in.int32(kDirectSession) == session;
    return in.int32(kRelayClientCode) == kClientCode
        && in.text(kRelayAddress, kRelayAddressWidth) == m_simulator.relayAddressText()
        && in.int32(kRelayDeviceId) == m_simulator.deviceId() && in.int32(kRelaySession) == session;
}

// Call with m_lock held, and finish with the returned reference before releasing it.
IntercomService::Entry& IntercomService::entryOf(Role role, const std::shared_ptr<Connection>& connection)
{
    const auto it = m_byConnection.find(connection.get());
    if (it != m_byConnection.end())
        return m_entries[it->second];
    Entry entry;
    entry.talk.role = role;
    entry.connection = connection;
    m_entries.push_back(std::move(entry));
    // An index stays right when m_entries grows. The entry holds the connection, so its address
    // cannot pass to a new connection while it serves as a key.
    m_byConnection[connection.get()] = m_entries.size() - 1;
    return m_entries.back();
}

void IntercomService::open(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    const bool valid = openFieldsValid(role, request.packet);
    int32_t answer = kRefused;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (valid) {
            const auto chosen = m_openResults.find(role);
            answer = chosen != m_openResults.end() ? chosen->second
                                                   : (role == Role::Device ? kDirectOpened : kRelayOpened);
        }
        // Every open starts a talk of its own, even on a connection that spoke before.
        m_byConnection.erase(connection.get());
        // With the old key erased, entryOf appends: a second open on one connection leaves the
        // first talk as it was, and later packets go to the second.
        Talk& talk = entryOf(role, connection).talk;
        talk.opened = true;
        talk.fieldsValid = valid;
        talk.answer = answer;
        talk.openedAt = Clock::now();
        talk.openRequest = request.packet.bytes();
    }
    // Sent after the talk is stored, so a client that has its answer can already be found in
    // talks.
    PacketBytes reply(role == Role::Device ? kDirectReplySize : kRelayReplySize);
    reply.setInt32(0, kOpenReply);
    reply.setInt32(4, answer);
    connection->send(reply.bytes());
    changed();
}

void IntercomService::keepAlive(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Nothing is sent back. Audio packets draw on the same m_packets counter, so the numbers
        // show the order of both kinds across all talks.
        entryOf(role, connection).talk.keepAlives.push_back({Clock::now(), request.packet.bytes(), ++m_packets});
    }
    changed();
}

void IntercomService::audioPacket(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    const PacketBytes& in = request.packet;
    const uint8_t count = in.byte(kPacketCount);
    const uint8_t index = in.byte(kPacketIndex);
    const uint8_t number = in.byte(kBatchNumber);
    const uint16_t size = in.uint16(kAudioLengthOffset);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Talk& talk = entryOf(role, connection).talk;
        talk.audioPackets.push_back({Clock::now(), in.bytes(), ++m_packets});
        // A packet continues the last batch when it carries that batch's number and the
        // batch still misses packets; anything else starts a new batch.
        if (talk.batches.empty() || talk.batches.back().number != number || talk.batches.back().complete())
            talk.batches.push_back(Batch{number, count, {}, {}, true});
        Batch& batch = talk.batches.back();
        // Once false, it stays false for the batch. The index must equal the number of packets
        // stored so far: in a batch of 3, index 2 arriving second meets a size of 1 and fails. The
        // size is therefore added after this check.
        batch.consistent = batch.consistent && index == batch.sizes.size() && count == batch.count
            && in.byte(kPacketType) == kAudioType && size <= kMaxAudioBytes && count > 0;
        batch.sizes.push_back(size);
        batch.audio.insert(batch.audio.end(), in.bytes().begin() + kAudioHeadSize, in.bytes().end());
    }
    changed();
}

void IntercomService::changed()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Takes m_lock, so the handlers must have released it before they call changed.
        ++m_events;
    }
    m_changed.notify_all();
}

std::vector<IntercomService::Talk> IntercomService::talks() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Talk> result;
    for (const Entry& entry : m_entries) {
        result.push_back(entry.talk);
        // Sampled at the time of the copy, as no handler runs when a connection closes.
        result.back().connectionOpen = entry.connection->isOpen();
    }
    return result;
}

std::vector<uint8_t> IntercomService::audio() const
{
    std::vector<uint8_t> bytes;
    // Joined talk by talk in the order they started, so the audio of two overlapping talks is not
    // interleaved.
    for (const Talk& talk : talks()) {
        const auto part = talk.audio();
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

int IntercomService::talkCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_entries.size());
}

bool IntercomService::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Called without m_lock, so the condition may use talks or audio. It is tested before the
        // deadline, so a timeout of 0 still tests it once.
        if (condition())
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        std::unique_lock<std::mutex> lock(m_lock);
        // An event between the test above and this line is not seen as new, which delays the next
        // test by one slice at most.
        const unsigned long seen = m_events;
        // Closed connections are not announced: look again at least every 20 ms.
        const auto slice = std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(20));
        m_changed.wait_for(lock, slice, [&] { return m_events != seen; });
    }
}

void IntercomService::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Both go together, because the map holds indices into m_entries. A connection still in use
    // gets a new entry with its next packet, and results set by setOpenResult stay.
    m_entries.clear();
    m_byConnection.clear();
}

}  // namespace Fakes
