#pragma once
// The process-wide relay server lists: fetched from the relay list (dispatch) service,
// one list for ordinary and one for panoramic devices, reused for 10 seconds.
#include <atomic>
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
    // dispatch service and fills them from its answer; false when that fails. The lock is
    // not held while the look-up or the exchange waits. Once stopped is set no further
    // dispatch address is tried.
    bool Fetch(Utility::AsyncIO::TCP& connection, int deviceId, const std::string& userName,
               const std::atomic<bool>& stopped);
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
    // Any thread. Every address of a TCP look-up (only configured families), as text, within
    // 5 s. Throws std::system_error when the look-up fails or times out or the loopback guard
    // refuses the name.
    static std::vector<std::string> ResolveHost(const std::string& host);

    using HostLookup = std::function<std::vector<std::string>(const std::string& host)>;
    // Any thread. Seam: replaces the system's look-up; empty restores it.
    void SetHostLookup(HostLookup lookup);

private:
    RelayDirectory() = default;
    // Holding m_lock.
    int64_t Now() const;
    // Connection's owner thread, without m_lock.
    static bool ConnectDispatch(Utility::AsyncIO::TCP& connection, int deviceId, const std::atomic<bool>& stopped);
    static bool Request(Utility::AsyncIO::TCP& connection, int deviceId, const std::string& userName,
                        std::vector<std::string>& normal, std::vector<std::string>& pano);
    static std::vector<std::string> SystemLookup(const std::string& host);

    mutable std::mutex m_lock;  // guards every field below
    std::vector<std::string> m_normal;
    std::vector<std::string> m_pano;
    int64_t m_fetchTime = 0;
    std::function<int64_t()> m_clock;
    HostLookup m_lookup;
};

}  // namespace YK::Protocol::Device
