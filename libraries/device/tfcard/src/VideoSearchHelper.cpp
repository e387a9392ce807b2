/*
 * Asks a device, directly or through a relay, which recordings it holds for a channel, type and
 * time span, and gathers them in m_results. Research starts afresh and SearchForIncomplete goes on
 * from m_completeCount; both hold m_searchLock throughout, so searches on one object run one after
 * another. Run picks the newer or older dialogue by protocol version. Each dialogue connects,
 * sends one request and then reads parts until the device marks the last. Stop works from another
 * thread by stopping the stored connection, which makes the blocked search fail.
 */
#include "tfcard/VideoSearchHelper.h"

#include "DateTimeBlock.h"
#include "TFCardLog.h"
#include "devicecommon/PacketConventions.h"
#include "utility/TCP.h"

#include <chrono>
#include <thread>

namespace YK::Protocol::Device::TFCard {

namespace {

constexpr int kTimeoutSeconds = 7;
constexpr int32_t kRelayWait = 2000;
constexpr auto kWaitPause = std::chrono::milliseconds(100);

// Newer dialogue.
constexpr int32_t kNewRequest = 361;
constexpr int32_t kNewReply = 461;
constexpr int32_t kNewStart = 362;
constexpr int32_t kNewBlock = 462;
constexpr std::size_t kNewReplySize = 32;
constexpr std::size_t kNewBlockSize = 512;
constexpr std::size_t kNewEntrySize = 13;
// An 8-byte head leaves 504 of the 512 bytes, room for 38 entries of 13 bytes (494).
constexpr int kNewMaxEntries = 38;
constexpr uint16_t kStateWait = 10;
constexpr uint16_t kStateMore = 11;
constexpr uint16_t kStateLast = 12;

// Older dialogue.
constexpr int32_t kOldDirectRequest = 150;
constexpr int32_t kOldRelayRequest = 1015;
constexpr int32_t kOldPart = 250;
constexpr int32_t kOldWait = 260;
constexpr std::size_t kOldHeadSize = 16;
constexpr std::size_t kOldEntrySize = 48;
constexpr std::size_t kOldNameWidth = 32;
constexpr int kOldMaxEntries = 39;

constexpr int kReplyAttempts = 19;
constexpr int kBlockAttempts = 4;

// The names serve only the log; the choice of dialogue is made in Run.
const char* RoutineName(bool direct, bool newer)
{
    if (newer)
        return direct ? "LanSearchNew" : "MRSearchNew";
    return direct ? "LanSearchOld" : "MRSearchOld";
}

// Reads one packet, retrying failed or short reads while fewer than the allowed attempts
// are used; wait replies set the count back. Returns whether a non-wait packet arrived.
template <typename IsWait>
bool ReceiveWithAttempts(Utility::AsyncIO::TCP& connection, PacketBuffer& packet, int attempts, IsWait isWait)
{
    int used = 0;
    for (;;) {
        if (!ReceivePacket(connection, packet).ok) {
            // With 4 attempts, the fifth failure in a row from the start gives up.
            if (++used > attempts)
                return false;
            continue;
        }
        if (!isWait(packet))
            return true;
        std::this_thread::sleep_for(kWaitPause);
        // Set to 1 rather than 0, so after a wait reply one failure fewer is allowed than at the
        // start: the fourth gives up when attempts is 4. Wait replies themselves are not limited
        // in number.
        used = 1;
    }
}

}  // namespace

VideoSearchHelper::VideoSearchHelper(const LoginInfo& login) : m_login(login) {}

VideoSearchHelper::VideoSearchHelper() : VideoSearchHelper(LoginInfo()) {}

VideoSearchHelper::~VideoSearchHelper()
{
    // Breaks off a running search; the lock then waits until that search has left the object.
    Stop();
    std::lock_guard<std::mutex> wait(m_searchLock);
}

VideoSearchHelper::SearchResult VideoSearchHelper::Research(VideoType type, int64_t begin, int64_t end, int channel)
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    m_type = type;
    m_begin = begin;
    m_end = end;
    m_channel = channel;
    // Results and count are reset together: m_completeCount says how many leading results came in
    // whole parts.
    m_results.clear();
    m_completeCount = 0;
    TFCardLog().Write(0, "Device Research File in {} id: {}", RoutineName(m_login.lan, m_login.protocolVersion >= 3),
                      m_login.id);
    return Run(0);
}

VideoSearchHelper::SearchResult VideoSearchHelper::SearchForIncomplete()
{
    std::lock_guard<std::mutex> lock(m_searchLock);
    // Drops entries of a part that broke off. With two whole parts of 39 and 10 entries of a
    // third, 88 results are cut to 78 and the search resumes at index 78. The newer dialogue does
    // not advance m_completeCount, so after it everything is dropped and the search runs again
    // from the beginning.
    if (m_results.size() > static_cast<std::size_t>(m_completeCount))
        m_results.resize(static_cast<std::size_t>(m_completeCount));
    TFCardLog().Write(0, "Device Search File For Incomplete in {} id: {}",
                      RoutineName(m_login.lan, m_login.protocolVersion >= 3), m_login.id);
    return Run(m_completeCount);
}

void VideoSearchHelper::Stop()
{
    std::shared_ptr<Utility::AsyncIO::TCP> connection;
    {
        // Takes only m_connectionLock. A running search holds m_searchLock to its end, so waiting
        // for that here would keep Stop from interrupting it.
        std::lock_guard<std::mutex> lock(m_connectionLock);
        connection = m_connection;
    }
    if (connection)
        connection->Stop();
}

VideoSearchHelper::SearchResult VideoSearchHelper::Run(int startIndex)
{
    // Only the older dialogue can resume; the newer one has no field for a start index.
    if (m_login.protocolVersion >= 3)
        return SearchNew(m_login.lan);
    return SearchOld(m_login.lan, startIndex);
}

std::shared_ptr<Utility::AsyncIO::TCP> VideoSearchHelper::Connect(const char* routine)
{
    const bool direct = m_login.lan;
    auto connection = std::make_shared<Utility::AsyncIO::TCP>(direct ? m_login.ip : m_login.relayHost,
                                                              direct ? m_login.port : m_login.relayPort);
    connection->SetTimeout(kTimeoutSeconds);
    {
        // Stored before connecting, so that Stop can also reach a connection that is still being
        // made.
        std::lock_guard<std::mutex> lock(m_connectionLock);
        m_connection = connection;
    }
    std::error_code error;
    connection->Connect(error);
    if (error) {
        TFCardLog().Write(1, "Video {} connect error id:{} error:{}", routine, m_login.id, error.message());
        return nullptr;
    }
    return connection;
}

// Fills in what all records of one search share, including the address to play from: the device's
// own on a direct login, otherwise the relay's. The dialogues copy it and add each file's details.
VideoInfo VideoSearchHelper::RecordTemplate() const
{
    VideoInfo info;
    info.protocolVersion = m_login.protocolVersion;
    info.deviceId = m_login.id;
    info.ip = m_login.lan ? m_login.ip : m_login.relayHost;
    info.port = m_login.lan ? m_login.port : m_login.relayPort;
    info.session = m_login.session;
    info.lan = m_login.lan;
    return info;
}

VideoSearchHelper::SearchResult VideoSearchHelper::SearchNew(bool direct)
{
    const char* const routine = RoutineName(direct, true);
    // Logs steps for relayed searches only; direct ones stay quiet.
    const auto trace = [direct](auto step) {
        if (!direct)
            TFCardLog().Write(1, "MRSearchNew ing {}", step);
    };
    trace("connect");
    const auto connection = Connect(routine);
    if (!connection)
        return ConnectFailed;

    // Both forms carry the same fields. In the relayed one they sit 58 bytes further on, behind
    // the relay head: the id moves from 4 to 62 and the times from 14 to 72. Offset 58, where the
    // command would fall, holds the port.
    PacketBuffer request(direct ? 128 : 256);
    std::size_t timeOffset = 14;
    if (direct) {
        request.PutInt32(0, kNewRequest);
        request.PutInt32(4, m_login.id);
        request.PutInt32(8, m_login.session);
        request.PutUInt8(12, static_cast<uint8_t>(m_channel));
        request.PutUInt8(13, static_cast<uint8_t>(m_type));
    } else {
        PutRelayHead(request, kNewRequest, m_login.id);
        request.PutInt32(58, m_login.port);
        request.PutInt32(62, m_login.id);
        request.PutInt32(66, m_login.session);
        request.PutUInt8(70, static_cast<uint8_t>(m_channel));
        request.PutUInt8(71, static_cast<uint8_t>(m_type));
        timeOffset = 72;
    }
    PutDateTimeBlock(request, timeOffset, LocalTime(m_begin));
    // The end time's block starts 20 bytes after the begin time's.
    PutDateTimeBlock(request, timeOffset + 20, LocalTime(m_end));
    trace("request built");

    auto sent = SendPacket(*connection, request);
    if (!sent.ok) {
        TFCardLog().Write(1, "Video {} send error id:{} error:{}", routine, m_login.id, sent.error.message());
        return SendFailed;
    }
    trace("request sent");

    PacketBuffer reply(kNewReplySize);
    // A direct device gets a single read for its reply, while a relay may first send wait packets,
    // so that path retries and skips them.
    if (direct) {
        const auto received = ReceivePacket(*connection, reply);
        if (!received.ok) {
            TFCardLog().Write(1, "Video LanSearchNew recv error id:{} error:{} recv:{}", m_login.id,
                              received.error.message(), received.bytes);
            return ReceiveFailed;
        }
    } else if (!ReceiveWithAttempts(*connection, reply, kReplyAttempts,
                                    [](const PacketBuffer& p) { return p.Command() == kRelayWait; })) {
        return ReceiveFailed;
    }
    if (reply.Command() != kNewReply)
        return ReceiveFailed;
    // 1 lets the search go on. Any other value is the device's own answer and goes to the caller
    // unchanged as the result.
    if (reply.Int32(4) != 1)
        return static_cast<SearchResult>(reply.Int32(4));

    PacketBuffer start(kNewReplySize);
    // The start packet echoes the whole reply, with only the command replaced, so whatever else
    // the device put there goes back to it.
    std::copy(reply.data(), reply.data() + kNewReplySize, start.data());
    start.PutInt32(0, kNewStart);
    sent = SendPacket(*connection, start);
    if (!sent.ok) {
        TFCardLog().Write(1, "Video {} send error id:{} error:{}", routine, m_login.id, sent.error.message());
        return SendFailed;
    }
    trace("start sent");

    const VideoInfo record = RecordTemplate();
    PacketBuffer block(kNewBlockSize);
    for (;;) {
        // Two packets count as waiting: the relay's own, and a block in state 10. Such a block is
        // thrown away, with any entries it has, and the next one is read into the same buffer.
        const bool arrived = ReceiveWithAttempts(*connection, block, kBlockAttempts, [direct](const PacketBuffer& p) {
            return (!direct && p.Command() == kRelayWait) || (p.Command() == kNewBlock && p.UInt16(4) == kStateWait);
        });
        trace("block received");
        if (!arrived || block.Command() != kNewBlock)
            return ReceiveFailed;
        const uint16_t state = block.UInt16(4);
        const int count = block.UInt16(6);
        // Checked before any entry is read: 38 entries end at byte 502, but a 39th would end at
        // 515, past the 512-byte block.
        if (count > kNewMaxEntries)
            return TooManyEntries;
        trace(count);
        for (int i = 0; i < count; ++i) {
            // An entry is a 4-byte id, a type byte, then start and end time of 4 bytes each. Entry
            // 2 starts at 8 + 2 * 13 = 34.
            const std::size_t at = 8 + static_cast<std::size_t>(i) * kNewEntrySize;
            const auto startTime = static_cast<uint32_t>(block.Int32(at + 5));
            const auto endTime = static_cast<uint32_t>(block.Int32(at + 9));
            // An entry without a start or end time is left out, so a block can add fewer results
            // than its count.
            if (startTime == 0 || endTime == 0)
                continue;
            trace(i);
            const std::tm begin = DeviceWallClock(startTime);
            const std::tm finish = DeviceWallClock(endTime);
            VideoInfo info = record;
            info.fileId = block.Int32(at);
            info.fileType = block.UInt8(at + 4);
            info.startHour = begin.tm_hour;
            info.startMinute = begin.tm_min;
            info.startSecond = begin.tm_sec;
            info.endHour = finish.tm_hour;
            info.endMinute = finish.tm_min;
            info.endSecond = finish.tm_sec;
            // std::tm counts years from 1900 and months from 0. The date is that of the start,
            // also for a recording that runs past midnight.
            info.year = begin.tm_year + 1900;
            info.month = begin.tm_mon + 1;
            info.day = begin.tm_mday;
            // Subtracted as signed 64-bit values, so an end before the start gives a negative
            // length instead of wrapping round.
            info.lengthSec = static_cast<int32_t>(static_cast<int64_t>(endTime) - static_cast<int64_t>(startTime));
            m_results.push_back(std::move(info));
        }
        if (!direct)
            TFCardLog().Write(1, "MRSearchNew end {}", state);
        // State 12 ends the search and 11 asks for another block; any other is an error. The
        // block's entries are already stored by then, in each case.
        if (state == kStateLast)
            return Complete;
        if (state != kStateMore)
            return Inconsistent;
    }
}

VideoSearchHelper::SearchResult VideoSearchHelper::SearchOld(bool direct, int startIndex)
{
    const char* const routine = RoutineName(direct, false);
    const auto connection = Connect(routine);
    if (!connection)
        return ConnectFailed;

    // As in the newer dialogue, the relayed fields lie 58 bytes further on: the times move from 10
    // to 68 and the start index from 54 to 112.
    PacketBuffer request(direct ? 128 : 256);
    std::size_t timeOffset = 10;
    std::size_t indexOffset = 54;
    if (direct) {
        request.PutInt32(0, kOldDirectRequest);
        request.PutInt32(4, m_login.session);
        request.PutUInt8(8, static_cast<uint8_t>(m_channel));
        request.PutUInt8(9, static_cast<uint8_t>(m_type));
    } else {
        PutRelayHead(request, kOldRelayRequest, m_login.id);
        request.PutInt32(58, m_login.port);
        request.PutInt32(62, m_login.session);
        request.PutUInt8(66, static_cast<uint8_t>(m_channel));
        request.PutUInt8(67, static_cast<uint8_t>(m_type));
        timeOffset = 68;
        indexOffset = 112;
    }
    PutDateTimeBlock(request, timeOffset, LocalTime(m_begin));
    PutDateTimeBlock(request, timeOffset + 20, LocalTime(m_end));
    // The device is to begin its listing here. It must equal the number of results already held,
    // because each head is checked against that number.
    request.PutInt32(indexOffset, startIndex);
    const auto sent = SendPacket(*connection, request);
    if (!sent.ok) {
        TFCardLog().Write(1, "Video {} send error id:{} error:{}", routine, m_login.id, sent.error.message());
        return SendFailed;
    }

    const VideoInfo record = RecordTemplate();
    PacketBuffer head(kOldHeadSize);
    PacketBuffer entry(kOldEntrySize);
    // A relayed search bears more failed reads per part than a direct one.
    const int attempts = direct ? kBlockAttempts : kReplyAttempts;
    for (;;) {
        bool countsMatch = true;
        const bool arrived = ReceiveWithAttempts(*connection, head, attempts, [&](const PacketBuffer& p) {
            // Each head tells how many entries came before it, wait packets included. On a
            // mismatch the lambda returns false, which ends the waiting at once, and countsMatch
            // carries the reason out to the check below.
            countsMatch = p.Int32(8) == static_cast<int32_t>(m_results.size());
            return countsMatch && (p.Command() == kOldWait || (!direct && p.Command() == kRelayWait));
        });
        if (!arrived)
            return ReceiveFailed;
        if (!countsMatch)
            return Inconsistent;
        const int count = head.Int32(12);
        // The bound keeps a wrong count from making the loop below read entries that were never
        // sent.
        if (head.Command() != kOldPart || count < 1 || count > kOldMaxEntries)
            return ReceiveFailed;
        for (int i = 0; i < count; ++i) {
            // Each entry is a packet of its own, read without a retry. A failure here leaves the
            // part's earlier entries in m_results but outside m_completeCount, and
            // SearchForIncomplete removes them.
            if (!ReceivePacket(*connection, entry).ok)
                return ReceiveFailed;
            VideoInfo info = record;
            info.fileId = entry.Int32(0);
            info.fileSize = entry.Int32(4);
            info.fileName = entry.Text(8, kOldNameWidth);
            info.startHour = entry.UInt16(40);
            info.startMinute = entry.UInt16(42);
            info.startSecond = entry.UInt16(44);
            info.lengthSec = entry.UInt16(46);
            // The entry carries a start and a length but no end, so the end is worked out from the
            // two. It carries no date either, so the record's date fields are left as they were.
            const TimeOfDay end = AddSeconds({info.startHour, info.startMinute, info.startSecond}, info.lengthSec);
            info.endHour = end.hour;
            info.endMinute = end.minute;
            info.endSecond = end.second;
            m_results.push_back(std::move(info));
        }
        if (static_cast<int64_t>(head.Int32(8)) + count != static_cast<int64_t>(m_results.size()))
            return Inconsistent;
        // Advanced only when the whole part is stored: 78 and a part of 39 make 117, where a
        // resumed search would begin.
        m_completeCount += count;
        // A non-zero value marks the last part; with 0 the next head follows on the same
        // connection.
        if (head.Int32(4) != 0)
            return Complete;
    }
}

}  // namespace YK::Protocol::Device::TFCard
