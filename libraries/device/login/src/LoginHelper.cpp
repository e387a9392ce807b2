/*
 * Logs into a device by up to three routes and stores what the replies tell in the inherited
 * LoginInfo. Login starts with LoginNew, goes on to LoginOld for two particular results and to
 * LoginMR when the relay is allowed. ConnectMRServer finds the relay host for LoginMR and for
 * GetDeviceStat. m_loginLock admits one exchange at a time, while Stop acts from other threads
 * through m_stopped and the connection that NewConnection stored.
 */
#include "login/LoginHelper.h"

#include "LocalAddress.h"
#include "LoginLog.h"
#include "LoginSettings.h"
#include "RelayDirectory.h"
#include "devicecommon/AesEnc.h"
#include "devicecommon/PacketConventions.h"
#include "devicecommon/PasswordPreStep.h"
#include "utility/TCP.h"

#include <fmt/format.h>

#include <ctime>

namespace YK::Protocol::Device {

LogHook<>& LoginLog()
{
    static LogHook<> hook;
    return hook;
}

namespace {

constexpr int kLoginTimeoutSeconds = 10;
constexpr int kRelayTimeoutSeconds = 5;

constexpr int32_t kNewerLogin = 31167;
constexpr int32_t kNewerLoginReply = 31168;
constexpr int32_t kUnknownCommand = -100;
constexpr int32_t kOlderLogin = 167;
constexpr int32_t kOlderLoginReply = 168;
constexpr int32_t kOlderLoginCode = 100;
constexpr int32_t kNewerResultUseValue = 2002;
constexpr int32_t kDeviceState = 172;
constexpr int32_t kDeviceStateReply = 272;

constexpr std::size_t kLoginSize = 256;
constexpr std::size_t kRelayLoginSize = 520;
constexpr std::size_t kStateSize = 64;
constexpr std::size_t kStateReplySize = 16;
constexpr std::size_t kSecondKeyWidth = 16;

// Where a successful newer or relay login reply carries the device's description.
struct ReplyLayout {
    // Byte offsets into the reply, not values. The one for capabilities is the start of a run from
    // which TakeDescription picks the bytes at +7, +9, +12 and +15.
    std::size_t protocolVersion, session, sessionExtra, auxByte1, installMode;
    std::size_t auxByte2, auxByte3, auxByte4, auxByte5, auxByte6;
    std::size_t capabilities, panoX, panoY, panoR, auxByte8;
    bool hasThermal;
};
constexpr ReplyLayout kNewerReply{12, 13, 17, 21, 22, 63, 64, 66, 67, 68, 71, 103, 105, 107, 112, true};
// The first five offsets equal those of the newer reply; the later ones lie 35 bytes further on,
// except auxByte8 with 36.
constexpr ReplyLayout kRelayReply{12, 13, 17, 21, 22, 98, 99, 101, 102, 103, 106, 138, 140, 142, 148, false};

void TakeDescription(LoginInfo& record, const PacketBuffer& reply, const ReplyLayout& at)
{
    record.protocolVersion = reply.UInt8(at.protocolVersion);
    record.session = reply.Int32(at.session);
    record.sessionExtra = reply.Int32(at.sessionExtra);
    record.auxByte1 = reply.UInt8(at.auxByte1);
    record.installMode = reply.UInt8(at.installMode);
    record.auxByte2 = reply.UInt8(at.auxByte2);
    record.auxByte3 = reply.UInt8(at.auxByte3);
    record.auxByte4 = reply.UInt8(at.auxByte4);
    record.auxByte5 = reply.UInt8(at.auxByte5);
    record.auxByte6 = reply.UInt8(at.auxByte6);
    // Keeps the two lowest bits, so the result is 1000 to 1003: a byte of 6 gives 1002.
    record.auxValue1 = 1000 + (static_cast<int8_t>(reply.UInt8(at.capabilities + 7)) & 3);
    // The byte counts as signed: 0xFF is -1 and gives 999.
    record.auxValue2 = 1000 + static_cast<int8_t>(reply.UInt8(at.capabilities + 9));
    record.auxByte7 = reply.UInt8(at.capabilities + 12) != 0;
    // The relay layout has no such byte, so after a relay login the record keeps the value it had.
    if (at.hasThermal)
        record.thermalCapable = reply.UInt8(at.capabilities + 15) != 0;
    record.panoX = reply.UInt16(at.panoX);
    record.panoY = reply.UInt16(at.panoY);
    record.panoR = reply.UInt16(at.panoR);
    record.auxByte8 = reply.UInt8(at.auxByte8);
}

// The password as the newer and relay logins send it, with the cipher's second key.
struct PasswordCipher {
    std::string secondKey;
    std::string text;
};

// The cipher is made from the device id, and the password goes through PasswordPreStep before it
// is encrypted. Callers have to send both members, each in its own field.
PasswordCipher EncryptPassword(int deviceId, const std::string& password)
{
    AesEnc cipher(deviceId);
    PasswordCipher result;
    cipher << PasswordPreStep(password);
    cipher >> result.text;
    result.secondKey = cipher.SecondKey();
    return result;
}

std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct; localtime would share one static result between
    // threads.
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. With a four-digit year the text has 19
    // characters, the exact width LoginOld gives it.
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// The text of a dotted address up to its last ".".
std::string NetworkPart(const std::string& address)
{
    // "a.b.c.d" gives "a.b.c"; a text without a dot comes back whole.
    return address.substr(0, address.rfind('.'));
}

}  // namespace

LoginHelper::LoginHelper(const Info& info, const std::string& userName, const std::string& password, bool useRelay)
    : LoginInfo(info), m_useRelay(useRelay)
{
    // The parameters hide the inherited members of the same names, hence this->.
    this->userName = userName;
    this->password = password;
}

LoginHelper::LoginHelper(const Info& info, bool useRelay) : LoginInfo(info), m_useRelay(useRelay) {}

LoginHelper::LoginHelper() = default;

LoginHelper::~LoginHelper()
{
    // Stopping first keeps the waits below short. Taking and releasing each lock then waits for
    // its present holder, so that no member is destroyed while a call on another thread still uses
    // it.
    Stop();
    { std::lock_guard<std::mutex> relay(m_relayLock); }
    { std::lock_guard<std::mutex> login(m_loginLock); }
}

LoginInfo LoginHelper::info() const
{
    // Copies just the LoginInfo part, without taking a lock; a Login running at the same time
    // would be writing those fields.
    return *this;
}

void LoginHelper::Stop()
{
    m_stopped = true;
    std::shared_ptr<Utility::AsyncIO::TCP> connection;
    {
        // Holds the lock for the copy alone; the shared pointer keeps the connection valid even if
        // the next route replaces it meanwhile.
        std::lock_guard<std::mutex> lock(m_connectionLock);
        connection = m_connection;
    }
    if (connection)
        connection->Stop();
}

void LoginHelper::SetMRServer(const std::string& server)
{
    std::lock_guard<std::mutex> lock(m_relayLock);
    m_fixedRelayServer = server;
}

void LoginHelper::SetLogoutFunc(std::function<void(const std::string&)> function)
{
    LoginLog().Set(std::move(function));
}

std::vector<std::string> LoginHelper::GetCurMRNormalIPList()
{
    return RelayDirectory::Instance().NormalList();
}

std::vector<std::string> LoginHelper::GetCurMRPanoIPList()
{
    return RelayDirectory::Instance().PanoList();
}

bool LoginHelper::IsPanoDevice(int deviceId)
{
    return RelayDirectory::IsPanoDevice(deviceId);
}

std::shared_ptr<Utility::AsyncIO::TCP> LoginHelper::NewConnection(const std::string& host, int port,
                                                                   int timeoutSeconds)
{
    // The relay routes pass an empty host, because ConnectMRServer sets one host after another on
    // the same connection.
    auto connection = host.empty() ? std::make_shared<Utility::AsyncIO::TCP>()
                                   : std::make_shared<Utility::AsyncIO::TCP>(host, port);
    connection->SetTimeout(timeoutSeconds);
    {
        std::lock_guard<std::mutex> lock(m_connectionLock);
        m_connection = connection;
    }
    // Stop reads the connection after setting the flag: either it reached this connection,
    // or the flag is seen here and the stop is queued for the connection's first call.
    if (m_stopped)
        connection->Stop();
    return connection;
}

void LoginHelper::TakeValueBits(int32_t value)
{
    // Only the last two decimal digits count. 132 leaves 32, which clears auxBit1 and sets
    // auxBit5; 102 leaves 2, which sets auxBit1.
    const auto bits = static_cast<uint32_t>(value % 100);
    auxBit1 = (bits >> 1) & 1;
    // With auxBit1 set, auxBit5 keeps its earlier value.
    if (!auxBit1)
        auxBit5 = (bits >> 5) & 1;
}

LoginHelper::LoginResult LoginHelper::Login()
{
    std::lock_guard<std::mutex> lock(m_loginLock);
    // Checked after the lock is taken, so a call that waited behind a stopped login fails too
    // instead of starting afresh.
    if (m_stopped)
        return ConnectFailed;
    int32_t result = LoginNew();
    // A refusal of the credentials by the device itself ends the login: another route
    // would only be refused again.
    if (result == CredentialsRefusedFinal)
        return CredentialsRefusedFinal;
    LoginLog().Write("Device:{} lan login result:{}", id, result);
    // Only these two answers lead to the older login. A failed connect, for example, skips it,
    // since LoginOld would use the same address and port.
    if ((result == NewerLoginUnknown || result == Refused) && !m_stopped) {
        result = LoginOld();
        LoginLog().Write("Device:{} old version login result:{}", id, result);
    }
    // Any failure that gets this far qualifies, whichever of the two direct logins it came from.
    if (m_useRelay && result != LoginOk && !m_stopped) {
        result = LoginMR();
        LoginLog().Write("Device:{} mr login result:{}", id, result);
    }
    // The enum has int32_t as its underlying type, so result words without a name survive the
    // cast.
    return static_cast<LoginResult>(result);
}

int32_t LoginHelper::LoginNew()
{
    const auto connection = NewConnection(ip, port, kLoginTimeoutSeconds);
    std::error_code error;
    connection->Connect(error, 0);
    // A stop that came before the connection had its context is seen here; later ones
    // stay queued on the context and end the next call.
    if (!error && m_stopped)
        error = std::make_error_code(std::errc::operation_canceled);
    if (error) {
        LoginLog().Write("Login new connect error id:{} error:{}", id, error.message());
        return ConnectFailed;
    }

    const PasswordCipher cipher = EncryptPassword(id, password);
    PacketBuffer request(kLoginSize);
    request.PutInt32(0, kNewerLogin);
    request.PutInt32(4, kClientCode);
    request.PutUInt8(8, 31);
    request.PutInt32(9, 1);
    request.PutInt32(13, id);
    // The text fields adjoin: 49 + 32 = 81, 81 + 16 = 97 and 97 + 159 = 256, the end of the
    // packet. Bytes 17 to 48 stay zero from the constructor.
    request.PutText(49, 32, userName);
    request.PutText(81, kSecondKeyWidth, cipher.secondKey);
    request.PutText(97, 159, cipher.text);
    const PacketTransfer sent = SendPacket(*connection, request);
    if (!sent.ok) {
        LoginLog().Write("Login new send error id:{} error:{}", id, sent.error.message());
        return SendFailed;
    }

    // The reply overwrites the request, which is no longer needed. Both are 256 bytes, and
    // ReceivePacket accepts nothing shorter than the buffer.
    PacketBuffer& reply = request;
    const PacketTransfer received = ReceivePacket(*connection, reply);
    if (!received.ok) {
        LoginLog().Write("Login new recv error id:{} error:{} recv:{}", id, received.error.message(), received.bytes);
        return ReceiveFailed;
    }
    // Has to come before the general check, which would turn this answer into UnexpectedReply and
    // keep Login from trying LoginOld.
    if (reply.Command() == kUnknownCommand)
        return NewerLoginUnknown;
    if (reply.Command() != kNewerLoginReply)
        return UnexpectedReply;

    // Set for any proper reply, a refusal included, because the device did answer directly. A
    // relay login that follows sets both flags anew.
    lan = true;
    relay = false;
    const int32_t result = reply.Int32(4);
    if (result == LoginOk) {
        // The description is taken over on success alone; after a refusal those fields keep their
        // values.
        TakeDescription(*this, reply, kNewerReply);
        TakeValueBits(reply.Int32(8));
        return LoginOk;
    }
    // With 2002 the word at 8 is the actual result: -257 there becomes Refused and sends Login on
    // to LoginOld.
    return result == kNewerResultUseValue ? reply.Int32(8) : result;
}

int32_t LoginHelper::LoginOld()
{
    // Stays the result if the dialogue ends before a handler has set another.
    int32_t result = OldLoginIncomplete;
    const auto connection = NewConnection(ip, port, kLoginTimeoutSeconds);
    // Request and reply share this buffer. The handlers below stand in reverse order of their
    // running, because each one names its successor: onConnected starts the write, onSent the
    // read, and onReceived judges the reply.
    PacketBuffer buffer(kLoginSize);

    // One dialogue on one run of the connection: connect, send, receive.
    const auto onReceived = [&](const std::error_code& error, unsigned bytes) {
        if (error || bytes < buffer.size()) {
            LoginLog().Write("Login old recv error id:{} error:{} recv:{}", id, error.message(), bytes);
            result = ReceiveFailed;
            return;
        }
        if (buffer.Command() != kOlderLoginReply) {
            result = UnexpectedReply;
            return;
        }
        lan = true;
        relay = false;
        // Taken before the result is judged, so a refused login changes these four fields too.
        auxByte3 = buffer.UInt8(48);
        auxByte4 = buffer.UInt8(49);
        auxByte5 = buffer.UInt8(50);
        auxByte6 = buffer.UInt8(51);
        const int32_t value = buffer.Int32(8);
        // The remainder keeps the sign of the value: 201 gives 1, and -101 gives -1. Whatever is
        // not listed here counts as success, and its digits go to TakeValueBits.
        switch (value % 100) {
        case 0:
            result = CredentialsRefused;
            break;
        case 1:
            result = CredentialsRefusedFinal;
            break;
        case -2:
            result = OldLoginRefused;
            break;
        case -1:
            result = OldLoginDeviceError;
            break;
        default:
            TakeValueBits(value);
            result = LoginOk;
            break;
        }
    };
    const auto onSent = [&](const std::error_code& error, unsigned bytes) {
        if (error || bytes < buffer.size()) {
            LoginLog().Write("Login old send error id:{} error:{} recv:{}", id, error.message(), bytes);
            result = SendFailed;
            return;
        }
        connection->AsyncRead(buffer.data(), static_cast<unsigned>(buffer.size()), onReceived, 0);
    };
    const auto onConnected = [&](std::error_code error) {
        if (!error && m_stopped)
            error = std::make_error_code(std::errc::operation_canceled);
        if (error) {
            LoginLog().Write("Login old connect error id:{} error:{}", id, error.message());
            result = SendFailed;
            return;
        }
        buffer.PutInt32(0, kOlderLogin);
        buffer.PutInt32(4, kOlderLoginCode);
        // The fields adjoin: 8 + 50 = 58, 58 + 50 = 108, then the id up to 112 and the time up to
        // 131. The rest stays zero.
        buffer.PutText(8, 50, userName);
        buffer.PutText(58, 50, password);
        buffer.PutInt32(108, id);
        buffer.PutText(112, 19, LocalTimeText());
        connection->AsyncWrite(buffer.data(), static_cast<unsigned>(buffer.size()), onSent, 0);
    };
    connection->AsyncConnect(onConnected, 0);
    // The handlers refer to variables of this call, so the dialogue has to be over before the
    // function returns.
    connection->Run();
    return result;
}

int32_t LoginHelper::LoginMR()
{
    const auto connection = NewConnection({}, 0, kLoginTimeoutSeconds);
    if (!ConnectMRServer(*connection, RelayPort())) {
        LoginLog().Write("Login MR connect to mr server failed! id:{}", id);
        return NoRelayServer;
    }

    const PasswordCipher cipher = EncryptPassword(id, password);
    PacketBuffer request(kRelayLoginSize);
    request.PutInt32(0, kNewerLogin);
    request.PutInt32(4, kClientCode);
    request.PutUInt8(8, 31);
    request.PutInt32(9, 1);
    request.PutInt32(13, id);
    // The first 17 bytes are laid out as in LoginNew. The device's relay address and the port come
    // in between, which moves the user name from 49 to 71 and leaves 112 bytes for the encrypted
    // password.
    request.PutText(17, kRelayAddressWidth, RelayAddressText(id));
    request.PutInt32(67, RelayPort());
    request.PutText(71, 32, userName);
    request.PutText(103, kSecondKeyWidth, cipher.secondKey);
    request.PutText(119, 112, cipher.text);
    const PacketTransfer sent = SendPacket(*connection, request);
    if (!sent.ok) {
        LoginLog().Write("Login MR send failed! id:{} error:{}", id, sent.error.message());
        return SendFailed;
    }
    // The relay's reply has to fill all 520 bytes as well, or ReceivePacket reports it as failed.
    PacketBuffer& reply = request;
    const PacketTransfer received = ReceivePacket(*connection, reply);
    if (!received.ok) {
        LoginLog().Write("Login MR recv failed! id:{} error:{} recv:{}", id, received.error.message(), received.bytes);
        return ReceiveFailed;
    }
    if (reply.Command() != kNewerLoginReply)
        return UnexpectedReply;

    lan = false;
    relay = true;
    const int32_t result = reply.Int32(4);
    const int32_t value = reply.Int32(8);
    if (result == LoginOk) {
        TakeDescription(*this, reply, kRelayReply);
        // The relay's word that the device is local is provisional; the network check below can
        // take it back.
        lan = reply.UInt8(25) != 0;
        relayReplyText = reply.Text(26, 32);
        // From here on the record holds the port and address the relay reported. A later direct
        // connection, such as IntercomHelper's when lan is set, goes there.
        port = reply.Int32(58);
        ip = reply.Text(62, 36);
        // The host that ConnectMRServer connected to last, so later sessions use the same relay.
        relayHost = connection->GetHost();
        relayPort = RelayPort();
        if (lan) {
            // Only a device in the computer's own /24 network, or on the computer itself, is
            // reached directly.
            const std::string local = LocalAddress();
            const bool onThisComputer = ip.rfind("127.", 0) == 0;
            // For a device at a.b.c.9 a local a.b.c.5 keeps lan set, and a local a.b.d.5 clears
            // it. With no local address known there is nothing to compare, and the relay's word
            // stands.
            if (!local.empty() && !onThisComputer && NetworkPart(ip) != NetworkPart(local))
                lan = false;
        }
        TakeValueBits(value);
        return LoginOk;
    }
    // Here the value counts as a whole, not by its last two digits as in LoginOld. An unlisted one
    // hands the reply's own result word to the caller.
    switch (value) {
    case 0:
        return CredentialsRefused;
    case 1:
        return CredentialsRefusedFinal;
    case 2:
        return RelayRefused;
    case -11:
        return Refused;
    default:
        return result;
    }
}

bool LoginHelper::ConnectMRServer(Utility::AsyncIO::TCP& connection, int port)
{
    // A stopped helper tries no further host; the check after the connect catches a stop
    // that the reconnect dropped.
    const auto tryHost = [this, &connection](const std::string& host) {
        if (m_stopped)
            return false;
        std::error_code error;
        connection.SetHost(host);
        // One connection object serves every attempt, so Stop needs to know only the one stored in
        // m_connection.
        connection.Reconnect(error, kRelayTimeoutSeconds);
        return !error && !m_stopped;
    };
    std::string fixed;
    {
        // Copied out so that SetMRServer does not have to wait for a connect.
        std::lock_guard<std::mutex> lock(m_relayLock);
        fixed = m_fixedRelayServer;
    }
    // A fixed server excludes all others: if it cannot be reached, neither the lists nor the
    // built-in hosts are tried.
    if (!fixed.empty()) {
        connection.SetPort(port);
        return tryHost(fixed);
    }

    RelayDirectory& directory = RelayDirectory::Instance();
    // Fetches the lists only when they have expired. If that fails the search ends here, before
    // the built-in hosts.
    if (directory.Expired(id) && !directory.Fetch(connection, id, userName, m_stopped))
        return false;
    // Fetch is handed the same connection, so the port for this request is set after it.
    connection.SetPort(port);
    // The first host that connects wins, in this order: the directory's list for the device, the
    // built-in relay, then the two tables. Each attempt is given five seconds, so unreachable
    // hosts add up.
    for (const auto& address : directory.ListFor(id)) {
        if (tryHost(address))
            return true;
    }
    if (tryHost(LoginSettings::BuiltInRelay()))
        return true;
    for (const auto& address : LoginSettings::RelayTable1()) {
        if (tryHost(address))
            return true;
    }
    for (const auto& address : LoginSettings::RelayTable2()) {
        if (tryHost(address))
            return true;
    }
    return false;
}

LoginHelper::DeviceStat LoginHelper::GetDeviceStat()
{
    std::lock_guard<std::mutex> lock(m_loginLock);
    // Every early return gives these defaults, so to the caller a failed request looks like a
    // device that is offline.
    DeviceStat stat;
    if (m_stopped)
        return stat;
    const auto connection = NewConnection({}, 0, kRelayTimeoutSeconds);
    if (!ConnectMRServer(*connection, StatePort())) {
        LoginLog().Write("Get device stat connect failed! id:{}", id);
        return stat;
    }
    PacketBuffer request(kStateSize);
    request.PutInt32(0, kDeviceState);
    request.PutInt32(4, kClientCode);
    request.PutText(8, 32, RelayAddressText(id));
    request.PutInt32(40, port);
    request.PutInt32(44, id);
    const PacketTransfer sent = SendPacket(*connection, request);
    if (!sent.ok) {
        LoginLog().Write("Get device stat  send failed! id:{} error:{}", id, sent.error.message());
        return stat;
    }
    // A buffer of its own, because this reply has 16 bytes and ReceivePacket insists on filling
    // the one it gets; the 64-byte request buffer would never count as complete.
    PacketBuffer reply(kStateReplySize);
    const PacketTransfer received = ReceivePacket(*connection, reply);
    if (!received.ok) {
        LoginLog().Write("Get device stat  recv failed! id:{} error:{} recv:{}", id, received.error.message(),
                         received.bytes);
        return stat;
    }
    // A reply that names another device is ignored, and the defaults stand.
    if (reply.Command() == kDeviceStateReply && reply.Int32(8) == id) {
        stat.state = reply.Int32(4);
        stat.statFlag1 = reply.UInt8(12) != 0;
        stat.statFlag2 = reply.UInt8(13) != 0;
    }
    return stat;
}

}  // namespace YK::Protocol::Device
