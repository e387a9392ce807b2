/*
 * Holds the state of one simulated device and decides how logins are answered. Tests change
 * credentials, profile, refusals and reports through the setters while the services read them from
 * handlers, so access goes through m_lock and getters return copies. The lock is not recursive:
 * methods that need another locking getter, the listeners or a callback do so without holding it.
 * The constructor hands this object to its services, and the destructor stops the server before
 * they go.
 */
#include "DeviceSimulator.h"

#include "DeviceCipher.h"
#include "DeviceLoginService.h"
#include "IntercomService.h"
#include "LiveStreamService.h"
#include "MemoryCardService.h"
#include "RelayService.h"
#include "SettingsService.h"

namespace Fakes {

// DeviceCipher needs at least 16 characters here and uses the first 16; a shorter key set through
// setSystemKeys makes passwordMatches throw.
const char* const DeviceSimulator::kDefaultDeviceKey = "k7Q!v2Rm#9Lx@4Tp";
const char* const DeviceSimulator::kDefaultDomainSuffix = "dev.quintavo.net";

DeviceSimulator::DeviceSimulator(int32_t deviceId, std::string userName, std::string password)
    : m_deviceId(deviceId),
      m_userName(std::move(userName)),
      m_password(std::move(password)),
      m_deviceKey(kDefaultDeviceKey),
      m_domainSuffix(kDefaultDomainSuffix)
{
    // The services receive a reference to this object and may register handlers at once, so they
    // are made after the fields are initialised.
    m_loginService = std::make_unique<DeviceLoginService>(*this);
    m_relayService = std::make_unique<RelayService>(*this);
    m_liveStream = std::make_unique<LiveStreamService>(*this);
    m_settings = std::make_unique<SettingsService>(*this);
    m_intercom = std::make_unique<IntercomService>(*this);
    m_memoryCard = std::make_unique<MemoryCardService>(*this);
}

DeviceSimulator::~DeviceSimulator()
{
    // Handlers use the services and fields below; no handler may run past this point.
    stop();
}

void DeviceSimulator::setCredentials(std::string userName, std::string password)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_userName = std::move(userName);
    m_password = std::move(password);
}

std::string DeviceSimulator::userName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_userName;
}

std::string DeviceSimulator::password() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_password;
}

void DeviceSimulator::setSystemKeys(std::string deviceKey, std::string domainSuffix)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_deviceKey = std::move(deviceKey);
    m_domainSuffix = std::move(domainSuffix);
}

std::string DeviceSimulator::deviceKey() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_deviceKey;
}

std::string DeviceSimulator::relayAddressText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Device 123 is named "123." followed by the domain suffix.
    return std::to_string(m_deviceId) + "." + m_domainSuffix;
}

bool DeviceSimulator::passwordMatches(const std::string& cipherField, const std::string& secondKey) const
{
    // deviceKey() and password() lock for themselves, so m_lock must not be held here. A field
    // that does not decrypt counts as no match. A password of 40 characters is compared in its
    // 24-character stored form, one of 28 or fewer as it is.
    const auto plain = DeviceCipher(deviceKey()).decryptField(cipherField, secondKey);
    return plain && DeviceCipher::WithoutPadding(*plain) == DeviceCipher::StoredPassword(password());
}

void DeviceSimulator::setProfile(const DeviceProfile& profile)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_profile = profile;
}

DeviceProfile DeviceSimulator::profile() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_profile;
}

void DeviceSimulator::refuse(int32_t code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_refusal = code;
}

void DeviceSimulator::forceLoginAnswer(LoginRoute route, LoginAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The enum value is the index: Newer 0, Older 1, Relay 2. A further route needs a larger
    // m_forced.
    m_forced[static_cast<int>(route)] = answer;
}

void DeviceSimulator::clearForcedAnswers()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& forced : m_forced)
        forced.reset();
}

LoginAnswer DeviceSimulator::loginAnswer(LoginRoute route, bool credentialsValid) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A forced answer wins over everything, then a refusal set by the test, and the credentials
    // count last. With refuse(1012) even a correct password gets 1012.
    if (const auto& forced = m_forced[static_cast<int>(route)])
        return *forced;
    const int32_t command = route == LoginRoute::Older ? DeviceLoginService::kOlderLoginReply
                                                       : DeviceLoginService::kNewerLoginReply;
    // Wrong credentials are refused as 1011. The newer login says so in its result
    // word; the older one only in its value (0: 1011, 1: 1012); the relay in both.
    const int32_t refusal = m_refusal != 0 ? m_refusal : (credentialsValid ? 0 : 1011);
    // 1001 is the result for success on all routes, and the one for which the newer login adds the
    // profile.
    if (refusal == 0)
        return {command, 1001, m_profile.value};
    switch (route) {
    case LoginRoute::Newer:
        return {command, refusal, 0};
    case LoginRoute::Older:
        return {command, refusal, refusal - 1011};
    case LoginRoute::Relay:
        return {command, refusal, refusal - 1011};
    }
    // Reached only by a value outside the enum; the head is then all zeros.
    return {};
}

void DeviceSimulator::setRelayLists(std::vector<std::string> normal, std::vector<std::string> panorama)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Two empty lists still count as set, so they are reported as empty and not replaced by the
    // listeners.
    m_relayLists.emplace(std::move(normal), std::move(panorama));
}

void DeviceSimulator::relayLists(std::vector<std::string>& normal, std::vector<std::string>& panorama) const
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_relayLists) {
            normal = m_relayLists->first;
            panorama = m_relayLists->second;
            return;
        }
    }
    // The caller's vectors may hold old entries. The default carries addresses without ports, and
    // both lists come out equal.
    normal.clear();
    for (const auto& endpoint : endpoints(Role::Relay))
        normal.push_back(endpoint.address);
    panorama = normal;
}

void DeviceSimulator::setRelayReport(const RelayReport& report)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_relayReport = report;
}

RelayReport DeviceSimulator::relayReport() const
{
    RelayReport report;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        report = m_relayReport;
    }
    // The listeners are asked after m_lock is released, and the gaps are filled in the copy, so
    // the stored report keeps its placeholders and follows listeners opened later.
    const auto devices = endpoints(Role::Device);
    if (report.deviceIp.empty() && !devices.empty())
        report.deviceIp = devices.front().address;
    // A port of 0 set by the test is kept, as only negative values are filled in. Without a Device
    // listener the port becomes 0 and an empty address stays empty.
    if (report.devicePort < 0)
        report.devicePort = devices.empty() ? 0 : devices.front().port;
    return report;
}

void DeviceSimulator::setStateReport(const StateReport& report)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stateReport = report;
}

StateReport DeviceSimulator::stateReport() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stateReport;
}

void DeviceSimulator::addNeighbour(DeviceSimulator& neighbour)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The pointer is not owned, and the link goes one way: the neighbour does not learn of this
    // device.
    m_neighbours.push_back(&neighbour);
}

DeviceSimulator* DeviceSimulator::deviceWithId(int32_t deviceId)
{
    if (deviceId == m_deviceId)
        return this;
    std::lock_guard<std::mutex> guard(m_lock);
    // Only direct neighbours are searched, and the first one added wins if ids repeat. deviceId()
    // takes no lock, so no second simulator's lock is held under this one.
    for (DeviceSimulator* neighbour : m_neighbours)
        if (neighbour->deviceId() == deviceId)
            return neighbour;
    return nullptr;
}

void DeviceSimulator::setStateObserver(std::function<void(int32_t deviceId, int32_t state)> observer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stateObserver = std::move(observer);
}

void DeviceSimulator::notifyStateAnswer(int32_t deviceId, int32_t state) const
{
    std::function<void(int32_t, int32_t)> observer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The observer is copied and called unlocked so that it may use this simulator's getters
        // or replace itself without deadlock. A call already under way can still run the old
        // observer after setStateObserver returns, so what it captured must live that long.
        observer = m_stateObserver;
    }
    if (observer)
        observer(deviceId, state);
}

}  // namespace Fakes
