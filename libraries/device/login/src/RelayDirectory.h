#pragma once
// The process-wide relay server lists: fetched from the relay list (dispatch) service,
// one list for ordinary and one for panoramic devices, reused for 10 seconds.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::Device {

class RelayDirectory {
public:
    // Any thread.
    static RelayDirectory& Instance();

    // Any thread. The list for the device's kind is empty, undated or older than 10 s.
    bool Expired(int deviceId) const;
    // Connection's owner thread. Empties both lists, connects the connection to the
    // dispatch service and fills them from its answer; false when that fails. Holds the
    // list lock throughout, so fetches of several threads run one after another.
    bool Fetch(Utility::AsyncIO::TCP& connection, int deviceId, const std::string& userName);
    // Any thread. A copy of the list for the device's kind.
    std::vector<std::string> ListFor(int deviceId) const;
    // Any thread.
    std::vector<std::string> NormalList() const;
    // Any thread.
    std::vector<std::string> PanoList() const;

    // Any thread. Seam: seconds since 1970; empty restores the system clock.
    void SetClock(std::function<int64_t()> now);
    // Any thread.
    void Forget();

    // Any thread.
    static bool IsPanoDevice(int deviceId);
    // Any thread. Every address of a TCP lookup (only configured families), as text.
    // Throws std::system_error when the lookup fails or the loopback guard refuses the name.
    static std::vector<std::string> ResolveHost(const std::string& host);

private:
    RelayDirectory() = default;
    // Holding m_lock.
    int64_t Now() const;
    bool ConnectDispatch(Utility::AsyncIO::TCP& connection, int deviceId);
    bool Request(Utility::AsyncIO::TCP& connection, int deviceId, const std::string& userName);

    mutable std::mutex m_lock;  // guards every field below
    std::vector<std::string> m_normal;
    std::vector<std::string> m_pano;
    int64_t m_fetchTime = 0;
    std::function<int64_t()> m_clock;
};

}  // namespace YK::Protocol::Device
