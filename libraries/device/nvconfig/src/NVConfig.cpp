/*
 * Reads and writes a device's settings, opening a new TCP connection for each request. A typical
 * call picks the route from the login, builds a ConfigRequest, and lets Run send it, check the
 * answer and pass a good reply to the codec of the record. GetAllConfig does its own exchange,
 * because its answer is a head followed by items of varying length. m_requestLock keeps the
 * single-record reads and the format one at a time, while m_connectionLock guards just the
 * connection pointer, so StopRequest can reach a request in progress.
 */
#include "nvconfig/NVConfig.h"

#include "AccountCodec.h"
#include "AlarmPromptCodec.h"
#include "AllConfigItem.h"
#include "ConfigRequest.h"
#include "DateTimeCodec.h"
#include "RecordCodec.h"
#include "VersionCodec.h"
#include "devicecommon/PacketConventions.h"
#include "utility/TCP.h"

#include <functional>
#include <utility>

namespace YK::Protocol::Device {

namespace {

constexpr int kTimeoutSeconds = 5;

// Packet sizes: requests as they go out, replies as they are read.
constexpr std::size_t kRelaySend = 256;
constexpr std::size_t kDirectSend = 412;
constexpr std::size_t kPlainSend = 256;
// Serves the relay and direct replies to reads and to the format, and the direct replies to
// writes.
constexpr std::size_t kLongReply = 412;
constexpr std::size_t kPlainReadReply = 256;
constexpr std::size_t kRelayWriteReply = 256;
constexpr std::size_t kPlainWriteReply = 32;
constexpr std::size_t kAllConfigSize = 256;
// Ends right after the two 16-bit words that GetAllConfig takes at 8 (layout) and 10 (item count).
constexpr std::size_t kAllConfigHead = 12;

// A request's command on the relay, direct and plain routes.
struct Commands {
    int32_t relay, direct, plain;

    int32_t On(ConfigRoute route) const
    {
        return route == ConfigRoute::Relay ? relay : route == ConfigRoute::Direct ? direct : plain;
    }
};
// From here to kVersionRead the relay and direct commands are equal and the plain one is 200
// higher, as in 117 and 317.
constexpr Commands kAccountRead{117, 117, 317};
constexpr Commands kAccountWrite{118, 118, 318};
constexpr Commands kAlarmRead{121, 121, 321};
constexpr Commands kAlarmWrite{122, 122, 322};
constexpr Commands kRecordRead{113, 113, 313};
constexpr Commands kRecordWrite{114, 114, 314};
constexpr Commands kVersionRead{119, 119, 319};
// A single number, since the clock is read on the plain route alone.
constexpr int32_t kDateTimeRead = 315;
// The relay has an outer command of its own, 881; the direct command 141 then travels inside the
// body as kFormatInner.
constexpr Commands kFormat{881, 141, 341};
// Expected on both relay and direct. It cannot be derived from the command sent, because the
// relay's 881 differs from the direct 141.
constexpr int32_t kFormatReply = 241;
constexpr int32_t kFormatInner = 141;
constexpr int32_t kAllConfig = 365;
constexpr int32_t kAllConfigReply = 465;
constexpr uint8_t kAllConfigMarker = 1;

// Relay requests: where the device id and the cipher rest go in reads and the format.
constexpr std::size_t kRelayDeviceId = 126;
// Follows the four bytes of the device id: 126 + 4 = 130. In the format request the inner command
// takes this place, and the cipher rest moves to 216.
constexpr std::size_t kRelayReadCipherRest = 130;
constexpr std::size_t kRelayFormatInner = 130;
constexpr std::size_t kRelayFormatCipherRest = 216;
constexpr std::size_t kDirectDeviceId = 68;
constexpr std::size_t kRelayAllConfigCipher = 114;
constexpr std::size_t kRelayAllConfigSession = 222;
constexpr std::size_t kRelayAllConfigDeviceId = 226;

// The relay alarm write does not use this size; it brings its own from AlarmPromptCodec.
std::size_t SendSize(ConfigRoute route)
{
    return route == ConfigRoute::Relay ? kRelaySend : route == ConfigRoute::Direct ? kDirectSend : kPlainSend;
}

std::size_t ReadReplySize(ConfigRoute route)
{
    return route == ConfigRoute::Plain ? kPlainReadReply : kLongReply;
}

// Plain write replies are much shorter than plain read replies, 32 bytes against 256, so reads and
// writes need separate size functions.
std::size_t WriteReplySize(ConfigRoute route)
{
    return route == ConfigRoute::Relay ? kRelayWriteReply : route == ConfigRoute::Direct ? kLongReply
                                                                                          : kPlainWriteReply;
}

// A read or format request with the device id where its route wants it.
ConfigRequest ReadRequest(const LoginInfo& login, ConfigRoute route, int32_t command)
{
    // The head depends on the route and is set up by the constructor; only relay and direct
    // requests get a device id added here.
    ConfigRequest request(login, route, command, SendSize(route));
    if (route == ConfigRoute::Relay) {
        request.packet().PutInt32(kRelayDeviceId, login.id);
        request.PutCipherRest(kRelayReadCipherRest);
    } else if (route == ConfigRoute::Direct) {
        request.packet().PutInt32(kDirectDeviceId, login.id);
    }
    return request;
}

}  // namespace

// What Run needs for one request and its answer. It holds the request by reference, so the request
// must live until Run returns; the callers keep it in a local variable.
struct NVConfig::Exchange {
    const ConfigRequest& request;
    int32_t replyCommand;
    std::size_t replySize;
    std::function<void(const PacketBuffer&)> read;  // empty for writes
};

NVConfig::NVConfig(const LoginInfo& login) : m_login(login) {}

// Stopping comes first, so that the wait for m_requestLock does not have to last until the running
// request times out. Neither SetConfig nor GetAllConfig takes that lock, so the wait does not
// cover them: they must have returned before the object is destroyed.
NVConfig::~NVConfig()
{
    StopRequest();
    // Waits for a read or format that runs on another thread.
    { std::lock_guard<std::mutex> request(m_requestLock); }
}

void NVConfig::StopRequest()
{
    // The copied pointer keeps the connection alive while Stop runs outside the lock, even if
    // NewConnection replaces m_connection at that moment.
    std::shared_ptr<Utility::AsyncIO::TCP> connection;
    {
        std::lock_guard<std::mutex> lock(m_connectionLock);
        connection = m_connection;
    }
    if (connection)
        connection->Stop();
}

// Makes the connection for the next request and publishes it in m_connection for StopRequest. It
// stays there after the request has ended, until the next one replaces it.
std::shared_ptr<Utility::AsyncIO::TCP> NVConfig::NewConnection(bool direct)
{
    auto connection = direct ? std::make_shared<Utility::AsyncIO::TCP>(m_login.ip, m_login.port)
                             : std::make_shared<Utility::AsyncIO::TCP>(m_login.relayHost, m_login.relayPort);
    // Set before the connection is published and used, so that Connect already runs under the time
    // limit.
    connection->SetTimeout(kTimeoutSeconds);
    std::shared_ptr<Utility::AsyncIO::TCP> replaced;
    {
        std::lock_guard<std::mutex> lock(m_connectionLock);
        replaced = std::exchange(m_connection, connection);
    }
    // The replaced one is released outside the lock.
    return connection;
}

// Performs one exchange with a reply of fixed size. The command is checked before the result word,
// and the read function runs last, so on any failure the caller's record has not been touched. The
// smallest reply size passed in is 32 bytes, so the words at 4 and 8 lie inside the buffer.
NVConfig::ConfigResult NVConfig::Run(const Exchange& exchange)
{
    const auto connection = NewConnection(exchange.request.route() != ConfigRoute::Relay);
    std::error_code error;
    connection->Connect(error);
    if (error)
        return ConnectFailed;
    if (!SendPacket(*connection, exchange.request.packet()).ok)
        return SendFailed;
    PacketBuffer reply(exchange.replySize);
    if (!ReceivePacket(*connection, reply).ok)
        return ReceiveFailed;
    if (reply.Command() != exchange.replyCommand)
        return UnexpectedReply;
    const int32_t result = reply.Int32(4);
    // For example, a result of 1002 with code 1005 returns 1005, but with code 1001 it returns
    // 1002.
    if (result != kDeviceSuccess) {
        // A device code of 1001 under a failed result word must not read as success.
        const int32_t code = reply.Int32(8);
        return static_cast<ConfigResult>(code == kDeviceSuccess ? result : code);
    }
    if (exchange.read)
        exchange.read(reply);
    return Success;
}

NVConfig::ConfigResult NVConfig::GetConfig(AccountInfo& info)
{
    // Held for the whole exchange, so that another read or a format cannot replace m_connection
    // while this one is using it.
    std::lock_guard<std::mutex> lock(m_requestLock);
    const ConfigRoute route = RouteOf(m_login);
    const ConfigRequest request = ReadRequest(m_login, route, kAccountRead.On(route));
    // The lambda captures info and route by reference, which works because Run calls it before
    // returning.
    return Run({request, ReplyCommandOf(kAccountRead.On(route)), ReadReplySize(route),
                [&](const PacketBuffer& reply) { AccountCodec::Read(reply, route, info); }});
}

NVConfig::ConfigResult NVConfig::GetConfig(AlarmPromptInfo& info)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    const ConfigRoute route = RouteOf(m_login);
    const ConfigRequest request = ReadRequest(m_login, route, kAlarmRead.On(route));
    return Run({request, ReplyCommandOf(kAlarmRead.On(route)), ReadReplySize(route),
                [&](const PacketBuffer& reply) { AlarmPromptCodec::Read(reply, route, info); }});
}

NVConfig::ConfigResult NVConfig::GetConfig(DateTimeInfo& info)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    const ConfigRoute route = RouteOf(m_login);
    // Relay and direct logins end here, before a connection is opened.
    if (route != ConfigRoute::Plain)
        return NothingSent;
    const ConfigRequest request = ReadRequest(m_login, route, kDateTimeRead);
    return Run({request, ReplyCommandOf(kDateTimeRead), ReadReplySize(route),
                [&](const PacketBuffer& reply) { DateTimeCodec::Read(reply, info); }});
}

NVConfig::ConfigResult NVConfig::GetConfig(RecordInfo& info)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    const ConfigRoute route = RouteOf(m_login);
    const ConfigRequest request = ReadRequest(m_login, route, kRecordRead.On(route));
    return Run({request, ReplyCommandOf(kRecordRead.On(route)), ReadReplySize(route),
                [&](const PacketBuffer& reply) { RecordCodec::Read(reply, route, info); }});
}

NVConfig::ConfigResult NVConfig::GetConfig(VersionInfo& info)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    const ConfigRoute route = RouteOf(m_login);
    const ConfigRequest request = ReadRequest(m_login, route, kVersionRead.On(route));
    return Run({request, ReplyCommandOf(kVersionRead.On(route)), ReadReplySize(route),
                [&](const PacketBuffer& reply) { VersionCodec::Read(reply, route, info); }});
}

NVConfig::ConfigResult NVConfig::GetConfig(ThermalInfo&)
{
    // Only the all-settings request reads thermal settings.
    std::lock_guard<std::mutex> lock(m_requestLock);
    return NotSupported;
}

// Writes do not take m_requestLock, so they do not wait for a read in progress. StopRequest
// reaches whichever connection was made last.
NVConfig::ConfigResult NVConfig::SetConfig(const AccountInfo& info)
{
    const ConfigRoute route = RouteOf(m_login);
    ConfigRequest request(m_login, route, kAccountWrite.On(route), SendSize(route));
    // A refusal by the codec returns before a connection is made, so the device sees nothing of
    // it.
    if (!AccountCodec::Write(request, info, m_login))
        return NotSupported;
    return Run({request, ReplyCommandOf(kAccountWrite.On(route)), WriteReplySize(route), {}});
}

NVConfig::ConfigResult NVConfig::SetConfig(const AlarmPromptInfo& info)
{
    const ConfigRoute route = RouteOf(m_login);
    const std::size_t size = route == ConfigRoute::Relay ? AlarmPromptCodec::kRelayWriteSize : SendSize(route);
    ConfigRequest request(m_login, route, kAlarmWrite.On(route), size);
    AlarmPromptCodec::Write(request.packet(), route, info, m_login);
    // The cipher rest goes behind the body, at an offset the codec fixes, and only the relay route
    // carries it.
    if (route == ConfigRoute::Relay)
        request.PutCipherRest(AlarmPromptCodec::kRelayCipherRest);
    return Run({request, ReplyCommandOf(kAlarmWrite.On(route)), WriteReplySize(route), {}});
}

NVConfig::ConfigResult NVConfig::SetConfig(const DateTimeInfo&)
{
    // The plain clock write's command is not known; a guess could overwrite other settings.
    return RouteOf(m_login) == ConfigRoute::Plain ? NotSupported : NothingSent;
}

NVConfig::ConfigResult NVConfig::SetConfig(const RecordInfo& info)
{
    const ConfigRoute route = RouteOf(m_login);
    ConfigRequest request(m_login, route, kRecordWrite.On(route), SendSize(route));
    RecordCodec::Write(request.packet(), route, info, m_login);
    if (route == ConfigRoute::Relay)
        request.PutCipherRest(RecordCodec::kRelayCipherRest);
    return Run({request, ReplyCommandOf(kRecordWrite.On(route)), WriteReplySize(route), {}});
}

NVConfig::ConfigResult NVConfig::SetConfig(const ThermalInfo&)
{
    // No route has a known thermal write command; a guess could overwrite other settings.
    return NotSupported;
}

NVConfig::ConfigResult NVConfig::FormatSDCard()
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    const ConfigRoute route = RouteOf(m_login);
    // Built here and not through ReadRequest, whose relay layout puts the cipher rest at 130,
    // where the inner command has to go.
    ConfigRequest request(m_login, route, kFormat.On(route), SendSize(route));
    if (route == ConfigRoute::Relay) {
        request.packet().PutInt32(kRelayDeviceId, m_login.id);
        request.packet().PutInt32(kRelayFormatInner, kFormatInner);
        request.PutCipherRest(kRelayFormatCipherRest);
    } else if (route == ConfigRoute::Direct) {
        request.packet().PutInt32(kDirectDeviceId, m_login.id);
    }
    const int32_t reply = route == ConfigRoute::Plain ? ReplyCommandOf(kFormat.plain) : kFormatReply;
    // WriteReplySize would not fit: it gives 256 for the relay, while the relay's format reply is
    // read as 412.
    const std::size_t replySize = route == ConfigRoute::Plain ? kPlainWriteReply : kLongReply;
    return Run({request, reply, replySize, {}});
}

NVConfig::ConfigResult NVConfig::GetAllConfig(AllConfigInfo& info)
{
    // Only lan counts here. A LAN login below protocol 2, which RouteOf would send the direct way,
    // uses the plain route for this request.
    const bool direct = m_login.lan;
    ConfigRequest request(m_login, direct ? ConfigRoute::Plain : ConfigRoute::Relay, kAllConfig, kAllConfigSize,
                          kAllConfigMarker);
    if (!direct) {
        request.PutCipher(kRelayAllConfigCipher);
        request.packet().PutInt32(kRelayAllConfigSession, m_login.session);
        request.packet().PutInt32(kRelayAllConfigDeviceId, m_login.id);
    }

    const auto connection = NewConnection(direct);
    std::error_code error;
    connection->Connect(error);
    if (error)
        return ConnectFailed;
    if (!SendPacket(*connection, request.packet()).ok)
        return SendFailed;
    PacketBuffer head(kAllConfigHead);
    if (!ReceivePacket(*connection, head).ok)
        return ReceiveFailed;
    if (head.Command() != kAllConfigReply)
        return UnexpectedReply;
    // Unlike in Run, the word at 8 is no second error code but the start of the layout data, so
    // the result word is returned as it is.
    if (head.Int32(4) != kDeviceSuccess)
        return static_cast<ConfigResult>(head.Int32(4));

    const uint16_t layoutWord = head.UInt16(8);
    const uint16_t items = head.UInt16(10);
    // Items are handed on as they arrive, so a ReceiveFailed midway can leave info partly filled.
    // A count of 0 gives Success without touching info.
    for (uint16_t i = 0; i < items; ++i) {
        PacketBuffer itemHead(AllConfigItem::kHeadSize);
        if (!ReceivePacket(*connection, itemHead).ok)
            return ReceiveFailed;
        // Bounded by its 16-bit length word; received whole so the next item starts right.
        PacketBuffer data(AllConfigItem::LengthOf(itemHead));
        // An item of length 0 has nothing to receive, but still goes to Take with an empty buffer.
        if (data.size() > 0 && !ReceivePacket(*connection, data).ok)
            return ReceiveFailed;
        AllConfigItem::Take(AllConfigItem::TypeOf(itemHead), data, layoutWord, m_login.thermalCapable, info);
    }
    return Success;
}

}  // namespace YK::Protocol::Device
