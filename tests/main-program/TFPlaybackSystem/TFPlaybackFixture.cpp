#include "TFPlaybackFixture.h"

#include "CardDay.h"
#include "utility/Config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <ctime>

using namespace YK::Protocol::Device;

FakePlayers::FakePlayers() : m_calls(std::make_shared<Calls>()) {}

// Every session made here holds the same record, so counts add up across sessions, and the record
// outlives whichever of FakePlayers and the sessions goes first.
TFPlayerFactory FakePlayers::Factory()
{
    class Player final : public TFPlayer {
    public:
        explicit Player(std::shared_ptr<Calls> calls) : m_calls(std::move(calls)) {}
        int Play() override
        {
            ++m_calls->plays;
            std::lock_guard<std::mutex> lock(m_calls->lock);
            int result = 0;
            // Results are used up from the front: {1} makes the next Play return 1 and the one
            // after it 0.
            if (!m_calls->playResults.empty()) {
                result = m_calls->playResults.front();
                m_calls->playResults.erase(m_calls->playResults.begin());
            }
            // Only the result 0 leaves the session running.
            m_calls->running = result == 0;
            return result;
        }
        void Jump(int position, int) override
        {
            std::lock_guard<std::mutex> lock(m_calls->lock);
            m_calls->jumps.push_back(position);
        }
        void Stop() override
        {
            ++m_calls->stops;
            m_calls->running = false;
        }
        bool Running() const override { return m_calls->running; }

    private:
        std::shared_ptr<Calls> m_calls;
    };
    return [calls = m_calls](const TFCard::VideoInfo&, TFCard::VideoPlayHelper::Callback callback) {
        ++calls->made;
        {
            std::lock_guard<std::mutex> lock(calls->lock);
            // Replaces the callback of the session before, so frames delivered later go to the
            // newest one only.
            calls->callback = std::move(callback);
        }
        return std::make_unique<Player>(calls);
    };
}

void FakePlayers::Deliver(TFCard::VideoPlayHelper::PlayState state, const FrameData& frame)
{
    TFCard::VideoPlayHelper::Callback callback;
    {
        std::lock_guard<std::mutex> lock(m_calls->lock);
        // Copied under the lock and called outside it: the callback may lead to a Jump, a Play or
        // a new session, each of which takes this same lock and would deadlock.
        callback = m_calls->callback;
    }
    if (callback)
        callback(state, frame);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Tested before the deadline, so a condition that already holds succeeds even with a time-out
    // of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Queued signals reach objects on the test thread only while its events are processed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

bool WaitForSignals(QSignalSpy& spy, int count, int timeoutMs)
{
    return WaitUntil([&] { return spy.size() >= count; }, timeoutMs);
}

int64_t TFPlaybackFixture::DayStart()
{
    return CardDay::Start();
}

std::pair<time_t, time_t> TFPlaybackFixture::LocalDaySpan()
{
    const std::time_t day = DayStart();
    std::tm parts{};
    // Takes the date in UTC and reads the same fields as local time below. At UTC+8 the result is
    // midnight there, eight hours before midnight UTC.
    gmtime_r(&day, &parts);
    // Lets mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    const time_t begin = std::mktime(&parts);
    return {begin, begin + 86399};
}

const std::vector<Fakes::CardRecording>& TFPlaybackFixture::Day()
{
    return CardDay::Recordings();
}

void TFPlaybackFixture::SetUp()
{
    // Settings left over from another test must not reach the system created below.
    YK::Utility::Config::ClearOverrides();
    if (NeedsRecordings())
        ASSERT_EQ(Day().size(), 3u) << "ffmpeg could not make the card's recordings";
    sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, "admin", "card-Secret-6");
    Fakes::DeviceProfile profile;
    profile.session = kSession;
    sim->setProfile(profile);
    if (NeedsRecordings())
        Card().setRecordings(Day());
    device = sim->listen(Fakes::Role::Device, "127.0.0.1");
    relay = sim->listen(Fakes::Role::Relay, "127.0.0.2");
    system = std::make_unique<TFPlaybackSystem>();
}

void TFPlaybackFixture::TearDown()
{
    // The system goes first, while the simulator its sessions may be connected to still exists.
    system.reset();
    sim.reset();
    TFCard::SetLogoutFunc({});
    YK::Utility::Config::ClearOverrides();
}

LoginInfo TFPlaybackFixture::Login(bool direct, int protocolVersion) const
{
    LoginInfo login;
    login.id = kDeviceId;
    login.ip = device.address;
    login.port = device.port;
    login.lan = direct;
    // Exactly one of the two routes is on, though both addresses are always filled in.
    login.relay = !direct;
    login.relayHost = relay.address;
    login.relayPort = relay.port;
    login.protocolVersion = static_cast<uint8_t>(protocolVersion);
    login.session = kSession;
    return login;
}

void TFPlaybackFixture::Call(std::function<void()> slot)
{
    // Returns before the slot has run, so whatever the slot uses must be captured by value or
    // outlive it.
    QMetaObject::invokeMethod(system.get(), std::move(slot), Qt::QueuedConnection);
}

TFCard::VideoInfoList TFPlaybackFixture::Search(const LoginInfo& login)
{
    QSignalSpy finished(system.get(), &TFPlaybackSystem::sigTFResearchFinish);
    const auto [begin, end] = LocalDaySpan();
    // The init captures are needed because C++17 lambdas cannot capture structured bindings by
    // name.
    Call([this, login, begin = begin, end = end] { system->TFResearch(login, begin, end); });
    if (!WaitForSignals(finished))
        return {};
    return finished.front().at(2).value<TFCard::VideoInfoList>();
}

FrameData TFPlaybackFixture::MediaFrame(int type, qint64 ms)
{
    FrameData frame;
    frame.type = type;
    frame.timestamp = ms;
    // Filler that is not empty; it serves handlers that look at type and stamp, not a decoder.
    frame.data.assign(64, '\x11');
    return frame;
}

int TFPlaybackFixture::Received(bool direct, int32_t command) const
{
    return sim->receivedCount(direct ? Fakes::Role::Device : Fakes::Role::Relay, command);
}
