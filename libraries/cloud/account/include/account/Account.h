#pragma once
// Client of the cloud account web API: log-in by password or QR code, registration,
// verification codes, password reset and change, country codes, the account's devices
// and the hosts of the cloud playback and cloud-disk services.
//
// Every call is one blocking, signed JSON POST on the caller's thread (up to three
// attempts of at most 5 s each); no thread, no connection is kept. The base URL, the
// password key text and the signing text come from the configuration source
// ("account.baseUrl", "account.passwordKey", "account.signText").
#include "deviceinfo/DeviceInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace YK::Protocol {

class Account {
public:
    // The outcome of one call.
    struct Response {
        // 0 success; the service's own code otherwise (10022: QR log-in pending);
        // 10099 when the reply has no usable "result"; -1 when no reply came.
        int32_t result = kNoResult;
        // The service's "error_code" (401: the access token is no longer valid);
        // 29999 when the reply has none; -1 when no reply came.
        int32_t errorCode = kNoErrorCode;
        // result is 0 but the reply lacked the "data" the call stores (for GetDeviceList:
        // no device array), so the stored state kept its previous values. An empty device
        // array is a real, empty list and does not set this.
        bool dataMissing = false;
    };

    // One host of a cloud service.
    struct ECSIP {
        std::string ip;
        int32_t port = 0;
    };

    // The cloud-disk hosts of one storage bucket.
    struct DiskHost {
        ECSIP list;      // list queries
        ECSIP video;     // playback
        ECSIP download;  // file downloads and thumbnails
    };

    struct CountryCode {
        std::string code;  // digits without "+"
        std::string name;
    };

    using LogFunc = std::function<void(const std::string&)>;

    static constexpr int32_t kNoReply = -1;
    static constexpr int32_t kNoResult = 10099;
    static constexpr int32_t kNoErrorCode = 29999;
    static constexpr int32_t kQrPending = 10022;
    static constexpr int32_t kInvalidToken = 401;
    // A verification code that cannot go as a JSON number is refused without a request:
    // result kRefused with the error code the service gives a wrong code.
    static constexpr int32_t kRefused = 1;
    static constexpr int32_t kWrongValidCode = 20001;
    static constexpr const char* kQrPrefix = "VYRLOGIN:";

    // Any thread. An empty object, filled by Login or QRLogin.
    Account();
    // Any thread. A session object for a signed-in user.
    Account(int userId, const std::string& accessToken);

    // Any thread. Installs the log hook (an empty function turns logging off). Passwords,
    // tokens, verification codes, QR keys and signatures are blanked in every line.
    static void SetLogoutFunc(LogFunc func);

    // Owner's thread: the calls of a session object, each blocking for its request.
    Response Login(std::string user, std::string password, bool encrypt);
    // qrText: "VYRLOGIN:" and the key, or empty for a first key; a new key replaces it.
    Response QRLogin(std::string mac, std::string& qrText);
    Response UpdatePassword(std::string oldPassword, std::string newPassword);

    // Any thread: the calls that need no session, each blocking for its request.
    static Response PhoneRegister(std::string username, std::string password, std::string mobile,
                                  std::string validCode, std::string position);
    static Response EmailRegister(std::string username, std::string password, std::string email,
                                  std::string validCode, std::string position);
    static Response SendValidCodeReg(std::string target, std::string language);
    static Response SendValidCodeReset(std::string target, std::string language);
    static Response CheckValidCodeReg(std::string target, std::string validCode);
    static Response CheckValidCodeReset(std::string target, std::string validCode);
    static Response ResetPasswordWithPhone(std::string username, std::string validCode, std::string newPassword);
    static Response ResetPasswordWithEmail(std::string username, std::string validCode, std::string newPassword);
    // Any thread. Refills the library-wide country list on a non-empty reply.
    static Response GetCountryCode();
    // Any thread. A copy of the country list.
    static std::list<CountryCode> countryCode();

    // Owner's thread: the account's devices and the service hosts. The calls store what
    // they read under the lock of the accessor below that returns it.
    // On result 0 a non-empty device array replaces the list; without an array the reply
    // sets dataMissing and the list stays as it was.
    Response GetDeviceList();
    Response BindDevice(int deviceId, std::string account, std::string password, std::string nickname);
    Response BindDevice(Device::Info info);
    Response BindDevices(Device::List list);
    Response UnbindDevice(int deviceId);
    Response UnbindDevice(Device::Info info);
    Response UpdateDeviceInfo(int deviceId, std::string account, std::string password, std::string nickname);
    Response UpdateDeviceInfo(Device::Info info);
    Response FindDevice(int deviceId);
    Response FindDevice(Device::Info info);
    Response GetCloudPlaybackHost();
    Response GetDiskHost();
    Response GetDiskHost(int bucketIndex);

    // Owner's thread, or any thread once the log-in has returned: the session.
    std::string accessToken() const { return m_accessToken; }
    std::string userName() const { return m_userName; }
    int userID() const { return m_userId; }
    std::string passwordEnc() const { return m_passwordEnc; }
    std::string userPosition() const { return m_userPosition; }
    bool IsLogined() const { return !m_accessToken.empty(); }

    // Any thread: copies of the stored results, each made under its lock.
    Device::List deviceList() const;
    std::array<ECSIP, 2> cloudPlaybackHost() const;
    std::map<int, DiskHost> diskHostMap() const;
    int diskBucketIndex() const;

private:
    class Request;  // one signed call and its parsed reply

    void StoreSession(const Request& request, bool nameFromId, const std::string& user);
    static Response Register(const char* suffix, const char* targetKey, const std::string& username,
                             const std::string& password, const std::string& target, const std::string& validCode,
                             const std::string& position);
    static Response SendValidCode(const char* codeType, const std::string& target, const std::string& language);
    static Response CheckValidCode(const char* codeType, const std::string& target, const std::string& validCode);
    Response BindOrUpdate(const char* suffix, int deviceId, const std::string& account, const std::string& password,
                          const std::string& nickname);
    Response ByDeviceId(const char* suffix, int deviceId);
    Response FillDiskHost(bool ownBucket, int bucketIndex);

    std::string m_accessToken;
    std::string m_userName;
    int32_t m_userId = 0;
    std::string m_passwordEnc;

    mutable std::mutex m_diskHostMutex;  // guards m_diskHostMap, m_diskBucketIndex
    std::map<int, DiskHost> m_diskHostMap;
    int32_t m_diskBucketIndex = -1;

    mutable std::mutex m_playbackHostMutex;  // guards m_cloudPlaybackHost
    std::array<ECSIP, 2> m_cloudPlaybackHost;

    std::string m_userPosition;

    mutable std::mutex m_deviceListMutex;  // guards m_deviceList
    Device::List m_deviceList;
};

}  // namespace YK::Protocol
