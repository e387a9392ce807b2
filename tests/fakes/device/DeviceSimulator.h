#pragma once
// A camera and the maker's relay side on loopback, for tests and for vyr-device-sim.
//
// One simulator plays one device (id, user name, password) in four roles, each on
// listeners the test opens (listen(), 127.0.0.x, port 0 lets the system choose):
//   Device    the camera itself: newer login 31167 -> 31168, older login 167 -> 168;
//   Relay     a relay server: relay login 31167 -> 31168 (520 bytes);
//   Dispatch  the relay list service: 100 -> 200;
//   State     the device state service: 172 -> 272.
// The Device and Relay roles also serve the live stream (LiveStreamService), the
// settings (SettingsService), the talk service (IntercomService) and the memory card
// (MemoryCardService).
// Credentials are checked as a camera does: the password cipher is undone with the
// second key from the request and the device key.
//
// Test controls (inherited from FakeServer): setBehaviour(role, Silent|Drop), raw
// replies, the record of received requests and accepted connections. Here: refuse(),
// forceLoginAnswer(), the reply profile, the relay lists and the state report.
//
// Extending: a later service (settings, memory card, ...) registers its commands with
// setHandler(role, command, requestSize, handler) and reads the device through the
// getters below; see DeviceLoginService for the pattern.
#include "FakeServer.h"

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Fakes {

class DeviceLoginService;
class IntercomService;
class LiveStreamService;
class MemoryCardService;
class RelayService;
class SettingsService;

// What a successful login reports, named after the login record fields the bytes fill.
struct DeviceProfile {
    int32_t value = 4;  // value word: bit 1 and bit 5 of value % 100 are flags; 0, 1, -1, -2 refuse on the older route
    uint8_t protocolVersion = 3;
    int32_t session = 0x5e55;
    int32_t sessionExtra = 0;
    uint8_t auxByte1 = 0;
    uint8_t installMode = 0;  // panorama mounting
    uint8_t auxByte2 = 0;
    uint8_t auxByte3 = 0;
    uint8_t auxByte4 = 0;  // pan-tilt supported
    uint8_t auxByte5 = 0;  // flip supported
    uint8_t auxByte6 = 0;
    // Capability block: byte 7 light mode (low two bits), byte 9 colour mode (signed),
    // byte 12 playback time label, byte 15 thermal alarm settings.
    std::array<uint8_t, 32> capabilities{};
    uint16_t panoX = 0;
    uint16_t panoY = 0;
    uint16_t panoR = 0;
    uint8_t auxByte8 = 0;
};

enum class LoginRoute { Newer, Older, Relay };

// A login reply's head: reply command, result word (offset 4), value word (offset 8).
struct LoginAnswer {
    int32_t command = 0;
    int32_t result = 0;
    int32_t value = 0;
};

// What the relay login says of the device besides the profile.
struct RelayReport {
    bool lan = false;           // the device is in the caller's network
    std::string text = "relay";  // reply text nobody reads
    std::string deviceIp;       // empty: the first Device listener's address
    int32_t devicePort = -1;    // negative: the first Device listener's port
};

// The state service's answer.
struct StateReport {
    int32_t state = 1;
    bool flag1 = false;
    bool flag2 = false;
    std::optional<int32_t> replyDeviceId;  // answer naming another device
};

class DeviceSimulator : public FakeServer {
public:
    // The keys the devices and the relay service share with the system by default.
    static const char* const kDefaultDeviceKey;
    static const char* const kDefaultDomainSuffix;

    DeviceSimulator(int32_t deviceId, std::string userName, std::string password);
    ~DeviceSimulator();

    // Any thread.
    int32_t deviceId() const { return m_deviceId; }
    // Any thread.
    void setCredentials(std::string userName, std::string password);
    // Any thread.
    std::string userName() const;
    // Any thread.
    std::string password() const;
    // Any thread. Device key and device domain suffix, for configurations that change them.
    void setSystemKeys(std::string deviceKey, std::string domainSuffix);
    // Any thread. The cipher of the current device key.
    std::string deviceKey() const;
    // Any thread. "<id>.<domain suffix>", how the relay service names the device.
    std::string relayAddressText() const;
    // Any thread. Whether a zero-padded cipher field with its second key decrypts to the
    // device's password (after the password pre-step a client applies).
    bool passwordMatches(const std::string& cipherField, const std::string& secondKey) const;

    // Any thread.
    void setProfile(const DeviceProfile& profile);
    // Any thread.
    DeviceProfile profile() const;
    // Any thread. Refuse every login route with 1011 or 1012 in that route's terms; 0 accepts again.
    void refuse(int32_t code);
    // Any thread. Answer the route with this head whatever the credentials; e.g.
    // {-100, 0, 0} on Newer plays a device that only knows the older login.
    void forceLoginAnswer(LoginRoute route, LoginAnswer answer);
    // Any thread.
    void clearForcedAnswers();
    // Any thread. The head the route answers with: forced, refused or checked.
    LoginAnswer loginAnswer(LoginRoute route, bool credentialsValid) const;

    // Any thread. Relay servers the dispatch service lists. Unset: every Relay listener
    // in both lists. More than 14 addresses are announced but only 14 fit the reply.
    void setRelayLists(std::vector<std::string> normal, std::vector<std::string> panorama);
    // Any thread.
    void relayLists(std::vector<std::string>& normal, std::vector<std::string>& panorama) const;
    // Any thread.
    void setRelayReport(const RelayReport& report);
    // Any thread. Device address filled in from the listeners where left empty.
    RelayReport relayReport() const;
    // Any thread.
    void setStateReport(const StateReport& report);
    // Any thread.
    StateReport stateReport() const;

    // Any thread. Another device behind this simulator's relay and state service: their
    // relay logins and state requests are answered with that device's records. The
    // neighbour must outlive this simulator's server.
    void addNeighbour(DeviceSimulator& neighbour);
    // Any thread. This device or the neighbour with the id; null when none has it.
    DeviceSimulator* deviceWithId(int32_t deviceId);
    // Any thread. Called on the server's thread with each state answer (device id, state).
    void setStateObserver(std::function<void(int32_t deviceId, int32_t state)> observer);
    // Any thread.
    void notifyStateAnswer(int32_t deviceId, int32_t state) const;

    // Any thread. The live stream (LiveStreamService.h): media, start answers, drops and
    // the control requests it received.
    LiveStreamService& liveStream() { return *m_liveStream; }
    // Any thread. The settings (SettingsService.h): stored records, scripted answers.
    SettingsService& settings() { return *m_settings; }
    // Any thread. The talk service (IntercomService.h): open answers and what was said.
    IntercomService& intercom() { return *m_intercom; }
    // Any thread. The memory card (MemoryCardService.h): recordings, search and playback.
    MemoryCardService& memoryCard() { return *m_memoryCard; }

private:
    const int32_t m_deviceId;

    mutable std::mutex m_lock;  // guards every field below
    std::string m_userName;
    std::string m_password;
    std::string m_deviceKey;
    std::string m_domainSuffix;
    DeviceProfile m_profile;
    int32_t m_refusal = 0;
    std::optional<LoginAnswer> m_forced[3];
    std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> m_relayLists;
    RelayReport m_relayReport;
    StateReport m_stateReport;
    std::vector<DeviceSimulator*> m_neighbours;
    std::function<void(int32_t, int32_t)> m_stateObserver;

    std::unique_ptr<DeviceLoginService> m_loginService;
    std::unique_ptr<RelayService> m_relayService;
    std::unique_ptr<LiveStreamService> m_liveStream;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<IntercomService> m_intercom;
    std::unique_ptr<MemoryCardService> m_memoryCard;
};

}  // namespace Fakes
