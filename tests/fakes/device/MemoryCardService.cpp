/*
 * Plays a camera's memory card for tests: it answers searches over a time span, opens a recording
 * and streams it, in a newer and an older wire form, on the Device and Relay roles. The
 * constructor registers the handlers; an open request stores a stream under its connection, later
 * play or position requests on that connection find it and send the next portion, and a stop
 * removes it. Recordings and fault controls are shared under m_lock, which is not recursive:
 * handlers copy what they need, release it, and only then send or close. Recordings are held by
 * shared pointer, so replacing the list leaves running streams intact.
 */
#include "MemoryCardService.h"

#include <openssl/evp.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <future>

namespace Fakes {

namespace {

// Relay requests must carry this value at offset 4; sessionValid checks it on that role only.
constexpr int32_t kClientCode = 1022;
constexpr int32_t kRelayWait = 2000;
constexpr std::size_t kRelayAddress = 8;
constexpr std::size_t kRelayAddressWidth = 50;

// A newer search takes two round trips: 361 is answered by 461, then 362 by a run of 462 blocks.
constexpr int32_t kNewSearch = 361;
constexpr int32_t kNewSearchReply = 461;
constexpr int32_t kNewSearchStart = 362;
constexpr int32_t kNewBlock = 462;
// The older search and open have a number of their own per role, while the older position and stop
// share one number on both.
constexpr int32_t kOldSearchDirect = 150;
constexpr int32_t kOldSearchRelay = 1015;
constexpr int32_t kOldPart = 250;
constexpr int32_t kOldWait = 260;
constexpr int32_t kNewOpen = 363;
constexpr int32_t kNewOpenReply = 463;
constexpr int32_t kNewPlay = 364;
constexpr int32_t kNewStop = 366;
constexpr int32_t kOldOpenDirect = 152;
constexpr int32_t kOldOpenRelay = 1016;
constexpr int32_t kOldOpenReply = 252;
constexpr int32_t kOldPosition = 158;
constexpr int32_t kOldStop = 159;

// With the 8-byte chunk head a full chunk makes 512 bytes.
constexpr std::size_t kChunkData = 504;
// Frames sent per position request when the client has to acknowledge (ackFlag of 2 or more).
constexpr int kOldWindow = 100;
// Media packets sent per play request; wait and end packets are not counted.
constexpr int kBatch = 200;

// Wall-clock seconds of a request's date-time block (the device reads it as its own clock).
int64_t BlockSeconds(const PacketBytes& in, std::size_t offset)
{
    std::tm parts{};
    // The fields are read as signed 16-bit numbers, the year is counted from 1900 and the month
    // from 0, as std::tm wants them. timegm normalises values out of range (month 0 becomes
    // December of the year before) and ignores the time zone of the host.
    parts.tm_year = static_cast<int16_t>(in.uint16(offset)) - 1900;
    parts.tm_mon = static_cast<int16_t>(in.uint16(offset + 2)) - 1;
    parts.tm_mday = static_cast<int16_t>(in.uint16(offset + 4));
    parts.tm_hour = static_cast<int16_t>(in.uint16(offset + 6));
    parts.tm_min = static_cast<int16_t>(in.uint16(offset + 8));
    parts.tm_sec = static_cast<int16_t>(in.uint16(offset + 10));
    return static_cast<int64_t>(timegm(&parts));
}

// The inverse of BlockSeconds, also without a time zone. gmtime_r fills the caller's struct, which
// matters because MakeDay gets here from several threads at once.
std::tm WallClock(uint32_t seconds)
{
    const std::time_t value = seconds;
    std::tm parts{};
    gmtime_r(&value, &parts);
    return parts;
}

void Append(std::vector<uint8_t>& out, const PacketBytes& packet)
{
    out.insert(out.end(), packet.bytes().begin(), packet.bytes().end());
}

// Puts an 8-byte head (type, sequence, payload size at 4) before the payload. The size must fit 16
// bits, which sendNewerBatch ensures by its clamp; a null payload is fine with size 0.
void AppendStreamPacket(std::vector<uint8_t>& out, uint8_t type, uint8_t sequence, const char* payload,
                        std::size_t size)
{
    PacketBytes head(8);
    head.setByte(0, type);
    head.setByte(1, sequence);
    head.setUInt16(4, static_cast<uint16_t>(size));
    Append(out, head);
    out.insert(out.end(), payload, payload + size);
}

// Encrypts in place with AES-128 in ECB mode. Padding is off, so the length stays the same and no
// final call is needed, but size must be a multiple of 16.
void EncryptBlocks(std::string& data, std::size_t offset, std::size_t size, const unsigned char* key)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&data[offset]);
    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, bytes, &written, bytes, static_cast<int>(size));
    EVP_CIPHER_CTX_free(context);
}

// Maps types 0, 1, 40 and 41 to 50..53, the range olderFrame tests to decide on a time stamp;
// other types pass unchanged.
int32_t OlderType(int32_t type)
{
    switch (type) {
    case 0:
        return 50;
    case 1:
        return 51;
    case 40:
        return 52;
    case 41:
        return 53;
    default:
        return type;
    }
}

}  // namespace

// Newer playback of one connection. m_lock guards the map that holds it but not these fields, so
// the requests of one connection must be handled one after another.
struct MemoryCardService::NewerStream {
    std::shared_ptr<const CardRecording> recording;
    // Keeps the connection object alive while the map entry exists. The entry's key is the raw
    // pointer, so no later connection can turn up at the same address and find this stream.
    std::shared_ptr<Connection> connection;
    // False until the first play request, so that even a first request with sequence 0 builds the
    // data.
    bool started = false;
    uint8_t sequence = 0;
    std::string bytes;  // the frames from the start frame on
    // Offset in bytes of the next byte to send.
    std::size_t cursor = 0;
    // Where the connection is to break; npos is never reached by the cursor and so means no break.
    std::size_t breakOffset = std::string::npos;
    // Runs on over batches and restarts, so the cycle of payload sizes is not begun again by a
    // seek.
    std::size_t payloadTurn = 0;
    // Counts over the life of the stream, not per start: the extra waits come before the very
    // first batch only.
    int batches = 0;
    // Set by the end packet or a break; requests with the same sequence then send nothing, while a
    // new sequence clears it.
    bool ended = false;
};

// Older playback of one connection. Unlike the newer form it keeps no prepared bytes: each window
// is built from the recording's frames when it is asked for.
struct MemoryCardService::OlderStream {
    std::shared_ptr<const CardRecording> recording;
    std::shared_ptr<Connection> connection;
    // Kept from the open request, because relay streams put wait heads before each frame.
    Role role = Role::Device;
    bool started = false;
    // Index of the next frame to send, counted from 0, although the wire counts from 1.
    std::size_t next = 0;
    bool ended = false;
};

// Binds each command to a member function. The handlers hold a plain pointer to this service, so
// it must live as long as requests can arrive.
MemoryCardService::MemoryCardService(DeviceSimulator& simulator) : m_simulator(simulator)
{
    const auto bind = [this](auto method, Role role) {
        return [this, method, role](const Request& request, const std::shared_ptr<Connection>& connection) {
            (this->*method)(role, request, connection);
        };
    };
    // These commands act on a stream that is already open and found by its connection, so they
    // need no role.
    const auto bindStream = [this](auto method) {
        return [this, method](const Request& request, const std::shared_ptr<Connection>& connection) {
            (this->*method)(request, connection);
        };
    };
    // Both roles share one method per step; the role tells it at which offsets the request keeps
    // its fields.
    simulator.setHandler(Role::Device, kNewSearch, 128, bind(&MemoryCardService::searchNewer, Role::Device));
    simulator.setHandler(Role::Relay, kNewSearch, 256, bind(&MemoryCardService::searchNewer, Role::Relay));
    simulator.setHandler(Role::Device, kOldSearchDirect, 128, bind(&MemoryCardService::searchOlder, Role::Device));
    simulator.setHandler(Role::Relay, kOldSearchRelay, 256, bind(&MemoryCardService::searchOlder, Role::Relay));
    simulator.setHandler(Role::Device, kOldOpenDirect, 64, bind(&MemoryCardService::openOlder, Role::Device));
    simulator.setHandler(Role::Relay, kOldOpenRelay, 256, bind(&MemoryCardService::openOlder, Role::Relay));
    for (const Role role : {Role::Device, Role::Relay}) {
        simulator.setHandler(role, kNewSearchStart, 32, bind(&MemoryCardService::searchNewerStart, role));
        simulator.setHandler(role, kNewOpen, 256, bind(&MemoryCardService::openNewer, role));
        simulator.setHandler(role, kNewPlay, 32, bindStream(&MemoryCardService::playNewer));
        simulator.setHandler(role, kNewStop, 32, bindStream(&MemoryCardService::stopNewer));
        simulator.setHandler(role, kOldPosition, 16, bindStream(&MemoryCardService::positionOlder));
        simulator.setHandler(role, kOldStop, 16, bindStream(&MemoryCardService::stopOlder));
    }
}

// Ends the spaced senders. The flag is set under the lock so that no sender misses the wake-up
// between its test and its wait, and the joins come after the lock is released, since a sender
// needs it to leave its wait.
MemoryCardService::~MemoryCardService()
{
    std::vector<std::thread> senders;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
        senders.swap(m_senders);
    }
    m_closingChanged.notify_all();
    for (auto& sender : senders)
        sender.join();
}

// Sends the packets from a thread of its own, with the interval before each one, the first
// included: three packets at 500 ms leave after 500, 1000 and 1500 ms. The thread object stays in
// m_senders until the destructor joins it.
void MemoryCardService::sendSpaced(const std::shared_ptr<Connection>& connection,
                                   std::vector<std::vector<uint8_t>> packets, std::chrono::milliseconds interval)
{
    // Held over both the test and the insertion, so no thread can be added once the destructor has
    // taken the list.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_closing)
        return;
    m_senders.emplace_back([this, connection, packets = std::move(packets), interval] {
        for (const auto& packet : packets) {
            std::unique_lock<std::mutex> lock(m_lock);
            // True means closing, and the remaining packets are dropped; false means the interval
            // has passed. The condition also keeps a spurious wake-up from sending early.
            if (m_closingChanged.wait_for(lock, interval, [this] { return m_closing; }))
                return;
            // Released before the send, so that a slow connection does not hold up the handlers.
            lock.unlock();
            connection->send(packet);
        }
    });
}

// Replaces the whole list. Streams already open go on with the recording they hold.
void MemoryCardService::setRecordings(std::vector<CardRecording> recordings)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_recordings.clear();
    for (auto& recording : recordings)
        m_recordings.push_back(std::make_shared<const CardRecording>(std::move(recording)));
}

// Returns full copies, frames included, so the caller's changes do not reach the service.
std::vector<CardRecording> MemoryCardService::recordings() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<CardRecording> result;
    for (const auto& recording : m_recordings)
        result.push_back(*recording);
    return result;
}

// Applies from the next read of the controls. Bad lengths and break points already built into a
// newer stream stay until it is started with another sequence.
void MemoryCardService::setControls(const CardControls& controls)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_controls = controls;
}

// Called after a break has happened. With breakOnce the frame number becomes -1, which no index
// matches, so the next attempt plays through.
void MemoryCardService::breakDone()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_controls.breakOnce)
        m_controls.breakAtFrame = -1;
}

// Hands out a copy, so a handler can work through a request with one consistent set. It takes
// m_lock, so the caller must not hold it.
CardControls MemoryCardService::controls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controls;
}

// Sets bytes 4..15 of the key for protected recordings; newerFrame cuts or zero-fills the text to
// 12 bytes. Data that playNewer has already built keeps the earlier key.
void MemoryCardService::setStreamKey(std::string fixedPart)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_streamKey = std::move(fixedPart);
}

// Finds the last frame of type 0 or 40 at or before the given second. With such frames at 0, 2000
// and 4000 ms, second 3 gives the one at 2000 and second 9 the one at 4000. The loop stops at the
// first later frame, so offsets must ascend; with no match, or a negative time, the result is 0.
std::size_t MemoryCardService::StartFrame(const CardRecording& recording, int64_t seconds)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < recording.frames.size(); ++i) {
        const MediaFrame& frame = recording.frames[i];
        if (frame.offsetMs > seconds * 1000)
            break;
        if (frame.type == 0 || frame.type == 40)
            start = i;
    }
    return start;
}

// Builds a 22-byte head and the payload: index at 0, type at 4, time stamp in ms at 10 (low half)
// and 14 (high half), payload length at 18.
std::string MemoryCardService::newerFrame(const CardRecording& recording, std::size_t index) const
{
    const MediaFrame& frame = recording.frames[index];
    PacketBytes header(22);
    header.setInt32(0, static_cast<int32_t>(index));
    header.setUInt16(4, static_cast<uint16_t>(frame.type));
    // Widened before multiplying, because present-day seconds times 1000 do not fit 32 bits.
    const int64_t stamp = static_cast<int64_t>(recording.start) * 1000 + frame.offsetMs;
    header.setInt32(10, static_cast<int32_t>(stamp & 0xFFFFFFFF));
    header.setInt32(14, static_cast<int32_t>(stamp >> 32));
    // Taken before encryption, but still right after it, since encryption keeps the length.
    header.setInt32(18, static_cast<int32_t>(frame.data.size()));
    std::string payload = frame.data;
    if (recording.protectedStream) {
        unsigned char key[16];
        // The key starts with the login session, low byte first (0x01020304 gives 04 03 02 01), so
        // the same recording encrypts differently in another session.
        const auto session = static_cast<uint32_t>(m_simulator.profile().session);
        for (int i = 0; i < 4; ++i)
            key[i] = static_cast<unsigned char>(session >> (8 * i));
        std::string fixed;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            fixed = m_streamKey;
        }
        fixed.resize(12, '\0');
        std::copy(fixed.begin(), fixed.end(), key + 4);
        // For type 24 every whole 16-byte block is encrypted and the tail stays plain: of 100
        // bytes, 96 are encrypted and 4 are not.
        if (frame.type == 24) {
            const std::size_t whole = payload.size() - payload.size() % 16;
            if (whole > 0)
                EncryptBlocks(payload, 0, whole, key);
        } else {
            // For other types, 64 bytes of every 80 are encrypted, and only where all 64 are
            // there. Of 200 bytes, 0..63 and 80..143 are encrypted; the group at 160 is too short
            // and stays plain, as does a payload under 64 bytes.
            for (std::size_t at = 0; at + 64 <= payload.size(); at += 80)
                EncryptBlocks(payload, at, 64, key);
        }
    }
    return header.raw(0, 22) + payload;
}

// Builds the older head and the payload. The head is 16 bytes for types 50..53 and 12 for others,
// so a reader must look at the type before it knows where the payload begins.
std::string MemoryCardService::olderFrame(const CardRecording& recording, std::size_t index) const
{
    const MediaFrame& frame = recording.frames[index];
    const int32_t type = OlderType(frame.type);
    const bool stamped = type >= 50 && type <= 53;
    PacketBytes header(stamped ? 16 : 12);
    // This form counts frames from 1, the newer one from 0.
    header.setInt32(0, static_cast<int32_t>(index + 1));
    header.setInt32(4, type);
    header.setUInt16(8, static_cast<uint16_t>(controls().modeValue));
    // Whole seconds only: an offset of 2500 ms adds 2.
    if (stamped)
        header.setInt32(12, static_cast<int32_t>(recording.start + frame.offsetMs / 1000));
    return header.raw(0, header.size()) + frame.data;
}

// Lists, in stored order, the recordings that start within the span, both ends included. The end
// block lies 20 bytes after the begin block. Only the start counts: for 10:00 to 11:00, one
// starting at 10:59:50 is found even if it runs past 11:00, but one starting at 9:59:50 is not.
std::vector<std::shared_ptr<const CardRecording>> MemoryCardService::inSpan(const PacketBytes& in,
                                                                            std::size_t timeOffset) const
{
    const int64_t begin = BlockSeconds(in, timeOffset);
    const int64_t end = BlockSeconds(in, timeOffset + 20);
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::shared_ptr<const CardRecording>> found;
    for (const auto& recording : m_recordings) {
        // Entries without a time are listed as they are: a test puts them there on purpose.
        if (recording->start == 0 || recording->end == 0 || (recording->start >= begin && recording->start <= end))
            found.push_back(recording);
    }
    return found;
}

// Checks the login session, then the device id, then on the Relay role the client code and address
// text. A device id offset of 0 means that this request form carries none.
bool MemoryCardService::sessionValid(Role role, const PacketBytes& in, std::size_t sessionOffset,
                                     std::size_t deviceIdOffset) const
{
    if (in.int32(sessionOffset) != m_simulator.profile().session)
        return false;
    if (deviceIdOffset != 0 && in.int32(deviceIdOffset) != m_simulator.deviceId())
        return false;
    return role == Role::Device
        || (in.int32(4) == kClientCode && in.text(kRelayAddress, kRelayAddressWidth) == m_simulator.relayAddressText());
}

// Returns the first recording with the id, or null; with duplicate ids the later ones are never
// reached.
std::shared_ptr<const CardRecording> MemoryCardService::find(int32_t fileId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& recording : m_recordings) {
        if (recording->fileId == fileId)
            return recording;
    }
    return nullptr;
}

// Sends the configured wait packets ahead of a relay answer and nothing on the Device role. The
// caller gives the packet size, as it differs by step: 512 before search blocks, 32 before the
// newer search reply, 16 elsewhere.
void MemoryCardService::sendRelayWaits(Role role, const std::shared_ptr<Connection>& connection,
                                       std::size_t size) const
{
    if (role != Role::Relay)
        return;
    PacketBytes wait(size);
    wait.setInt32(0, kRelayWait);
    for (int i = 0; i < controls().relayWaits; ++i)
        connection->send(wait.bytes());
}

// --- Search ---------------------------------------------------------------------------

void MemoryCardService::searchNewer(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    const PacketBytes& in = request.packet;
    const bool direct = role == Role::Device;
    // Direct requests keep the session at 8 and the device id at 4; relay requests keep them at 66
    // and 62.
    const bool valid = direct ? sessionValid(role, in, 8, 4) : sessionValid(role, in, 66, 62);
    const CardControls control = controls();
    PacketBytes reply(32);
    reply.setInt32(0, kNewSearchReply);
    // Nothing is searched yet: this only accepts or refuses, and the entries follow on command
    // 362.
    reply.setInt32(4, valid ? control.openResult : 1011);
    // Bytes 8..31 carry the span back, so the start request names it again.
    const std::size_t span = direct ? 14 : 72;
    // The two times lie 20 bytes apart in the request but are packed 12 bytes apart in the reply.
    reply.setRaw(8, in.raw(span, 12));
    reply.setRaw(20, in.raw(span + 20, 12));
    // Waits and reply go through one sender so that they stay in order. With three waits at 1000
    // ms the reply leaves after 4000 ms.
    if (!direct && control.relayWaitEveryMs > 0) {
        PacketBytes wait(32);
        wait.setInt32(0, kRelayWait);
        std::vector<std::vector<uint8_t>> packets(static_cast<std::size_t>(control.relayWaits), wait.bytes());
        packets.push_back(reply.bytes());
        sendSpaced(connection, std::move(packets), std::chrono::milliseconds(control.relayWaitEveryMs));
        return;
    }
    sendRelayWaits(role, connection, 32);
    connection->send(reply.bytes());
}

// Sends the matches in 512-byte blocks. The state word at 4 is 10 for a wait, 11 when more blocks
// follow and 12 for the last, unless lastState replaces it.
void MemoryCardService::searchNewerStart(Role role, const Request& request,
                                         const std::shared_ptr<Connection>& connection)
{
    // The span as the reply carried it back: begin at 8, end at 20 (12 bytes each).
    PacketBytes span(40);
    // Puts the two times back 20 bytes apart, the distance inSpan reads them at.
    span.setRaw(0, request.packet.raw(8, 12));
    span.setRaw(20, request.packet.raw(20, 12));
    const auto found = inSpan(span, 0);
    const CardControls control = controls();
    sendRelayWaits(role, connection, 512);
    PacketBytes wait(512);
    wait.setInt32(0, kNewBlock);
    wait.setUInt16(4, 10);
    for (int i = 0; i < control.waitBlocks; ++i)
        connection->send(wait.bytes());
    // At most 38 entries fit: 8 + 38 * 13 is 502 bytes, while 39 would need 515 of the 512. At
    // least 1 keeps the loop moving.
    const std::size_t perBlock = static_cast<std::size_t>(std::clamp(control.blockEntries, 1, 38));
    std::size_t at = 0;
    // Runs at least once, so an empty result still gives one block, marked as last. With 80
    // matches and 38 per block the counts are 38, 38 and 4, the states 11, 11 and 12.
    do {
        const std::size_t count = std::min(perBlock, found.size() - at);
        const bool last = at + count == found.size();
        PacketBytes block(512);
        block.setInt32(0, kNewBlock);
        block.setUInt16(4, last ? control.lastState.value_or(12) : 11);
        // announcedCount can make this word differ from the entries really in the block.
        block.setUInt16(6, control.announcedCount.value_or(static_cast<uint16_t>(count)));
        for (std::size_t i = 0; i < count; ++i) {
            const CardRecording& recording = *found[at + i];
            const std::size_t entry = 8 + i * 13;
            block.setInt32(entry, recording.fileId);
            block.setByte(entry + 4, recording.fileType);
            block.setInt32(entry + 5, static_cast<int32_t>(recording.start));
            block.setInt32(entry + 9, static_cast<int32_t>(recording.end));
        }
        connection->send(block.bytes());
        at += count;
    } while (at < found.size());
}

// Answers in parts of a 16-byte head and 48-byte entries, starting at the index the client asks
// for. A failed session check has no reply in this form: the connection is closed.
void MemoryCardService::searchOlder(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    const PacketBytes& in = request.packet;
    const bool direct = role == Role::Device;
    if (!(direct ? sessionValid(role, in, 4, 0) : sessionValid(role, in, 62, 0))) {
        connection->close();
        return;
    }
    const auto found = inSpan(in, direct ? 10 : 68);
    // A negative index counts as 0, so the conversion to an unsigned size cannot wrap.
    const std::size_t startIndex = static_cast<std::size_t>(std::max(0, in.int32(direct ? 54 : 112)));
    CardControls control = controls();

    sendRelayWaits(role, connection, 16);
    PacketBytes wait(16);
    wait.setInt32(0, kOldWait);
    wait.setInt32(8, static_cast<int32_t>(startIndex));
    for (int i = 0; i < control.waitBlocks; ++i)
        connection->send(wait.bytes());

    const std::size_t perPart = static_cast<std::size_t>(std::clamp(control.partEntries, 1, 39));
    std::size_t at = startIndex;
    int part = 0;
    do {
        // Parts are counted from 0 within each request. The control is reset before closing, so a
        // client that connects again and asks for the rest gets it.
        if (part == control.dropAtPart) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_controls.dropAtPart = -1;
            }
            connection->close();
            return;
        }
        // A start index at or past the end gives an empty last part; without the test the
        // subtraction would wrap.
        const std::size_t count = at < found.size() ? std::min(perPart, found.size() - at) : 0;
        PacketBytes head(16);
        head.setInt32(0, kOldPart);
        // Last flag at 4, index of the first entry at 8, entry count at 12. For 100 matches asked
        // from index 39 with 39 per part, the heads say 0/39/39 and then 1/78/22. wrongCountPart
        // puts one part's index off by one.
        head.setInt32(4, at + count >= found.size() ? 1 : 0);
        head.setInt32(8, static_cast<int32_t>(at) + (part == control.wrongCountPart ? 1 : 0));
        head.setInt32(12, static_cast<int32_t>(count));
        std::vector<uint8_t> out = head.bytes();
        for (std::size_t i = 0; i < count; ++i) {
            const CardRecording& recording = *found[at + i];
            const std::tm start = WallClock(recording.start);
            PacketBytes entry(48);
            entry.setInt32(0, recording.fileId);
            entry.setInt32(4, recording.fileSize);
            entry.setText(8, 32, recording.fileName);
            // An entry carries only the time of day and the length in seconds; the client has to
            // know the date from its own request.
            entry.setUInt16(40, static_cast<uint16_t>(start.tm_hour));
            entry.setUInt16(42, static_cast<uint16_t>(start.tm_min));
            entry.setUInt16(44, static_cast<uint16_t>(start.tm_sec));
            entry.setUInt16(46, static_cast<uint16_t>(recording.end - recording.start));
            Append(out, entry);
        }
        connection->send(std::move(out));
        at += count;
        ++part;
    } while (at < found.size());
}

// --- Newer playback -------------------------------------------------------------------

void MemoryCardService::openNewer(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    // Answers 1000 or 1001 and, when accepted, sets up the stream that playNewer will look for. No
    // media is sent until then.
    const PacketBytes& in = request.packet;
    const bool direct = role == Role::Device;
    const bool valid = direct ? sessionValid(role, in, 8, 4) : sessionValid(role, in, 66, 62);
    const int32_t fileId = in.int32(direct ? 12 : 70);
    const auto recording = find(fileId);
    const bool opened = valid && recording && !controls().refuseOpen;
    sendRelayWaits(role, connection, 16);
    PacketBytes reply(64);
    reply.setInt32(0, kNewOpenReply);
    reply.setInt32(4, opened ? 1000 : 1001);
    reply.setInt32(8, fileId);
    // Filled for any known recording, even when the open is refused.
    if (recording) {
        reply.setUInt16(14, static_cast<uint16_t>(recording->width));
        reply.setUInt16(16, static_cast<uint16_t>(recording->height));
        const int32_t rate = recording->audioRate;
        // The rate is written byte by byte, low byte first, at offset 19: 8000 becomes 40 1F 00 00
        // in hex.
        for (int i = 0; i < 4; ++i)
            reply.setByte(19 + static_cast<std::size_t>(i), static_cast<uint8_t>(rate >> (8 * i)));
    }
    connection->send(reply.bytes());
    if (!opened)
        return;
    auto stream = std::make_shared<NewerStream>();
    stream->recording = recording;
    stream->connection = connection;
    std::lock_guard<std::mutex> guard(m_lock);
    // A second open on the same connection replaces the stream, with nothing started or sent yet.
    m_newer[connection.get()] = stream;
}

// Serves as start, seek and request for more. The first request or a new sequence number rebuilds
// the data from the asked time; a repeated sequence just sends the next batch. Without an open
// stream it does nothing.
void MemoryCardService::playNewer(const Request& request, const std::shared_ptr<Connection>& connection)
{
    std::shared_ptr<NewerStream> stream;
    {
        // The pointer is copied out so that the stream stays alive after the lock is released,
        // even if its entry is erased.
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_newer.find(connection.get());
        if (it != m_newer.end())
            stream = it->second;
    }
    if (!stream)
        return;
    const PacketBytes& in = request.packet;
    const uint8_t sequence = in.byte(5);
    if (!stream->started || sequence != stream->sequence) {
        const CardRecording& recording = *stream->recording;
        // The request names a time of day, while StartFrame wants seconds into the recording. For
        // a recording from 10:59:50 (39590), asking for 11:00:00 (39600) gives 10; an earlier time
        // gives 0.
        const int64_t asked = in.byte(20) * 3600 + in.byte(21) * 60 + in.byte(22);
        const int64_t startOfDay = recording.start % 86400;
        const std::size_t first = StartFrame(recording, std::max<int64_t>(0, asked - startOfDay));
        const CardControls control = controls();
        stream->started = true;
        stream->sequence = sequence;
        stream->bytes.clear();
        stream->cursor = 0;
        stream->ended = false;
        stream->breakOffset = std::string::npos;
        // All frames from the start on are joined here, because packets are cut without regard to
        // frame borders. The controls and key in force now hold for this whole run.
        for (std::size_t i = first; i < recording.frames.size(); ++i) {
            std::string frame = newerFrame(recording, i);
            // Only the length word in the head is changed; the payload keeps its size, so the
            // offsets after it do not shift.
            if (static_cast<int>(i) == control.badLengthAtFrame) {
                PacketBytes header(std::vector<uint8_t>(frame.begin(), frame.begin() + 22));
                header.setInt32(18, control.badLength);
                frame.replace(0, 22, header.raw(0, 22));
            }
            stream->bytes += frame;
            // Taken after the frame was added, so the break comes once that frame has gone out
            // whole. A break frame before the start frame is never met.
            if (static_cast<int>(i) == control.breakAtFrame)
                stream->breakOffset = stream->bytes.size();
        }
    }
    sendNewerBatch(*stream, connection);
}

// Sends up to kBatch media packets (type 127) in one write. The client gets more by another play
// request, until the end packet (type 239).
void MemoryCardService::sendNewerBatch(NewerStream& stream, const std::shared_ptr<Connection>& connection)
{
    if (stream.ended)
        return;
    const CardControls control = controls();
    std::vector<uint8_t> out;
    for (int i = 0; stream.batches == 0 && i < control.waitsInFirstBatch; ++i)
        AppendStreamPacket(out, 111, stream.sequence, nullptr, 0);
    ++stream.batches;
    for (int counted = 0; counted < kBatch;) {
        // Tested before each packet, so data that ends exactly with the 200th packet gets its end
        // packet only in the next batch, alone.
        if (stream.cursor >= stream.bytes.size()) {
            AppendStreamPacket(out, 239, stream.sequence, nullptr, 0);
            stream.ended = true;
            break;
        }
        const auto& sizes = control.mediaPayloads;
        // Configured sizes are used in turn, to cut the frames at varied places; otherwise 1400.
        const int wanted = sizes.empty() ? 1400 : sizes[stream.payloadTurn++ % sizes.size()];
        // At least 1, so the cursor always advances, and at most 32767, which fits the 16-bit size
        // field.
        std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(std::clamp(wanted, 1, 32767)),
                                                 stream.bytes.size() - stream.cursor);
        // Shortens the packet that would cross the break, so the cursor lands on it exactly: at
        // 2800 with a break at 3000, a packet of 1400 becomes 200.
        if (stream.cursor < stream.breakOffset && stream.cursor + size > stream.breakOffset)
            size = stream.breakOffset - stream.cursor;
        AppendStreamPacket(out, 127, stream.sequence, stream.bytes.data() + stream.cursor, size);
        stream.cursor += size;
        ++counted;
        // The data is sent before the close, so the client gets everything up to the break and
        // then no end packet.
        if (stream.cursor == stream.breakOffset) {
            connection->send(std::move(out));
            connection->close();
            stream.ended = true;
            breakDone();
            return;
        }
    }
    connection->send(std::move(out));
}

// Forgets the stream and closes the connection without a reply, also when nothing was open.
void MemoryCardService::stopNewer(const Request&, const std::shared_ptr<Connection>& connection)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_newer.erase(connection.get());
    }
    connection->close();
}

// --- Older playback -------------------------------------------------------------------

void MemoryCardService::openOlder(Role role, const Request& request, const std::shared_ptr<Connection>& connection)
{
    const PacketBytes& in = request.packet;
    const bool direct = role == Role::Device;
    const bool valid = direct ? sessionValid(role, in, 4, 0) : sessionValid(role, in, 62, 0);
    const auto recording = find(in.int32(direct ? 8 : 66));
    const CardControls control = controls();
    // This form names the file twice, by id and by name, and both must match the same recording.
    const bool opened = valid && recording && !control.refuseOpen
        && in.text(direct ? 12 : 70, 32) == recording->fileName;
    sendRelayWaits(role, connection, 16);
    PacketBytes reply(64);
    // Success and refusal differ in the command itself, 252 or 253, not in a result word.
    reply.setInt32(0, opened ? kOldOpenReply : kOldOpenReply + 1);
    if (recording) {
        reply.setInt32(16, static_cast<int32_t>(recording->frames.size()));
        reply.setUInt16(20, static_cast<uint16_t>(recording->frameRate));
        reply.setUInt16(24, static_cast<uint16_t>(recording->width));
        reply.setUInt16(26, static_cast<uint16_t>(recording->height));
    }
    // Tells the client whether to ask for each window; sendOlderWindow reads the same control, so
    // a change between the two would put the sides out of step.
    reply.setByte(35, static_cast<uint8_t>(control.ackFlag));
    connection->send(reply.bytes());
    if (!opened)
        return;
    auto stream = std::make_shared<OlderStream>();
    stream->recording = recording;
    stream->connection = connection;
    stream->role = role;
    std::lock_guard<std::mutex> guard(m_lock);
    m_older[connection.get()] = stream;
}

// A position is in seconds into the recording. The first request always seeks; after that a
// non-zero value seeks and 0 asks for the next window, so 0 does not lead back to the beginning.
void MemoryCardService::positionOlder(const Request& request, const std::shared_ptr<Connection>& connection)
{
    std::shared_ptr<OlderStream> stream;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_older.find(connection.get());
        if (it != m_older.end())
            stream = it->second;
    }
    if (!stream)
        return;
    const int32_t position = request.packet.int32(4);
    if (!stream->started || position != 0) {
        stream->started = true;
        stream->next = StartFrame(*stream->recording, position);
    }
    sendOlderWindow(*stream, connection);
}

// Builds the next frames, each split into chunks of at most kChunkData bytes, and moves
// stream.next past them. At the end of the recording nothing is sent.
void MemoryCardService::sendOlderWindow(OlderStream& stream, const std::shared_ptr<Connection>& connection)
{
    const CardControls control = controls();
    const CardRecording& recording = *stream.recording;
    // Without acknowledgement all remaining frames go out on one request.
    const int window = control.ackFlag >= 2 ? kOldWindow : static_cast<int>(recording.frames.size());
    // One buffer per frame, so that the frames can be spaced out or cut off at a break; otherwise
    // they are joined below.
    std::vector<std::vector<uint8_t>> frames;
    for (int sent = 0; sent < window && stream.next < recording.frames.size(); ++sent) {
        const std::size_t index = stream.next++;
        const std::string frame = olderFrame(recording, index);
        std::vector<uint8_t> out;
        if (stream.role == Role::Relay) {
            PacketBytes wait(8);
            wait.setByte(0, 111);
            for (int i = 0; i < control.relayWaitHeads; ++i)
                Append(out, wait);
        }
        // Rounds up: 504 bytes make one chunk, 1009 make three of 504, 504 and 1. Each chunk head
        // repeats the count and gives its own index from 0.
        const std::size_t count = std::max<std::size_t>(1, (frame.size() + kChunkData - 1) / kChunkData);
        for (std::size_t chunk = 0; chunk < count; ++chunk) {
            const std::size_t offset = chunk * kChunkData;
            const std::size_t size = std::min(kChunkData, frame.size() - std::min(frame.size(), offset));
            PacketBytes head(8);
            head.setByte(0, 31);
            head.setUInt16(2, static_cast<uint16_t>(count));
            head.setUInt16(4, static_cast<uint16_t>(chunk));
            head.setUInt16(6, static_cast<uint16_t>(size));
            // Spoils the last chunk of the chosen frame on purpose: either index 3 of 2 chunks, or
            // a size of 505, one over the limit. The data itself stays as it was.
            if (static_cast<int>(index) == control.badChunkAtFrame && chunk + 1 == count) {
                if (control.badChunkIndex) {
                    head.setUInt16(2, 2);
                    head.setUInt16(4, 3);
                } else {
                    head.setUInt16(6, 505);
                }
            }
            Append(out, head);
            out.insert(out.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset),
                       frame.begin() + static_cast<std::ptrdiff_t>(offset + size));
        }
        frames.push_back(std::move(out));
        // The frames gathered so far, this one included, are sent before the connection closes.
        if (static_cast<int>(index) == control.breakAtFrame) {
            for (auto& bytes : frames)
                connection->send(std::move(bytes));
            connection->close();
            stream.ended = true;
            breakDone();
            return;
        }
    }
    // The frames are handed to a sender thread and this returns at once; stream.next already
    // points past them while they are still on their way.
    if (control.olderFrameIntervalMs > 0) {
        sendSpaced(connection, std::move(frames), std::chrono::milliseconds(control.olderFrameIntervalMs));
        return;
    }
    std::vector<uint8_t> all;
    for (const auto& bytes : frames)
        all.insert(all.end(), bytes.begin(), bytes.end());
    if (!all.empty())
        connection->send(std::move(all));
}

// The older counterpart of stopNewer: it drops the stream and closes without a reply.
void MemoryCardService::stopOlder(const Request&, const std::shared_ptr<Connection>& connection)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_older.erase(connection.get());
    }
    connection->close();
}

// --- Media ----------------------------------------------------------------------------

std::optional<CardRecording> MemoryCardService::MakeRecording(int32_t fileId, uint32_t start,
                                                              const LiveMedia::Recipe& recipe,
                                                              const std::string& folder)
{
    // Each file id has a folder of its own, so the parallel runs of MakeDay do not write into each
    // other's files. mkdir makes one level only, so the parent folder must exist.
    const std::string own = folder + "/card-" + std::to_string(fileId);
    mkdir(own.c_str(), 0700);
    auto media = LiveMedia::Generate(recipe, own);
    if (!media)
        return std::nullopt;
    CardRecording recording;
    recording.fileId = fileId;
    recording.start = start;
    recording.end = start + static_cast<uint32_t>(recipe.seconds);
    const std::tm at = WallClock(start);
    char name[40];
    // The name holds the start time and the id: 101 at 10:59:50 in H.264 gives
    // rec_105950_101.h264. openOlder compares against it.
    std::snprintf(name, sizeof name, "rec_%02d%02d%02d_%d.%s", at.tm_hour, at.tm_min, at.tm_sec, fileId,
                  recipe.codec == VideoCodec::H264 ? "h264" : "h265");
    recording.fileName = name;
    recording.width = media->width;
    recording.height = media->height;
    recording.frameRate = media->frameRate;
    recording.frames = std::move(media->frames);
    // Counts the frame data only, without the heads that are added when streaming.
    for (const MediaFrame& frame : recording.frames)
        recording.fileSize += static_cast<int32_t>(frame.data.size());
    return recording;
}

// Makes three recordings for one day, or returns an empty list if one of them fails.
std::vector<CardRecording> MemoryCardService::MakeDay(int64_t dayStart, const std::string& folder)
{
    // Cut down to midnight UTC, so any second of the day will do: 1000000 becomes 950400.
    const uint32_t day = static_cast<uint32_t>(dayStart - dayStart % 86400);
    struct Plan {
        int32_t fileId;
        uint32_t start;
        VideoCodec codec;
        int32_t seconds;
        bool audio;
    };
    // In order of start time. The first one runs from 10:59:50 to 11:00:10 and so crosses an hour;
    // the last differs in codec and has no audio.
    const Plan plans[] = {
        {101, day + 10 * 3600 + 59 * 60 + 50, VideoCodec::H264, 20, true},
        {102, day + 12 * 3600, VideoCodec::H264, 6, true},
        {103, day + 14 * 3600 + 30 * 60, VideoCodec::H265, 4, false},
    };
    std::vector<std::future<std::optional<CardRecording>>> made;
    for (const Plan& plan : plans) {
        // Generated in parallel. Plan and folder are captured by copy, so no task depends on the
        // loop variable.
        made.push_back(std::async(std::launch::async, [plan, folder] {
            LiveMedia::Recipe recipe;
            recipe.codec = plan.codec;
            recipe.seconds = plan.seconds;
            recipe.audio = plan.audio;
            return MakeRecording(plan.fileId, plan.start, recipe, folder);
        }));
    }
    std::vector<CardRecording> day_;
    // Collected in the order of the plans, whichever finishes first. On an early return the
    // remaining futures wait for their tasks as they are destroyed, so none runs on after this
    // function.
    for (auto& future : made) {
        auto recording = future.get();
        if (!recording)
            return {};
        day_.push_back(std::move(*recording));
    }
    return day_;
}

}  // namespace Fakes
