/*
 * Builds a request for one endpoint per call, fills in its fields, sends it and picks what it
 * needs out of the JSON reply. Session calls pass m_accessToken, so a log-in or the constructor
 * that takes a token has to come first. Calls that differ only in endpoint or field name share one
 * private helper. Lists, hosts and session fields are stored only on result 0, and a reply without
 * usable data leaves the earlier lists and hosts alone. Locks are taken after the blocking send,
 * so readers on other threads never wait for the network.
 */
#include "account/Account.h"

#include "AccountLog.h"
#include "AccountRequest.h"
#include "ReplyFields.h"
#include "utility/Base64.h"

#include <json/writer.h>

#include <cctype>
#include <climits>

namespace YK::Protocol {
namespace {

using namespace ReplyFields;

std::mutex g_countryMutex;  // guards g_countryCodes
std::list<Account::CountryCode> g_countryCodes;

// A verification code sent as a JSON number: decimal digits only, within int32.
bool ParseValidCode(const std::string& text, int32_t& out)
{
    // Ten digits reach at most 9999999999, which long long holds, so the loop cannot overflow; the
    // INT32_MAX test after it then refuses values such as 2147483648.
    if (text.empty() || text.size() > 10)
        return false;
    long long value = 0;
    // The unsigned type matters: std::isdigit is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes. Signs and blanks fail the digit test too.
    for (unsigned char c : text) {
        if (!std::isdigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// "address:port": split at the first colon; a port that is not a decimal number in range gives 0.
Account::ECSIP SplitHost(const std::string& text)
{
    Account::ECSIP host;
    const auto colon = text.find(':');
    host.ip = text.substr(0, colon);
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    // For an empty or blank port this is npos, so the loop never runs and the port stays 0.
    std::size_t i = port.find_first_not_of(" \t");
    long value = 0;
    bool digits = false;
    // Testing value in the condition stops the loop once the number is out of range, so a long run
    // of digits cannot overflow. 70000 ends it after the fifth digit and gives 0, while 8080
    // builds up through 8, 80 and 808.
    for (; i < port.size() && std::isdigit(static_cast<unsigned char>(port[i])) && value <= 65535; ++i) {
        value = value * 10 + (port[i] - '0');
        digits = true;
    }
    host.port = digits && value <= 65535 ? static_cast<int32_t>(value) : 0;
    return host;
}

// For hosts sent as two separate members, unlike the joined form SplitHost takes. The members are
// read independently, so one that is missing keeps its old value in host.
void ReadHost(const Json::Value& data, const char* ipKey, const char* portKey, Account::ECSIP& host)
{
    ReadText(data, ipKey, host.ip);
    ReadInt(data, portKey, host.port);
}

// Fills entry from one bucket's "data"; members that are missing keep their values.
void ReadDiskHost(const Json::Value& data, Account::DiskHost& entry)
{
    std::string text;
    // Both reads share text, so each split depends on its own read having succeeded; otherwise a
    // missing "download" would be given the address left over from "list".
    if (ReadText(data, "list", text))
        entry.list = SplitHost(text);
    if (ReadText(data, "download", text))
        entry.download = SplitHost(text);
    ReadHost(data, "video", "video_port", entry.video);
}

// Gives a local refusal the same shape as a service reply, so callers handle both in one way.
Account::Response Refuse(int32_t errorCode)
{
    Account::Response r;
    r.result = Account::kRefused;
    r.errorCode = errorCode;
    return r;
}

}  // namespace

Account::Account() = default;

// The token is taken as it is, with no request to check it, so IsLogined is true at once for a
// non-empty one. User name, position, devices and hosts stay empty until later calls fill them.
Account::Account(int userId, const std::string& accessToken)
    : m_accessToken(accessToken)
    , m_userId(userId)
{
}

void Account::SetLogoutFunc(LogFunc func)
{
    AccountLog::SetHook(std::move(func));
}

// ---------------------------------------------------------------- log-in

void Account::StoreSession(const Request& request, bool nameFromId, const std::string& user)
{
    // The position sits beside "data" in the reply, not inside it, so it is read before the early
    // return and can change even when "data" is missing.
    ReadText(request.reply(), "user_position", m_userPosition);
    const Json::Value* data = NonEmpty(request.reply(), "data", Json::objectValue);
    if (!data)
        return;
    ReadText(*data, "access_token", m_accessToken);
    ReadInt(*data, "user_id", m_userId);
    {
        // Only the hosts need this lock. The other session fields have none, which is why other
        // threads may read them only once the log-in has returned.
        std::lock_guard<std::mutex> lock(m_playbackHostMutex);
        ReadHost(*data, "ecs_ip", "ecs_port", m_cloudPlaybackHost[0]);
        ReadHost(*data, "ecs_ip2", "ecs_port2", m_cloudPlaybackHost[1]);
    }
    // Has to follow the read of "user_id". A QR log-in has no typed name, so the id stands in for
    // it: id 42 gives the name "42".
    m_userName = nameFromId ? std::to_string(m_userId) : user;
}

Account::Response Account::Login(std::string user, std::string password, bool encrypt)
{
    // Set before the request goes out, so passwordEnc() gives the value of the latest attempt even
    // if that log-in failed. With encrypt false the caller's text is sent unchanged.
    m_passwordEnc = encrypt ? Request::CipherPassword(password) : password;
    Request request("user/pc-login");
    request.Text("username", user);
    request.Text("password", m_passwordEnc);
    request.Text("phonetoken", "1022");
    Response response = request.Send();
    if (response.result == 0) {
        // StoreSession returns early on this same test, so a log-in flagged here has result 0 but
        // keeps the earlier token, id, name and hosts.
        response.dataMissing = !NonEmpty(request.reply(), "data", Json::objectValue);
        StoreSession(request, false, user);
    }
    return response;
}

Account::Response Account::QRLogin(std::string mac, std::string& qrText)
{
    const std::string prefix = kQrPrefix;
    Request request("qrcode/check");
    request.Text("mac", mac);
    // The service gets the bare key: "VYRLOGIN:abc" is sent as "abc". An empty qrText sends an
    // empty key, which asks for a first one.
    request.Text("key", qrText.find(prefix) != std::string::npos ? qrText.substr(prefix.size()) : qrText);
    Response response = request.Send();
    if (response.result == kQrPending) {
        std::string key;
        ReadText(request.reply(), "key", key);
        // The new text goes back through qrText and is meant to be passed in again on the next
        // call. A pending reply with another error code leaves it unchanged, so that call repeats
        // the same key.
        if (response.errorCode == 30001)
            qrText = prefix + key;
    } else if (response.result == 0) {
        response.dataMissing = !NonEmpty(request.reply(), "data", Json::objectValue);
        // The empty name is never used, because nameFromId makes StoreSession take the name from
        // the user id.
        StoreSession(request, true, std::string());
    }
    return response;
}

// Changes nothing in this object: m_passwordEnc keeps the value from Login.
Account::Response Account::UpdatePassword(std::string oldPassword, std::string newPassword)
{
    Request request("user/update-password");
    request.Text("accesstoken", m_accessToken);
    request.Password("oldpassword", oldPassword);
    request.Password("newpassword", newPassword);
    return request.Send();
}

// ---------------------------------------------------------------- registration and reset

Account::Response Account::Register(const char* suffix, const char* targetKey, const std::string& username,
                                    const std::string& password, const std::string& target,
                                    const std::string& validCode, const std::string& position)
{
    Request request(suffix);
    request.Text("username", username);
    request.Password("password", password);
    // The one field whose name varies: "mobile" for phone registration, "email" for email
    // registration.
    request.Text(targetKey, target);
    // Sent as text, so it is not held to the digits-only rule that CheckValidCode applies before
    // its request.
    request.Text("validcode", validCode);
    request.Text("user_position", position);
    return request.Send();
}

Account::Response Account::PhoneRegister(std::string username, std::string password, std::string mobile,
                                         std::string validCode, std::string position)
{
    return Register("user/register", "mobile", username, password, mobile, validCode, position);
}

Account::Response Account::EmailRegister(std::string username, std::string password, std::string email,
                                         std::string validCode, std::string position)
{
    return Register("user/email-register", "email", username, password, email, validCode, position);
}

// codeType is "reg" or "resetpwd". CheckValidCode sends the same two values, so keep both sides in
// step when changing one.
Account::Response Account::SendValidCode(const char* codeType, const std::string& target, const std::string& language)
{
    Request request("tool/send-valid-code");
    request.Text("target", target);
    request.Text("codetype", codeType);
    request.Text("language", language);
    return request.Send();
}

Account::Response Account::SendValidCodeReg(std::string target, std::string language)
{
    return SendValidCode("reg", target, language);
}

Account::Response Account::SendValidCodeReset(std::string target, std::string language)
{
    return SendValidCode("resetpwd", target, language);
}

Account::Response Account::CheckValidCode(const char* codeType, const std::string& target,
                                          const std::string& validCode)
{
    int32_t code = 0;
    if (!ParseValidCode(validCode, code))
        return Refuse(kWrongValidCode);  // it goes as a JSON number; nothing else can be sent
    Request request("tool/check-code");
    request.Text("target", target);
    request.Number("validcode", code);
    request.Text("codetype", codeType);
    return request.Send();
}

Account::Response Account::CheckValidCodeReg(std::string target, std::string validCode)
{
    return CheckValidCode("reg", target, validCode);
}

Account::Response Account::CheckValidCodeReset(std::string target, std::string validCode)
{
    return CheckValidCode("resetpwd", target, validCode);
}

Account::Response Account::ResetPasswordWithPhone(std::string username, std::string validCode,
                                                  std::string newPassword)
{
    Request request("user/reset-password");
    request.Text("username", username);
    request.Text("validcode", validCode);
    // The email variant has its own endpoint and does not send this field.
    request.Text("validtype", "mobile");
    request.Password("newpassword", newPassword);
    return request.Send();
}

Account::Response Account::ResetPasswordWithEmail(std::string username, std::string validCode,
                                                  std::string newPassword)
{
    Request request("user/email-reset-password");
    request.Text("username", username);
    request.Text("validcode", validCode);
    request.Password("newpassword", newPassword);
    return request.Send();
}

Account::Response Account::GetCountryCode()
{
    Request request("tool/get-country-code");
    Response response = request.Send();
    if (response.result != 0)
        return response;
    const Json::Value* data = NonEmpty(request.reply(), "data", Json::arrayValue);
    if (!data) {
        response.dataMissing = true;
        return response;
    }
    // The list is filled locally and moved into place under the lock, so countryCode() sees either
    // the old list or the complete new one. Each early return above leaves the old list in place.
    std::list<CountryCode> codes;
    for (const Json::Value& entry : *data) {
        CountryCode c;
        ReadText(entry, "code", c.code);
        ReadText(entry, "name", c.name);
        codes.push_back(std::move(c));
    }
    std::lock_guard<std::mutex> lock(g_countryMutex);
    g_countryCodes = std::move(codes);
    return response;
}

std::list<Account::CountryCode> Account::countryCode()
{
    std::lock_guard<std::mutex> lock(g_countryMutex);
    return g_countryCodes;
}

// ---------------------------------------------------------------- devices

Account::Response Account::GetDeviceList()
{
    Request request("device/list");
    request.Text("accesstoken", m_accessToken);
    request.Text("updatetimestamp", Request::Now());
    Response response = request.Send();
    if (response.result != 0)
        return response;
    // Uses Member and a type test instead of NonEmpty, because an empty array must be told apart
    // from a missing one: only the latter sets dataMissing.
    const Json::Value* data = Member(request.reply(), "data");
    if (!data || !data->isArray()) {
        response.dataMissing = true;  // not an empty account: the reply said nothing
        return response;
    }
    if (data->empty())
        return response;
    Device::List list;
    for (const Json::Value& entry : *data) {
        if (!entry.isObject())
            continue;  // a bogus entry must not become a device with id 0
        // The nickname is not read here, so an Info from this list has none unless the caller sets
        // it. Passed on to UpdateDeviceInfo like that, it makes BindOrUpdate leave the field out.
        Device::Info info;
        ReadInt(entry, "device_id", info.id);
        ReadText(entry, "device_account", info.userName);
        ReadText(entry, "device_password", info.password);
        // Passwords arrive as Base64 and are kept decoded in the list; BindDevices encodes them
        // again on the way out.
        if (!info.password.empty())
            info.password = Utility::Base64::Decoder(info.password).Result().first;
        ReadInt64(entry, "service_id", info.serviceId);
        list.push_back(std::move(info));
    }
    // Locked only for the swap, so deviceList() can be called from another thread while the
    // request and the parsing run.
    std::lock_guard<std::mutex> lock(m_deviceListMutex);
    m_deviceList = std::move(list);
    return response;
}

// Shared by binding and updating, which differ only in the endpoint. The stored device list is not
// touched; a change shows in deviceList() only after another GetDeviceList.
Account::Response Account::BindOrUpdate(const char* suffix, int deviceId, const std::string& account,
                                        const std::string& password, const std::string& nickname)
{
    Request request(suffix);
    request.Text("accesstoken", m_accessToken);
    request.Number("deviceid", deviceId);
    request.Text("deviceaccount", account);
    request.DevicePassword("devicepassword", password);
    // An empty nickname is left out of the request instead of being sent as empty text.
    if (!nickname.empty())
        request.Text("nickname", nickname);
    return request.Send();
}

Account::Response Account::BindDevice(int deviceId, std::string account, std::string password, std::string nickname)
{
    return BindOrUpdate("device/bind", deviceId, account, password, nickname);
}

Account::Response Account::BindDevice(Device::Info info)
{
    return BindOrUpdate("device/bind", info.id, info.userName, info.password, info.nickname);
}

Account::Response Account::UpdateDeviceInfo(int deviceId, std::string account, std::string password,
                                            std::string nickname)
{
    return BindOrUpdate("device/update-info", deviceId, account, password, nickname);
}

Account::Response Account::UpdateDeviceInfo(Device::Info info)
{
    return BindOrUpdate("device/update-info", info.id, info.userName, info.password, info.nickname);
}

// Sends many devices in one request. Unlike BindOrUpdate, each entry carries its id as text, so 7
// goes as "7", and its nickname even when that is empty.
Account::Response Account::BindDevices(Device::List list)
{
    Json::Value devices(Json::arrayValue);
    for (const Device::Info& info : list) {
        Json::Value entry(Json::objectValue);
        entry["deviceid"] = std::to_string(info.id);
        entry["deviceaccount"] = info.userName;
        entry["devicepassword"] = Utility::Base64::Encoder(info.password).Result();
        entry["nickname"] = info.nickname;
        devices.append(entry);
    }
    Request request("device/binds");
    request.Text("accesstoken", m_accessToken);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    request.Text("str", Json::StyledWriter().write(devices));
#pragma GCC diagnostic pop
    return request.Send();
}

// Common body of the unbind and exist calls, whose only input besides the token is the device id.
// The answer is in the returned Response; nothing is stored.
Account::Response Account::ByDeviceId(const char* suffix, int deviceId)
{
    Request request(suffix);
    request.Text("accesstoken", m_accessToken);
    request.Number("deviceid", deviceId);
    return request.Send();
}

Account::Response Account::UnbindDevice(int deviceId)
{
    return ByDeviceId("device/unbind", deviceId);
}

Account::Response Account::UnbindDevice(Device::Info info)
{
    return ByDeviceId("device/unbind", info.id);
}

Account::Response Account::FindDevice(int deviceId)
{
    return ByDeviceId("device/exist", deviceId);
}

Account::Response Account::FindDevice(Device::Info info)
{
    return ByDeviceId("device/exist", info.id);
}

// ---------------------------------------------------------------- hosts

Account::Response Account::GetCloudPlaybackHost()
{
    Request request("server/list");
    request.Text("accesstoken", m_accessToken);
    Response response = request.Send();
    if (response.result != 0)
        return response;
    const Json::Value* data = NonEmpty(request.reply(), "data", Json::objectValue);
    response.dataMissing = !data;
    std::lock_guard<std::mutex> lock(m_playbackHostMutex);
    if (data) {
        // Fills the same two slots as StoreSession, so the hosts come from whichever call
        // succeeded last. A member missing from the reply keeps its earlier value.
        ReadHost(*data, "ecs_ip", "ecs_port", m_cloudPlaybackHost[0]);
        ReadHost(*data, "ecs_ip2", "ecs_port2", m_cloudPlaybackHost[1]);
    }
    return response;
}

// With ownBucket the service names the bucket and bucketIndex is ignored; otherwise the caller
// names it.
Account::Response Account::FillDiskHost(bool ownBucket, int bucketIndex)
{
    Request request(ownBucket ? "disk/host-list" : "disk/get-host-list");
    request.Text("accesstoken", m_accessToken);
    if (!ownBucket)
        request.Text("bucketindex", std::to_string(bucketIndex));
    Response response = request.Send();
    if (response.result != 0)
        return response;
    const Json::Value* data = NonEmpty(request.reply(), "data", Json::objectValue);
    // For the own bucket, -1 marks an index not yet known and survives if the reply has no
    // "bucket_index".
    int32_t index = ownBucket ? -1 : bucketIndex;
    if (ownBucket && data)
        ReadInt(*data, "bucket_index", index);
    // Hosts without a valid index cannot be filed in the map, so they count as missing data too. A
    // negative bucketIndex from the caller also ends here, after its request was sent. Past this
    // point data is not null.
    response.dataMissing = !data || index < 0;
    if (response.dataMissing)
        return response;
    std::lock_guard<std::mutex> lock(m_diskHostMutex);
    // Creates the entry on first use and otherwise updates it in place, so hosts absent from this
    // reply keep their earlier values.
    ReadDiskHost(*data, m_diskHostMap[index]);
    // Only the own-bucket call moves this index. If it reports bucket 3, a later GetDiskHost(5)
    // adds entry 5 to the map while diskBucketIndex() stays 3.
    if (ownBucket)
        m_diskBucketIndex = index;
    return response;
}

Account::Response Account::GetDiskHost()
{
    return FillDiskHost(true, -1);
}

Account::Response Account::GetDiskHost(int bucketIndex)
{
    return FillDiskHost(false, bucketIndex);
}

// ---------------------------------------------------------------- stored results

Device::List Account::deviceList() const
{
    std::lock_guard<std::mutex> lock(m_deviceListMutex);
    return m_deviceList;
}

std::array<Account::ECSIP, 2> Account::cloudPlaybackHost() const
{
    std::lock_guard<std::mutex> lock(m_playbackHostMutex);
    return m_cloudPlaybackHost;
}

// This and diskBucketIndex() lock separately, so a GetDiskHost on another thread can fall between
// the two calls. Look the index up in the copied map with find instead of assuming that it is
// there.
std::map<int, Account::DiskHost> Account::diskHostMap() const
{
    std::lock_guard<std::mutex> lock(m_diskHostMutex);
    return m_diskHostMap;
}

// Gives -1 until a GetDiskHost() without an argument has stored a bucket.
int Account::diskBucketIndex() const
{
    std::lock_guard<std::mutex> lock(m_diskHostMutex);
    return m_diskBucketIndex;
}

}  // namespace YK::Protocol
