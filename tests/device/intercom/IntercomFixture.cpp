/*
 * Gives the intercom tests a simulator with a device and a relay endpoint, matching login records,
 * and waits that poll what the simulator has seen. SetUp starts the listeners first, because the
 * login records take their addresses and ports from them. The log recorder is fed through the
 * library's single log function and shares its lines with waiting tests under one lock. The wait
 * helpers report a timeout as a test failure but still return, so callers check sizes before they
 * index.
 */
#include "IntercomFixture.h"

#include "intercom/IntercomSeams.h"
#include "utility/Config.h"

using namespace YK::Protocol::Device;

IntercomLogRecorder::IntercomLogRecorder()
{
    // The function holds this, so it must not stay installed longer than the recorder lives.
    IntercomHelper::SetLogoutFunc([this](int level, const std::string& text) {
        {
            // The inner scope frees the lock before the notify, so a woken waiter can take it at
            // once.
            std::lock_guard<std::mutex> lock(m_lock);
            m_lines.push_back({level, text, std::chrono::steady_clock::now()});
        }
        m_added.notify_all();
    });
}

IntercomLogRecorder::~IntercomLogRecorder()
{
    // Done before the members are destroyed, since the installed function writes to them.
    IntercomHelper::SetLogoutFunc({});
}

std::vector<IntercomLogRecorder::Line> IntercomLogRecorder::Lines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

std::vector<IntercomLogRecorder::Line> IntercomLogRecorder::Containing(const std::string& text) const
{
    std::vector<Line> found;
    // Lines() returns a copy, so the search runs without holding the lock.
    for (const Line& line : Lines()) {
        if (line.text.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

bool IntercomLogRecorder::WaitFor(const std::string& text, std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_added.wait_for(lock, timeout, [&] {
        // Counts from the recorder's start, so lines logged before the call count too.
        std::size_t seen = 0;
        for (const Line& line : m_lines)
            seen += line.text.find(text) != std::string::npos ? 1 : 0;
        return seen >= count;
    });
}

void IntercomFixture::SetUp()
{
    // Also cleared here, so that settings left from before cannot reach this test.
    YK::Utility::Config::ClearOverrides();
    sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, "admin", kPassword);
    Fakes::DeviceProfile profile;
    profile.session = kSession;
    profile.sessionExtra = kSessionExtra;
    sim->setProfile(profile);
    device = sim->listen(Fakes::Role::Device, "127.0.0.1");
    relay = sim->listen(Fakes::Role::Relay, "127.0.0.2");
}

void IntercomFixture::TearDown()
{
    // Helpers are locals of the test body, so they are already destroyed when the simulator goes.
    sim.reset();
    // Some tests set their own pass interval; this keeps it from reaching the next test.
    IntercomSeams::SetPassInterval(std::chrono::milliseconds(0));
    YK::Utility::Config::ClearOverrides();
}

LoginInfo IntercomFixture::DirectLogin() const
{
    LoginInfo login;
    login.id = kDeviceId;
    login.ip = device.address;
    login.port = device.port;
    login.userName = "admin";
    login.password = kPassword;
    login.lan = true;
    login.session = kSession;
    login.sessionExtra = kSessionExtra;
    return login;
}

LoginInfo IntercomFixture::RelayLogin() const
{
    // Keeps the device's own address and port, because the relay open request names the device
    // port.
    LoginInfo login = DirectLogin();
    login.lan = false;
    login.relay = true;
    login.relayHost = relay.address;
    login.relayPort = relay.port;
    return login;
}

std::vector<Fakes::IntercomService::Talk> IntercomFixture::WaitForTalks(int n)
{
    EXPECT_TRUE(Talks().waitUntil([&] { return Talks().talkCount() >= n; }, kWait)) << "waiting for " << n << " talks";
    return Talks().talks();
}

Fakes::IntercomService::Talk IntercomFixture::WaitForBatches(std::size_t batches, std::size_t talk)
{
    auto complete = [&] {
        const auto talks = Talks().talks();
        // A talk that has not been opened yet counts as zero batches, so the wait simply goes on.
        if (talks.size() <= talk)
            return std::size_t{0};
        std::size_t done = 0;
        for (const auto& batch : talks[talk].batches)
            done += batch.complete() ? 1 : 0;
        return done;
    };
    EXPECT_TRUE(Talks().waitUntil([&] { return complete() >= batches; }, kWait)) << "waiting for " << batches
                                                                                 << " batches";
    // A fresh snapshot, which may hold more than was waited for; an empty talk stands in when the
    // index is missing.
    const auto talks = Talks().talks();
    return talks.size() > talk ? talks[talk] : Fakes::IntercomService::Talk{};
}

std::vector<char> Pattern(std::size_t n, int seed)
{
    std::vector<char> bytes(n);
    // Each seed shifts the start by 7 and values wrap after 255: seed 3 begins at 21. Different
    // seeds let a test tell blocks apart.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i + static_cast<std::size_t>(seed) * 7) & 0xFF);
    return bytes;
}

std::vector<char> AsChars(const std::vector<uint8_t>& bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}
