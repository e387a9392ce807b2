#pragma once
// Device login: logs into one device and keeps the outcome as its LoginInfo, which the
// settings, memory-card, intercom and preview libraries take over. A login tries the
// newer direct login, the older direct login for devices that do not know the newer
// one, and, when allowed, the login through a relay server. The same class asks the
// relay service for a device's online state. Every call blocks its caller.
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::Device {

class LoginHelper : public LoginInfo {
public:
    // What Login returns: a value below, or any other result word of a device or relay
    // reply, passed through.
    enum LoginResult : int32_t {
        LoginOk = 1001,
        CredentialsRefused = 1011,        // older and relay routes map their codes here
        CredentialsRefusedFinal = 1012,   // from the newer login: nothing else is tried
        RelayRefused = 1013,
        OldLoginRefused = 1018,
        OldLoginIncomplete = 1002,
        ConnectFailed = -1,
        SendFailed = -2,                  // on the older route also a failed connect
        ReceiveFailed = -3,
        UnexpectedReply = -4,
        OldLoginDeviceError = -5,
        NoRelayServer = -7,
        NewerLoginUnknown = -100,         // the device answered the newer login with -100
        Refused = -257,
    };

    // The relay service's word on a device's online state.
    struct DeviceStat {
        int32_t state = 0;  // 0 offline, 1 online
        bool statFlag1 = true;
        bool statFlag2 = false;
    };

    // Any thread. The record's user name and password are replaced by the arguments.
    LoginHelper(const Info& info, const std::string& userName, const std::string& password, bool useRelay);
    // Any thread.
    LoginHelper(const Info& info, bool useRelay);
    // Any thread. Names no device; the relay login is off.
    LoginHelper();
    // Any thread. Stops a running exchange and waits until Login or GetDeviceStat has returned.
    ~LoginHelper();

    LoginHelper(const LoginHelper&) = delete;
    LoginHelper& operator=(const LoginHelper&) = delete;

    // Any one thread at a time (excludes GetDeviceStat).
    LoginResult Login();
    // Any thread while no Login runs. A copy of the record; before a successful login as constructed.
    LoginInfo info() const;
    // Any thread. Ends the login or state request in progress on another thread, and every
    // later route and relay host it would try; the object stays stopped, so a later Login or
    // GetDeviceStat fails at once.
    void Stop();

    // Any one thread at a time (excludes Login). The state request through a relay server.
    DeviceStat GetDeviceStat();
    // Any thread. Use this relay server (dotted address) alone from now on.
    void SetMRServer(const std::string& server);

    // Any thread. The library's log function; an empty function turns logging off.
    static void SetLogoutFunc(std::function<void(const std::string&)> function);
    // Any thread. Copies of the process-wide relay server lists.
    static std::vector<std::string> GetCurMRNormalIPList();
    // Any thread.
    static std::vector<std::string> GetCurMRPanoIPList();
    // Any thread. Panoramic devices are reached through the panorama relay list.
    static bool IsPanoDevice(int deviceId);

private:
    int32_t LoginNew();
    int32_t LoginOld();
    int32_t LoginMR();
    bool ConnectMRServer(Utility::AsyncIO::TCP& connection, int port);
    // Makes a fresh connection the object's current one.
    std::shared_ptr<Utility::AsyncIO::TCP> NewConnection(const std::string& host, int port, int timeoutSeconds);
    // Any field of a login or relay reply that sets the two value bits.
    void TakeValueBits(int32_t value);

    mutable std::mutex m_connectionLock;  // guards m_connection (the pointer)
    std::shared_ptr<Utility::AsyncIO::TCP> m_connection;
    // Set by Stop; checked between routes and hosts, since a reconnect drops a stop that
    // reached the connection before it.
    std::atomic<bool> m_stopped{false};
    std::mutex m_loginLock;  // held by Login and GetDeviceStat for their whole run
    bool m_useRelay = false;
    mutable std::mutex m_relayLock;  // guards m_fixedRelayServer
    std::string m_fixedRelayServer;
};

}  // namespace YK::Protocol::Device
