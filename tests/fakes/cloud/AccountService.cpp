/*
 * Answers a client's account, device and host-lookup calls over HTTP from state kept in memory.
 * The server hands a request to Handle, which parses the JSON body, checks its signature, decrypts
 * the password members and records the request. A reply queued for that path goes out first;
 * otherwise a table maps the path suffix to a handler. Handlers work on the same users, codes, QR
 * keys, devices and buckets that the public setters and getters touch, all under one mutex. A test
 * usually calls ConfigureClient and seeds users or devices first, then drives the client and
 * inspects the recorded requests.
 */
#include "AccountService.h"

#include "FakeCrypto.h"
#include "utility/Config.h"

#include <json/reader.h>
#include <json/writer.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>
#include <utility>

namespace Fakes {
namespace {

// Codes of the service's account error table that the fake answers with.
constexpr int kWrongCode = 20001;
constexpr int kCodeExpired = 20002;
constexpr int kBadTarget = 21002;
constexpr int kAlreadyRegistered = 21003;
constexpr int kNoAccount = 21005;
constexpr int kWrongPassword = 21006;
constexpr int kWrongOldPassword = 21007;
constexpr int kNoDevice = 22001;
constexpr int kNotShared = 28003;
constexpr int kListEmpty = 25001;
constexpr int kOther = 29999;
constexpr int kInvalidToken = 401;
// The four QR codes go out with the kQrPending result, while the codes above go through Refused.
constexpr int kQrNewKey = 30001;
constexpr int kQrExpired = 30002;
constexpr int kQrWaiting = 30003;
constexpr int kQrScanned = 30004;

// Two digits make one byte: "1f" gives 1 * 16 + 15 = 31. A bad digit is found after earlier bytes
// were stored, so out is meaningful only when the result is true.
bool FromHex(const std::string& hex, std::string& out)
{
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            return -1;  // the client writes lower-case digits only
        };
        const int hi = nibble(hex[i]);
        const int lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// AES-128-ECB with PKCS#7 padding, the way the service reads password members.
bool DecryptPassword(const std::string& keyText, const std::string& hex, std::string& plain)
{
    std::string cipher;
    // AES-128 reads exactly 16 key bytes through the raw pointer, so a shorter key must stop here;
    // bytes after the sixteenth are ignored. Padded text fills at least one whole block, which
    // rules out an empty cipher or a partial block.
    if (keyText.size() < 16 || !FromHex(hex, cipher) || cipher.empty() || cipher.size() % 16 != 0)
        return false;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // One block to spare, because OpenSSL may write up to the input length plus a block during an
    // update.
    std::string out(cipher.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    // The final step checks the padding and writes behind the n1 bytes already produced. For one
    // 16-byte block holding a six-character password, the update holds the block back (n1 = 0) and
    // the final step yields n2 = 6.
    const bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                                       reinterpret_cast<const unsigned char*>(keyText.data()), nullptr) == 1
        && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                             reinterpret_cast<const unsigned char*>(cipher.data()),
                             static_cast<int>(cipher.size())) == 1
        && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    // Freed before the result is looked at, so that failure releases the context too.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return false;
    plain = out.substr(0, static_cast<std::size_t>(n1 + n2));
    return true;
}

// False for empty text, which lets callers treat a missing member and a non-numeric one alike. The
// lambda takes unsigned char because isdigit is undefined for negative values.
bool IsDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool LooksLikeEmail(const std::string& s)
{
    const auto at = s.find('@');
    return at != std::string::npos && at > 0 && s.find('.', at) != std::string::npos;
}

// A phone target: the country code, "+", the number; or digits alone.
bool LooksLikePhone(const std::string& s)
{
    const auto plus = s.find('+');
    if (plus == std::string::npos)
        return IsDigits(s) && s.size() >= 5;
    // The difference counts the "+" itself, so more than 5 means at least five digits after it,
    // the same minimum as for digits alone. "86+12345" gives 8 - 2 = 6 and passes; "86+1234" gives
    // 5 and fails.
    return IsDigits(s.substr(0, plus)) && IsDigits(s.substr(plus + 1)) && s.size() - plus > 5;
}

// Common head of the handlers' replies; callers add members such as data or key to the returned
// object.
Json::Value Status(int result, int errorCode)
{
    Json::Value reply(Json::objectValue);
    reply["result"] = result;
    reply["error_code"] = errorCode;
    return reply;
}

Json::Value Ok()
{
    return Status(0, 0);
}

Json::Value Refused(int errorCode)
{
    return Status(AccountService::kRefused, errorCode);
}

// A missing member and one of another type both read as empty text. Going through a const
// reference keeps JsonCpp from inserting a null member for an absent key.
std::string Text(const Json::Value& body, const char* key)
{
    const Json::Value& v = body[key];
    return v.isString() ? v.asString() : std::string();
}

// Tells an absent member from an empty one, which Text cannot do. BindOne relies on this to keep a
// stored nickname when the request sends none.
bool Has(const Json::Value& body, const char* key)
{
    return body.isMember(key);
}

std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// Sets the body alone, so a refusal has the same HTTP status and content type as a success, and
// the client has to read the outcome from the JSON.
HttpResponse JsonReply(const Json::Value& value)
{
    HttpResponse r;
    r.body = Write(value);
    return r;
}

}  // namespace

// The service's calls, one per path suffix. They run with the state lock held.
class AccountService::Handlers {
public:
    using Call = Json::Value (*)(AccountService&, const SeenRequest&);

    // Keys carry no leading slash, because Handle strips one before the lookup. The match is
    // exact, and a suffix without an entry ends in the 404 page.
    static const std::map<std::string, Call>& Table()
    {
        static const std::map<std::string, Call> table = {
            {"user/pc-login", &Login},
            {"qrcode/check", &QrCheck},
            {"user/register", &PhoneRegister},
            {"user/email-register", &EmailRegister},
            {"tool/send-valid-code", &SendCode},
            {"tool/check-code", &CheckCode},
            {"user/reset-password", &ResetWithPhone},
            {"user/email-reset-password", &ResetWithEmail},
            {"user/update-password", &UpdatePassword},
            {"tool/get-country-code", &CountryCodes},
            {"device/list", &DeviceList},
            {"device/bind", &Bind},
            {"device/binds", &BindMany},
            {"device/unbind", &Unbind},
            {"device/update-info", &UpdateInfo},
            {"device/exist", &Exist},
            {"server/list", &PlaybackHosts},
            {"disk/host-list", &UserDiskHosts},
            {"disk/get-host-list", &BucketDiskHosts},
        };
        return table;
    }

    // Members whose text is a password cipher.
    static bool IsCipherMember(const std::string& key)
    {
        // Handle decrypts the members named here into seen.passwords under the same key. A handler
        // that needs a password under a new name finds nothing there until the name is added.
        return key == "password" || key == "newpassword" || key == "oldpassword";
    }

    // The user whose token the request carries, nullptr when it opens nothing.
    static User* TokenUser(AccountService& s, const SeenRequest& r)
    {
        const std::string token = Text(r.body, "accesstoken");
        // Without this check, a request lacking a token would match a stored user whose token is
        // empty.
        if (token.empty())
            return nullptr;
        for (auto& [id, user] : s.m_users)
            if (user.token == token)
                return &user;
        return nullptr;
    }

    // Searches name, mobile and email together, so a login text must be unique across all three.
    // An empty login is turned away first, since it would match any user with an empty mobile or
    // email.
    static User* FindByLogin(AccountService& s, const std::string& login)
    {
        if (login.empty())
            return nullptr;
        for (auto& [id, user] : s.m_users)
            if (user.name == login || user.mobile == login || user.email == login)
                return &user;
        return nullptr;
    }

    // Also feeds PlaybackHosts, which removes the token and the user ID again. A member added here
    // therefore shows up in the server/list reply too, unless it is removed there.
    static Json::Value SessionData(AccountService& s, const User& user)
    {
        Json::Value data(Json::objectValue);
        data["access_token"] = user.token;
        data["user_id"] = user.id;
        data["ecs_ip"] = s.m_playback[0].ip;
        data["ecs_port"] = s.m_playback[0].port;
        data["ecs_ip2"] = s.m_playback[1].ip;
        data["ecs_port2"] = s.m_playback[1].port;
        return data;
    }

    static Json::Value Session(AccountService& s, const User& user)
    {
        Json::Value reply = Ok();
        // The user's own position wins; the service-wide one fills in when it is empty.
        reply["user_position"] = user.position.empty() ? s.m_userPosition : user.position;
        reply["data"] = SessionData(s, user);
        return reply;
    }

    // The order of the checks decides the error: an unknown name gives kNoAccount even if the
    // password is bad as well. No new token is made, so repeated logins of a user share the stored
    // one.
    static Json::Value Login(AccountService& s, const SeenRequest& r)
    {
        if (Text(r.body, "phonetoken") != "1022")
            return Refused(kOther);
        User* user = FindByLogin(s, Text(r.body, "username"));
        if (!user)
            return Refused(kNoAccount);
        const auto pw = r.passwords.find("password");
        // Handle stores empty text when a cipher does not decrypt. Refusing it here keeps such a
        // failure from matching a user whose password is empty.
        if (pw == r.passwords.end() || pw->second.empty() || pw->second != user->password)
            return Refused(kWrongPassword);
        return Session(s, *user);
    }

    // The serial comes from the counter shared with SendCode and RevokeToken, so two keys for the
    // same mac differ. With serial 5 the key is "qr5" followed by the first eight characters of
    // the mac's MD5 text.
    static std::string NewQrKey(AccountService& s, const std::string& mac)
    {
        const std::string key = "qr" + std::to_string(s.m_nextSerial++) + Md5Hex(mac).substr(0, 8);
        s.m_qrKeys[key] = Qr{QrState::Waiting, 0, mac};
        s.m_lastQrKey = key;
        return key;
    }

    // Polled by the client. A missing or unknown key is answered with a fresh one, which the
    // client must send on its next poll; after that the reply follows what SetQrState and
    // ConfirmQr stored under that key.
    static Json::Value QrCheck(AccountService& s, const SeenRequest& r)
    {
        const std::string mac = Text(r.body, "mac");
        const std::string key = Text(r.body, "key");
        auto it = s.m_qrKeys.find(key);
        if (key.empty() || it == s.m_qrKeys.end()) {
            Json::Value reply = Status(kQrPending, kQrNewKey);
            reply["key"] = NewQrKey(s, mac);
            return reply;
        }
        // Confirmation is looked at before the state, so a confirmed key logs in even when it is
        // also marked expired.
        if (it->second.confirmedUser != 0) {
            // The user has to be looked up before the erase, which invalidates the iterator that
            // holds the ID. The key is spent even if that user does not exist.
            const auto user = s.m_users.find(it->second.confirmedUser);
            s.m_qrKeys.erase(it);  // a key logs in once
            if (user == s.m_users.end())
                return Refused(kNoAccount);
            return Session(s, user->second);
        }
        switch (it->second.state) {
        case QrState::Expired:
            return Status(kQrPending, kQrExpired);
        case QrState::Scanned:
            return Status(kQrPending, kQrScanned);
        case QrState::Waiting:
            break;
        }
        return Status(kQrPending, kQrWaiting);
    }

    // Checks and uses up the code sent to target; 0 when it matches.
    static int UseCode(AccountService& s, const std::string& target, const std::string& type, const std::string& code)
    {
        // Codes are stored per target and type, so one sent for "reg" cannot reset a password. A
        // wrong or expired code stays stored; a match alone removes it.
        auto it = s.m_codes.find({target, type});
        if (it == s.m_codes.end() || code.empty() || it->second.code != code)
            return kWrongCode;
        // Tested after the comparison, so a wrong code is reported as wrong even when the stored
        // one has expired.
        if (it->second.expired)
            return kCodeExpired;
        s.m_codes.erase(it);
        return 0;
    }

    // Shared by phone and email registration; the phone flag picks both the format check and the
    // field that receives the target.
    static Json::Value Register(AccountService& s, const SeenRequest& r, const char* targetKey, bool phone)
    {
        const std::string name = Text(r.body, "username");
        const std::string target = Text(r.body, targetKey);
        if (name.empty())
            return Refused(21001);
        if (phone ? !LooksLikePhone(target) : !LooksLikeEmail(target))
            return Refused(kBadTarget);
        // FindByLogin covers all three login fields, so a new name may not equal someone's mobile
        // or email either.
        if (FindByLogin(s, name) || FindByLogin(s, target))
            return Refused(kAlreadyRegistered);
        const auto pw = r.passwords.find("password");
        if (pw == r.passwords.end() || pw->second.empty())
            return Refused(kOther);
        // Comes last because a match uses the code up. A refusal by one of the checks above leaves
        // it valid for another try.
        if (const int code = UseCode(s, target, "reg", Text(r.body, "validcode")))
            return Refused(code);
        User user;
        user.id = s.m_nextUserId++;
        user.name = name;
        user.password = pw->second;
        (phone ? user.mobile : user.email) = target;
        user.position = Text(r.body, "user_position");
        // Built the same way as in AddUser; the ID in the hashed text keeps tokens apart for equal
        // names.
        user.token = "tok" + Md5Hex(name + std::to_string(user.id));
        s.m_users[user.id] = user;
        // The reply holds no token, so the client still has to log in.
        return Ok();
    }

    static Json::Value PhoneRegister(AccountService& s, const SeenRequest& r) { return Register(s, r, "mobile", true); }
    static Json::Value EmailRegister(AccountService& s, const SeenRequest& r) { return Register(s, r, "email", false); }

    // Nothing is delivered: the code is stored, and a test reads it through SentCode. Registration
    // needs a target that is still free, a password reset one that belongs to a user.
    static Json::Value SendCode(AccountService& s, const SeenRequest& r)
    {
        const std::string target = Text(r.body, "target");
        const std::string type = Text(r.body, "codetype");
        if (type != "reg" && type != "resetpwd")
            return Refused(kOther);
        if (!LooksLikePhone(target) && !LooksLikeEmail(target))
            return Refused(kBadTarget);
        const bool registered = FindByLogin(s, target) != nullptr;
        if (type == "reg" && registered)
            return Refused(kAlreadyRegistered);
        if (type == "resetpwd" && !registered)
            return Refused(kNoAccount);
        // Six digits, sometimes with a leading zero like the real ones.
        const int serial = s.m_nextSerial++;
        // The factor spreads consecutive serials and the modulo keeps at most six digits. Serial 1
        // gives 7919, padded to "007919"; serial 127 gives 1005713, cut to 5713 and padded to
        // "005713".
        std::string code = std::to_string((serial * 7919) % 1000000);
        code.insert(0, 6 - code.size(), '0');
        // Replaces an earlier code for the same target and type, so just the latest one works, and
        // it starts unexpired.
        s.m_codes[{target, type}] = Code{code, Text(r.body, "language"), false};
        return Ok();
    }

    // Looks at the code without using it up, so that the register or reset call that follows can
    // still present it.
    static Json::Value CheckCode(AccountService& s, const SeenRequest& r)
    {
        const Json::Value& code = r.body["validcode"];
        if (!code.isInt())
            return Refused(kWrongCode);  // the check call sends the code as a number
        const auto it = s.m_codes.find({Text(r.body, "target"), Text(r.body, "codetype")});
        // A number has lost its leading zeros, so the stored text is converted as well: "007919"
        // becomes 7919 and matches 7919.
        if (it == s.m_codes.end() || std::stol(it->second.code) != code.asInt())
            return Refused(kWrongCode);
        return it->second.expired ? Refused(kCodeExpired) : Ok();
    }

    // The login text finds the user and is also the target under which the code is looked up. The
    // code must therefore have been sent to the very mobile or email given as username.
    static Json::Value Reset(AccountService& s, const SeenRequest& r)
    {
        const std::string login = Text(r.body, "username");
        User* user = FindByLogin(s, login);
        if (!user)
            return Refused(kNoAccount);
        const auto pw = r.passwords.find("newpassword");
        if (pw == r.passwords.end() || pw->second.empty())
            return Refused(kOther);
        // Checked after the new password, so a request without a usable one does not cost the user
        // the code.
        if (const int code = UseCode(s, login, "resetpwd", Text(r.body, "validcode")))
            return Refused(code);
        user->password = pw->second;
        return Ok();
    }

    static Json::Value ResetWithPhone(AccountService& s, const SeenRequest& r)
    {
        if (Text(r.body, "validtype") != "mobile")
            return Refused(kOther);
        return Reset(s, r);
    }

    static Json::Value ResetWithEmail(AccountService& s, const SeenRequest& r) { return Reset(s, r); }

    // The token alone identifies the user, and the old password takes the place of a sent code.
    // The token is left unchanged, so the session goes on working.
    static Json::Value UpdatePassword(AccountService& s, const SeenRequest& r)
    {
        User* user = TokenUser(s, r);
        if (!user)
            return Refused(kInvalidToken);
        const auto oldPw = r.passwords.find("oldpassword");
        const auto newPw = r.passwords.find("newpassword");
        if (oldPw == r.passwords.end() || oldPw->second != user->password)
            return Refused(kWrongOldPassword);
        if (newPw == r.passwords.end() || newPw->second.empty())
            return Refused(kOther);
        user->password = newPw->second;
        return Ok();
    }

    static Json::Value CountryCodes(AccountService& s, const SeenRequest&)
    {
        Json::Value reply = Ok();
        // The array is put in first and filled through the reference, so an empty list is sent as
        // [] and not as null.
        Json::Value& data = reply["data"] = Json::Value(Json::arrayValue);
        for (const auto& [code, name] : s.m_countryCodes) {
            Json::Value entry(Json::objectValue);
            entry["code"] = code;
            entry["name"] = name;
            data.append(entry);
        }
        return reply;
    }

    static Json::Value DeviceList(AccountService& s, const SeenRequest& r)
    {
        User* user = TokenUser(s, r);
        if (!user)
            return Refused(kInvalidToken);
        // Just the form of the timestamp is checked; its value does not filter the list, and the
        // user's devices are all returned.
        if (!IsDigits(Text(r.body, "updatetimestamp")))
            return Refused(kOther);
        Json::Value reply = Ok();
        Json::Value& data = reply["data"] = Json::Value(Json::arrayValue);
        for (const Device& d : s.m_devices[user->id]) {
            Json::Value entry(Json::objectValue);
            entry["device_id"] = d.id;
            entry["device_account"] = d.account;
            // Device passwords are stored decoded and travel as Base64; BindOne does the reverse.
            entry["device_password"] = Base64Encode(d.password);
            entry["service_id"] = Json::Int64(d.serviceId);
            data.append(entry);
        }
        return reply;
    }

    // Returns 0 for a device nobody has bound, so 0 cannot serve as a user ID. QrCheck treats 0 as
    // "not confirmed" in the same way.
    static int32_t OwnerOf(AccountService& s, int32_t deviceId)
    {
        for (const auto& [userId, devices] : s.m_devices)
            for (const Device& d : devices)
                if (d.id == deviceId)
                    return userId;
        return 0;
    }

    // The pointer leads into the user's vector and is valid until a device is added to or removed
    // from it.
    static Device* OwnDevice(AccountService& s, int32_t userId, int32_t deviceId)
    {
        for (Device& d : s.m_devices[userId])
            if (d.id == deviceId)
                return &d;
        return nullptr;
    }

    // Binds (or, with mustExist, updates) one device of the request's form.
    static int BindOne(AccountService& s, int32_t userId, int32_t deviceId, const Json::Value& entry, bool mustExist)
    {
        std::string password;
        // Decoded before anything is stored, so a bad password leaves the device list as it was.
        if (!Base64Decode(Text(entry, "devicepassword"), password))
            return kOther;
        const int32_t owner = OwnerOf(s, deviceId);
        // A device bound to another user is refused; one the caller already owns passes and is
        // updated below.
        if (owner != 0 && owner != userId)
            return kNotShared;
        Device* device = OwnDevice(s, userId, deviceId);
        if (!device) {
            if (mustExist)
                return kNoDevice;
            s.m_devices[userId].push_back(Device{deviceId, {}, {}, {}, 0});
            // Taken from the vector after the insertion, which may have moved its elements. New
            // and existing devices then share the assignments that follow.
            device = &s.m_devices[userId].back();
        }
        device->account = Text(entry, "deviceaccount");
        device->password = password;
        if (Has(entry, "nickname"))
            device->nickname = Text(entry, "nickname");
        return 0;
    }

    // The flag is the sole difference between the two calls: for a device nobody has bound, Bind
    // creates an entry and UpdateInfo answers kNoDevice. Binding an owned device again overwrites
    // its account and password and adds no second entry.
    static Json::Value BindOrUpdate(AccountService& s, const SeenRequest& r, bool mustExist)
    {
        User* user = TokenUser(s, r);
        if (!user)
            return Refused(kInvalidToken);
        if (!r.body["deviceid"].isInt())
            return Refused(kOther);  // a number on the wire
        const int code = BindOne(s, user->id, r.body["deviceid"].asInt(), r.body, mustExist);
        return code ? Refused(code) : Ok();
    }

    static Json::Value Bind(AccountService& s, const SeenRequest& r) { return BindOrUpdate(s, r, false); }
    static Json::Value UpdateInfo(AccountService& s, const SeenRequest& r) { return BindOrUpdate(s, r, true); }

    static Json::Value BindMany(AccountService& s, const SeenRequest& r)
    {
        User* user = TokenUser(s, r);
        if (!user)
            return Refused(kInvalidToken);
        Json::Value list;
        Json::CharReaderBuilder builder;
        std::string errors;
        // The list arrives as JSON text inside a string member, so it needs a parse of its own.
        // For the signature it counts as ordinary text.
        std::istringstream in(Text(r.body, "str"));
        if (!Json::parseFromStream(builder, in, &list, &errors) || !list.isArray())
            return Refused(kOther);
        // Entries take effect as they are reached. If the third is refused, the first two stay
        // bound.
        for (const Json::Value& entry : list) {
            if (!entry.isObject() || !Has(entry, "nickname"))
                return Refused(kOther);
            const std::string id = Text(entry, "deviceid");  // a decimal text inside the list
            // Nine digits reach at most 999999999, which fits a 32-bit int, so std::stoi cannot
            // overflow.
            if (!IsDigits(id) || id.size() > 9)
                return Refused(kOther);
            if (const int code = BindOne(s, user->id, std::stoi(id), entry, false))
                return Refused(code);
        }
        return Ok();
    }

    static Json::Value Unbind(AccountService& s, const SeenRequest& r)
    {
        User* user = TokenUser(s, r);
        if (!user)
            return Refused(kInvalidToken);
        if (!r.body["deviceid"].isInt())
            return Refused(kOther);
        auto& devices = s.m_devices[user->id];
        const int32_t id = r.body["deviceid"].asInt();
        // Searches the caller's own list, so a device bound to somebody else gives kNoDevice.
        const auto it = std::find_if(devices.begin(), devices.end(), [id](const Device& d) { return d.id == id; });
        if (it == devices.end())
            return Refused(kNoDevice);
        devices.erase(it);
        return Ok();
    }

    static Json::Value Exist(AccountService& s, const SeenRequest& r)
    {
        if (!TokenUser(s, r))
            return Refused(kInvalidToken);
        if (!r.body["deviceid"].isInt())
            return Refused(kOther);
        // Any owner counts, not just the caller; the token merely has to be valid.
        return OwnerOf(s, r.body["deviceid"].asInt()) ? Ok() : Refused(kNoDevice);
    }

    static Json::Value PlaybackHosts(AccountService& s, const SeenRequest& r)
    {
        User* user = TokenUser(s, r);
        if (!user)
            return Refused(kInvalidToken);
        Json::Value reply = Ok();
        Json::Value data = SessionData(s, *user);
        data.removeMember("access_token");
        data.removeMember("user_id");
        reply["data"] = data;
        return reply;
    }

    static Json::Value BucketData(const Bucket& b)
    {
        Json::Value data(Json::objectValue);
        data["list"] = b.list.ip + ":" + std::to_string(b.list.port);
        data["download"] = b.download.ip + ":" + std::to_string(b.download.port);
        data["video"] = b.video.ip;
        data["video_port"] = b.video.port;
        return data;
    }

    static Json::Value UserDiskHosts(AccountService& s, const SeenRequest& r)
    {
        User* user = TokenUser(s, r);
        if (!user)
            return Refused(kInvalidToken);
        const auto it = s.m_buckets.find(user->bucket);
        if (it == s.m_buckets.end())
            return Refused(23001);  // no cloud service opened
        Json::Value reply = Ok();
        reply["data"] = BucketData(it->second);
        // Tells the client which index it may later send as bucketindex to the other disk call,
        // whose reply leaves it out.
        reply["data"]["bucket_index"] = it->first;
        return reply;
    }

    static Json::Value BucketDiskHosts(AccountService& s, const SeenRequest& r)
    {
        if (!TokenUser(s, r))
            return Refused(kInvalidToken);
        const std::string index = Text(r.body, "bucketindex");  // a decimal text on the wire
        // The length limit keeps std::stoi within int range. Empty, non-numeric and overlong text
        // end up at end() and are answered like an unknown index.
        const auto it = IsDigits(index) && index.size() < 9 ? s.m_buckets.find(std::stoi(index)) : s.m_buckets.end();
        if (it == s.m_buckets.end())
            return Refused(kListEmpty);
        Json::Value reply = Ok();
        reply["data"] = BucketData(it->second);
        return reply;
    }
};

AccountService::AccountService()
    : AccountService(Settings{})
{
}

AccountService::AccountService(Settings settings, uint16_t port)
    : m_settings(std::move(settings))
{
    // Defaults are in place before the server is created, since requests may reach Handle from
    // then on.
    m_playback[0] = {"127.0.0.1", 8300};
    m_playback[1] = {"127.0.0.1", 8301};
    m_countryCodes = {{"86", "China"}, {"1", "United States"}, {"82", "Korea"}};
    // The callback holds this, so the object must stay at its address while the server exists.
    m_server = std::make_unique<HttpServer>([this](const HttpRequest& r) { return Handle(r); }, port);
}

void AccountService::SetExtraHandler(ExtraHandler extra)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_extra = std::move(extra);
}

void AccountService::AddReplyFilter(HttpServer::ReplyFilter filter)
{
    m_server->AddReplyFilter(std::move(filter));
}

std::string AccountService::AgreementParam() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_agreementParam;
}

AccountService::~AccountService()
{
    // Destroys the server first, whatever the order of the members, because its callback uses the
    // rest of this object.
    m_server.reset();
}

// The trailing slash lets a suffix such as "user/pc-login" be appended directly.
std::string AccountService::baseUrl() const
{
    return m_server->baseUrl() + "/";
}

uint16_t AccountService::port() const
{
    return m_server->port();
}

// Hands the client the same key and signing text that Handle uses. If they differed, signatures
// would not match and passwords would not decrypt to what was typed.
void AccountService::ConfigureClient() const
{
    YK::Utility::Config::Override("account.baseUrl", baseUrl());
    YK::Utility::Config::Override("account.passwordKey", m_settings.passwordKey);
    YK::Utility::Config::Override("account.signText", m_settings.signText);
}

HttpResponse AccountService::Handle(const HttpRequest& request)
{
    SeenRequest seen;
    seen.suffix = request.path.empty() || request.path[0] != '/' ? request.path : request.path.substr(1);
    const auto type = request.headers.find("content-type");
    seen.contentType = type == request.headers.end() ? std::string() : type->second;
    seen.rawBody = request.body;

    // Copied under the lock but called without it, so that the handler may use this object's
    // public methods; std::mutex is not recursive and would deadlock.
    ExtraHandler extra;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        extra = m_extra;
    }
    // An answer from the extra handler returns before the request is recorded, so Requests does
    // not show it.
    if (extra)
        if (auto answer = extra(request))
            return *answer;

    // The agreement page is a plain GET without signature, recorded with its query as the raw
    // body.
    if (request.method == "GET" && seen.suffix == "Agreement/index.php") {
        std::string param;
        const std::string key = "param=";
        const auto at = request.query.find(key);
        // In "a=1&param=xy&b=2" the key is at 4 and the next '&' at 12, so 12 - 4 - 6 = 2
        // characters are taken: "xy". With no later '&' the count becomes huge and substr stops at
        // the end of the query.
        if (at != std::string::npos)
            param = request.query.substr(at + key.size(), request.query.find('&', at) - at - key.size());
        seen.rawBody = request.query;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_agreementParam = param;
        m_seen.push_back(seen);
        HttpResponse page;
        page.contentType = "text/html; charset=utf-8";
        page.body = "<html><body><h1>Agreement</h1></body></html>";
        return page;
    }

    // Turned away before recording, so other methods leave no trace in Requests or the failure
    // count.
    if (request.method != "POST") {
        HttpResponse r = HtmlErrorPage(405);
        return r;
    }

    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(request.body);
    Json::Value body;
    // A body that does not parse as an object is not stored in seen.body, yet the request is still
    // recorded with its raw text.
    if (Json::parseFromStream(builder, in, &body, &errors) && body.isObject())
        seen.body = body;

    // Signature: every member but "sign" in byte order of the keys, key=value joined by '&',
    // then the signing text; numbers count as their decimal text.
    bool wellFormed = seen.body.isObject();
    // A body with b = 2 and a = "x" gives "a=x&b=2" plus the signing text. A member that is
    // neither text nor an int makes the signature fail whatever the hash says.
    std::string text;
    for (const std::string& key : seen.body.getMemberNames()) {  // sorted by std::map order
        if (key == "sign")
            continue;
        const Json::Value& v = std::as_const(seen.body)[key];
        std::string value;
        if (v.isString())
            value = v.asString();
        else if (v.isInt())
            value = std::to_string(v.asInt());
        else
            wellFormed = false;
        text += (text.empty() ? "" : "&") + key + "=" + value;
    }
    text += m_settings.signText;
    seen.signedText = text;
    // The const access keeps a missing "sign" from being added to the body that is recorded below.
    const Json::Value& sign = std::as_const(seen.body)["sign"];
    seen.signatureOk = wellFormed && sign.isString() && sign.asString() == Md5Hex(text)
        && IsDigits(Text(seen.body, "timestamp"));

    for (const std::string& key : seen.body.getMemberNames()) {
        if (!Handlers::IsCipherMember(key))
            continue;
        std::string plain;
        // A failed decryption still leaves an entry, with empty text. Handlers can thus tell a
        // member that was sent from one that was absent.
        if (!DecryptPassword(m_settings.passwordKey, Text(seen.body, key.c_str()), plain))
            plain.clear();
        seen.passwords[key] = plain;
    }

    // Parsing and decryption above work without the lock. From here it is held until return,
    // handler call included, so a handler must not call a public method that locks the mutex
    // again.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(seen);
    // Counted before the queue is consulted, so a badly signed request shows up even when a queued
    // reply answers it.
    if (!seen.signatureOk)
        ++m_signatureFailures;

    // Queued replies win over the path, body and signature checks and go out one per request,
    // oldest first. A drained queue stays in the map, hence the test for emptiness.
    if (auto q = m_queued.find(seen.suffix); q != m_queued.end() && !q->second.empty()) {
        HttpResponse r = q->second.front();
        q->second.pop_front();
        return r;
    }
    const auto& table = Handlers::Table();
    const auto call = table.find(seen.suffix);
    if (call == table.end())
        return HtmlErrorPage(404);
    // Searching within the header accepts additions such as "application/json; charset=utf-8".
    if (!seen.body.isObject() || seen.contentType.find("application/json") == std::string::npos)
        return JsonReply(Refused(kOther));
    if (!seen.signatureOk)
        return JsonReply(Refused(kOther));
    return JsonReply(call->second(*this, seen));
}

// Returns a copy: changing it has no effect until it is passed to UpdateUser. The assigned ID is
// what AddDevice and ConfirmQr expect.
AccountService::User AccountService::AddUser(const std::string& name, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    User user;
    user.id = m_nextUserId++;
    user.name = name;
    user.password = password;
    user.token = "tok" + Md5Hex(name + std::to_string(user.id));
    m_users[user.id] = user;
    return user;
}

// Replaces the whole record under that ID, so begin with a copy from AddUser, FindUser or UserById
// to keep the token and password.
void AccountService::UpdateUser(const User& user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users[user.id] = user;
}

AccountService::User AccountService::FindUser(const std::string& nameMobileOrEmail) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [id, user] : m_users)
        if (user.name == nameMobileOrEmail || user.mobile == nameMobileOrEmail || user.email == nameMobileOrEmail)
            return user;
    return {};
}

AccountService::User AccountService::UserById(int32_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_users.find(id);
    return it == m_users.end() ? User{} : it->second;
}

// The token is replaced, not cleared, so calls with the old one get kInvalidToken. The next login
// hands out the replacement, for instance "revoked5", and the client works again.
void AccountService::RevokeToken(const std::string& token)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [id, user] : m_users)
        if (user.token == token)
            user.token = "revoked" + std::to_string(m_nextSerial++);
}

// Empty when no code was sent for this target and type, and also once a registration or reset has
// used it up.
std::string AccountService::SentCode(const std::string& target, const std::string& codeType) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_codes.find({target, codeType});
    return it == m_codes.end() ? std::string() : it->second.code;
}

std::string AccountService::SentCodeLanguage(const std::string& target, const std::string& codeType) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_codes.find({target, codeType});
    return it == m_codes.end() ? std::string() : it->second.language;
}

// Marks the codes stored at this moment; one sent afterwards starts unexpired.
void AccountService::ExpireCodes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [target, code] : m_codes)
        code.expired = true;
}

// Still returns the latest key after a login has used it up.
std::string AccountService::LastQrKey() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastQrKey;
}

// Leaves a confirmation untouched, and an unknown key gets an entry of its own, which QrCheck then
// accepts.
void AccountService::SetQrState(const std::string& key, QrState state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_qrKeys[key].state = state;
}

// Takes effect at the client's next poll with this key, when QrCheck returns the session and drops
// the key.
void AccountService::ConfirmQr(const std::string& key, int32_t userId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_qrKeys[key].confirmedUser = userId;
}

// Goes straight into the list, without the ownership and duplicate checks that BindOne makes.
void AccountService::AddDevice(int32_t userId, const Device& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices[userId].push_back(device);
}

std::vector<AccountService::Device> AccountService::Devices(int32_t userId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_devices.find(userId);
    return it == m_devices.end() ? std::vector<Device>{} : it->second;
}

// Reaches the client with its next login or server/list call; replies already sent keep the old
// hosts.
void AccountService::SetPlaybackHosts(const Host& first, const Host& second)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_playback[0] = first;
    m_playback[1] = second;
}

// A user gets this bucket from disk/host-list when the user's bucket field equals the index.
// Without a matching entry the call answers that no service is opened.
void AccountService::SetBucket(int32_t index, const Bucket& bucket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_buckets[index] = bucket;
}

void AccountService::SetCountryCodes(const std::vector<std::pair<std::string, std::string>>& codeAndName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_countryCodes = codeAndName;
}

void AccountService::SetUserPosition(const std::string& position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userPosition = position;
}

// The suffix must be written as Handle sees it, without the leading slash, or the reply is not
// found.
void AccountService::QueueReply(const std::string& suffix, const HttpResponse& response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued[suffix].push_back(response);
}

void AccountService::QueueReply(const std::string& suffix, const std::string& jsonBody)
{
    HttpResponse r;
    r.body = jsonBody;
    // The other overload takes the lock, so it must not be held here.
    QueueReply(suffix, r);
}

// A body that is not JSON, so the client's handling of such errors can be exercised. The status
// goes into the title; the heading is the same for each status.
HttpResponse AccountService::HtmlErrorPage(int status)
{
    HttpResponse r;
    r.status = status;
    r.contentType = "text/html";
    r.body = "<html><head><title>" + std::to_string(status)
        + " Error</title></head><body><h1>Bad Gateway</h1><hr><center>server</center></body></html>\n";
    return r;
}

// Breaks off inside the first device after fields that report success, so a client that trusts
// them without a complete parse is caught out. Meant to be passed to QueueReply.
HttpResponse AccountService::MalformedJson()
{
    HttpResponse r;
    r.body = R"({"result": 0, "error_code": 0, "data": [{"device_id": 7,)";
    return r;
}

// Returns a copy, which the caller can walk through while further requests arrive.
std::vector<AccountService::SeenRequest> AccountService::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

// Searches from the newest request back; a default SeenRequest means none had this suffix.
AccountService::SeenRequest AccountService::LastRequest(const std::string& suffix) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_seen.rbegin(); it != m_seen.rend(); ++it)
        if (it->suffix == suffix)
            return *it;
    return {};
}

// Includes requests whose body was not a JSON object, since those cannot carry a valid signature.
int AccountService::SignatureFailures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signatureFailures;
}

// Resets the record and the count together so that they keep describing the same requests. Users,
// codes and queued replies stay.
void AccountService::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.clear();
    m_signatureFailures = 0;
}

}  // namespace Fakes
