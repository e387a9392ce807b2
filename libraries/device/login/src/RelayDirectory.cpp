/*
 * Keeps two process-wide relay lists and refills them over a connection that the caller supplies.
 * A fetch empties the lists, resolves the dispatch host, connects to the first address that
 * answers, sends an encrypted request and sorts the reply's addresses into the ordinary and the
 * panoramic list. One mutex guards the lists, their time stamp and the replaceable clock and
 * look-up; network waits happen outside it. Callers check Expired, call Fetch if needed and then
 * copy a list out.
 */
#include "RelayDirectory.h"

#include "LoginLog.h"
#include "LoginSettings.h"
#include "devicecommon/AesEnc.h"
#include "devicecommon/PacketConventions.h"
#include "utility/Net.h"
#include "utility/TCP.h"

#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace YK::Protocol::Device {

namespace {

// Applies to each step separately: the look-up, every connect attempt, the send and the receive. A
// whole fetch can therefore take several times this long.
constexpr int kTimeoutSeconds = 5;
constexpr int64_t kListValiditySeconds = 10;

constexpr uint16_t kRelayListCommand = 100;
constexpr uint16_t kRelayListReply = 200;
constexpr std::size_t kRelayListSize = 144;
constexpr std::size_t kRelayListReplySize = 64;
// The user name is cut to the width it has in the login requests, so both cipher
// texts and the key always fit the request.
constexpr std::size_t kUserNameWidth = 32;

// A stopped fetch tries no further host; the check after the connect catches a stop that
// the reconnect dropped.
bool TryConnect(Utility::AsyncIO::TCP& connection, const std::string& host, const std::atomic<bool>& stopped)
{
    if (stopped)
        return false;
    std::error_code error;
    connection.SetHost(host);
    connection.Reconnect(error, kTimeoutSeconds);
    return !error && !stopped;
}

// Lowest byte first, whatever the host's byte order: 258 (0x0102) becomes 02 01 00 00. The cast to
// unsigned keeps the shifts well defined for negative values.
std::string Int32Bytes(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

}  // namespace

RelayDirectory& RelayDirectory::Instance()
{
    static RelayDirectory directory;
    return directory;
}

// Runs the replacement clock while m_lock is held. That mutex is not recursive, so the clock
// function must not call back into the directory.
int64_t RelayDirectory::Now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A list stamped 1000 is still valid at 1010 and expired at 1011. An empty list counts as expired
// however recent the fetch, so a reply without panoramic addresses makes the next check for a
// panoramic device ask for a fetch again.
bool RelayDirectory::Expired(int deviceId) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto& list = IsPanoDevice(deviceId) ? m_pano : m_normal;
    return list.empty() || m_fetchTime <= 0 || Now() - m_fetchTime > kListValiditySeconds;
}

bool RelayDirectory::Fetch(Utility::AsyncIO::TCP& connection, int deviceId, const std::string& userName,
                           const std::atomic<bool>& stopped)
{
    // Emptied first, so a failed fetch leaves nothing stale; the look-up and the exchange run
    // without the lock, so list readers and other logins never wait on the dispatch service.
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_normal.clear();
        m_pano.clear();
    }
    std::vector<std::string> normal;
    std::vector<std::string> pano;
    if (!ConnectDispatch(connection, deviceId, stopped) || !Request(connection, deviceId, userName, normal, pano))
        return false;
    // Both lists and their stamp change under one lock, so Expired can't pair a new list with an
    // old time. When two fetches overlap, the last to finish wins.
    std::lock_guard<std::mutex> lock(m_lock);
    m_normal = std::move(normal);
    m_pano = std::move(pano);
    m_fetchTime = Now();
    return true;
}

bool RelayDirectory::ConnectDispatch(Utility::AsyncIO::TCP& connection, int deviceId,
                                     const std::atomic<bool>& stopped)
{
    connection.SetPort(DispatchPort());
    std::vector<std::string> resolved;
    try {
        // A look-up that throws std::system_error ends the attempt here; the else branch below is
        // only for a look-up that succeeds with no addresses.
        resolved = ResolveHost(LoginSettings::DispatchHost());
    } catch (const std::system_error&) {
        return false;
    }
    std::vector<std::string> candidates;
    if (!resolved.empty()) {
        for (const auto& address : resolved) {
            if (TryConnect(connection, address, stopped))
                return true;
        }
        const bool region2 = resolved.front().rfind(LoginSettings::RegionPrefix(), 0) == 0;
        for (const auto& address : region2 ? LoginSettings::DispatchTable2() : LoginSettings::DispatchTable1()) {
            // Resolved addresses have just failed, so trying them again would only cost another
            // timeout.
            if (std::find(resolved.begin(), resolved.end(), address) == resolved.end())
                candidates.push_back(address);
        }
    } else {
        // With no resolved address there is no hint of the region, so the candidates come from
        // both tables. The size checks matter because a configured table may be short or empty.
        const auto table1 = LoginSettings::DispatchTable1();
        const auto table2 = LoginSettings::DispatchTable2();
        if (!table1.empty())
            candidates.push_back(table1[0]);
        if (!table2.empty())
            candidates.push_back(table2[0]);
        if (table2.size() > 2)
            candidates.push_back(table2[2]);
    }
    for (const auto& address : candidates) {
        if (TryConnect(connection, address, stopped))
            return true;
    }
    LoginLog().Write("Get MR server ip connect failed! id:{}", deviceId);
    return false;
}

bool RelayDirectory::Request(Utility::AsyncIO::TCP& connection, int deviceId, const std::string& userName,
                             std::vector<std::string>& normal, std::vector<std::string>& pano)
{
    // The cipher is built from the device id, and the same object encrypts both texts; its input
    // is cleared after the user name so that the second text starts afresh.
    AesEnc cipher(deviceId);
    std::string userCipher;
    cipher << userName.substr(0, kUserNameWidth);
    cipher >> userCipher;
    cipher.ClearInput();
    std::string idCipher;
    cipher << Int32Bytes(deviceId) + cipher.SecondKey();
    cipher >> idCipher;

    PacketBuffer request(kRelayListSize);
    request.PutUInt16(0, kRelayListCommand);
    request.PutUInt16(2, static_cast<uint16_t>(userCipher.size()));
    request.PutText(4, userCipher.size(), userCipher);
    // The id block starts right behind the user cipher, so its place varies. With a 32-byte user
    // cipher, the id length would be at 36, the id cipher at 38 and the key directly after that.
    const std::size_t idOffset = 4 + userCipher.size();
    request.PutUInt16(idOffset, static_cast<uint16_t>(idCipher.size()));
    request.PutText(idOffset + 2, idCipher.size(), idCipher);
    request.PutText(idOffset + 2 + idCipher.size(), 16, cipher.SecondKey());

    const PacketTransfer sent = SendPacket(connection, request, kTimeoutSeconds);
    if (!sent.ok) {
        LoginLog().Write("Get MR server ip send failed! id:{} error:{}", deviceId, sent.error.message());
        return false;
    }
    PacketBuffer reply(kRelayListReplySize);
    const PacketTransfer received = ReceivePacket(connection, reply, kTimeoutSeconds);
    if (!received.ok) {
        LoginLog().Write("Get MR server ip recv failed! id:{} error:{} recv:{}", deviceId, received.error.message(),
                         received.bytes);
        return false;
    }
    // The command is checked before the counts, so an answer of another kind never fills the
    // lists.
    if (reply.UInt16(0) != kRelayListReply) {
        LoginLog().Write("Get MR server ip verify failed! id:{} cmd:{}", deviceId, reply.UInt16(0));
        return false;
    }
    // The counts may announce more addresses than the reply holds; read only what it holds.
    const std::size_t normalCount = reply.UInt8(6);
    const std::size_t total = normalCount + reply.UInt8(7);
    // Addresses start at byte 8 and take four bytes each, so a 64-byte reply holds 14. If the
    // counts are 10 and 6, the loop stops after 14 entries: ten ordinary and four panoramic.
    for (std::size_t i = 0; i < total && 8 + 4 * (i + 1) <= reply.size(); ++i) {
        const std::size_t at = 8 + 4 * i;
        std::string address = std::to_string(reply.UInt8(at)) + "." + std::to_string(reply.UInt8(at + 1)) + "."
            + std::to_string(reply.UInt8(at + 2)) + "." + std::to_string(reply.UInt8(at + 3));
        (i < normalCount ? normal : pano).push_back(std::move(address));
    }
    return true;
}

// Takes no lock itself, because the getter it calls locks the same non-recursive mutex.
std::vector<std::string> RelayDirectory::ListFor(int deviceId) const
{
    return IsPanoDevice(deviceId) ? PanoList() : NormalList();
}

std::vector<std::string> RelayDirectory::NormalList() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_normal;
}

std::vector<std::string> RelayDirectory::PanoList() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pano;
}

// The stamp of an earlier fetch is kept and compared with the new clock, so call Forget as well
// when the two clocks don't share a time line.
void RelayDirectory::SetClock(std::function<int64_t()> now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_clock = std::move(now);
}

// Leaves the replacement clock and look-up in place; only the fetched data goes.
void RelayDirectory::Forget()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_normal.clear();
    m_pano.clear();
    m_fetchTime = 0;
}

// Integer division keeps the millions, so case 19 covers 19000000 to 19999999. Two narrower ranges
// follow: 24600000 to 24699999 and 26200000 to 26799999. For example, 24650000 falls through the
// switch and matches the first range, while 24700000 is ordinary.
bool RelayDirectory::IsPanoDevice(int deviceId)
{
    switch (deviceId / 1000000) {
    case 19:
    case 22:
    case 23:
    case 25:
    case 27:
    case 28:
    case 29:
    case 39:
        return true;
    default:
        break;
    }
    return (deviceId >= 24600000 && deviceId < 24600000 + 100000)
        || (deviceId >= 26200000 && deviceId < 26200000 + 600000);
}

void RelayDirectory::SetHostLookup(HostLookup lookup)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lookup = std::move(lookup);
}

std::vector<std::string> RelayDirectory::SystemLookup(const std::string& host)
{
    asio::io_context context;
    asio::ip::tcp::resolver resolver(context);
    std::vector<std::string> addresses;
    for (const auto& entry : resolver.resolve(host, "", asio::ip::resolver_base::address_configured))
        addresses.push_back(entry.endpoint().address().to_string());
    return addresses;
}

std::vector<std::string> RelayDirectory::ResolveHost(const std::string& host)
{
    // Under the loopback guard no name may leave the process for a look-up.
    if (!Utility::Net::DestinationAllowed(host))
        throw std::system_error(asio::error::host_not_found);
    // Copied under the lock and called without it, so a slow look-up doesn't block list readers
    // and a later SetHostLookup can't change the one in use.
    HostLookup lookup;
    {
        std::lock_guard<std::mutex> lock(Instance().m_lock);
        lookup = Instance().m_lookup ? Instance().m_lookup : &SystemLookup;
    }
    // The system's look-up has no deadline of its own: it runs on a thread of its own, which
    // is left to finish alone when the deadline passes.
    auto answer = std::make_shared<std::promise<std::vector<std::string>>>();
    std::future<std::vector<std::string>> future = answer->get_future();
    // Everything is captured by value and the promise is shared, because this thread may outlive
    // the call after a timeout. A replacement look-up must likewise not depend on objects that end
    // with the caller. The catch is needed because an exception leaving a thread would terminate
    // the process.
    std::thread([lookup, host, answer] {
        try {
            answer->set_value(lookup(host));
        } catch (...) {
            answer->set_exception(std::current_exception());
        }
    }).detach();
    if (future.wait_for(std::chrono::seconds(kTimeoutSeconds)) != std::future_status::ready)
        throw std::system_error(asio::error::timed_out);
    // Rethrows here whatever the look-up threw on its own thread.
    return future.get();
}

}  // namespace YK::Protocol::Device
