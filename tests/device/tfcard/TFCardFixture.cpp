/*
 * Runs a simulated device for each test and builds the records the tests play and the bytes they
 * expect back. SetUp must have run before Login or Record, because both read the endpoints that
 * listen() returned. The generated day is built once and shared by the tests of the process, while
 * the simulator is new for each test. Events and log lines arrive on other threads, so the
 * recorders guard them with a mutex and the tests wait for them instead of reading at once.
 */
#include "TFCardFixture.h"

#include "utility/Config.h"

#include <QDir>
#include <QTemporaryDir>

#include <ctime>

using namespace YK::Protocol::Device;

TFCardLogRecorder::TFCardLogRecorder()
{
    // The function captures this, so it must not stay registered longer than the recorder lives;
    // the destructor puts an empty one in its place.
    TFCard::SetLogoutFunc([this](int, const std::string& text) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines.push_back(text);
    });
}

TFCardLogRecorder::~TFCardLogRecorder()
{
    TFCard::SetLogoutFunc({});
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int TFCardLogRecorder::Count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    int count = 0;
    for (const auto& line : m_lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The returned function captures this, so the recorder must outlive the player. Declaring the
// recorder first gives that order, since locals are destroyed in reverse.
TFCard::VideoPlayHelper::Callback PlayRecorder::Callback()
{
    return [this](TFCard::VideoPlayHelper::PlayState state, const FrameData& frame) {
        // The time is taken before the lock, so waiting for a reader does not shift it.
        Event event{state, frame, std::chrono::steady_clock::now()};
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back(event);
        }
        m_changed.notify_all();
        // Runs after the lock is released, so the hook may call Events() or Count(); with the
        // non-recursive mutex still held that would deadlock. The hook itself is read without a
        // lock and so has to be set before Play().
        if (onEvent)
            onEvent(event);
    };
}

std::vector<PlayRecorder::Event> PlayRecorder::Events() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
}

std::vector<PlayRecorder::Event> PlayRecorder::Frames() const
{
    std::vector<Event> frames;
    // Events() takes the lock and returns a copy, so this method must not hold the lock itself.
    for (const Event& event : Events()) {
        if (event.state == TFCard::VideoPlayHelper::Frame || event.state == TFCard::VideoPlayHelper::FirstFrameAfterJump)
            frames.push_back(event);
    }
    return frames;
}

int PlayRecorder::Count(TFCard::VideoPlayHelper::PlayState state) const
{
    int count = 0;
    for (const Event& event : Events())
        count += event.state == state ? 1 : 0;
    return count;
}

bool PlayRecorder::WaitFor(TFCard::VideoPlayHelper::PlayState state, int count,
                           std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The whole history is counted on each wake-up, so events that came before the call count too
    // and an early event is not missed.
    return m_changed.wait_for(lock, timeout, [&] {
        int seen = 0;
        for (const Event& event : m_events)
            seen += event.state == state ? 1 : 0;
        return seen >= count;
    });
}

bool PlayRecorder::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] {
        std::size_t seen = 0;
        for (const Event& event : m_events)
            seen += event.state >= 0 && event.state <= 1 ? 1 : 0;
        return seen >= count;
    });
}

int64_t TFCardFixture::DayStart()
{
    // Fixed at the first call, so a run that crosses midnight keeps working with one day.
    static const int64_t start = [] {
        const int64_t now = std::time(nullptr);
        return now - now % 86400;
    }();
    return start;
}

// Takes the UTC date and reads it as local time: at UTC+2 the begin lies 7200 seconds before
// DayStart().
std::pair<int64_t, int64_t> TFCardFixture::LocalDaySpan()
{
    const std::time_t day = DayStart();
    std::tm parts{};
    gmtime_r(&day, &parts);
    parts.tm_isdst = -1;
    const int64_t begin = std::mktime(&parts);
    parts.tm_hour = 23;
    parts.tm_min = 59;
    parts.tm_sec = 59;
    // mktime has overwritten the field, so it is set to -1 again; otherwise a day with a clock
    // change could get an end that is an hour off.
    parts.tm_isdst = -1;
    return {begin, std::mktime(&parts)};
}

const std::vector<Fakes::CardRecording>& TFCardFixture::Day()
{
    static const std::vector<Fakes::CardRecording> day = [] {
        // The folder is deleted when the lambda returns, so only what the recordings hold in
        // memory remains for the tests.
        QTemporaryDir folder;
        return Fakes::MemoryCardService::MakeDay(DayStart(), folder.path().toStdString());
    }();
    return day;
}

void TFCardFixture::SetUp()
{
    YK::Utility::Config::ClearOverrides();
    // A fatal failure here keeps the test body from running, so tests may index Day() from 0 to 2.
    ASSERT_EQ(Day().size(), 3u) << "ffmpeg could not make the card's recordings";
    sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, "admin", "card-Secret-5");
    Fakes::DeviceProfile profile;
    profile.session = kSession;
    sim->setProfile(profile);
    Card().setRecordings(Day());
    device = sim->listen(Fakes::Role::Device, "127.0.0.1");
    relay = sim->listen(Fakes::Role::Relay, "127.0.0.2");
}

void TFCardFixture::TearDown()
{
    sim.reset();
    YK::Utility::Config::ClearOverrides();
}

LoginInfo TFCardFixture::Login(bool direct, int protocolVersion) const
{
    LoginInfo login;
    login.id = kDeviceId;
    login.ip = device.address;
    login.port = device.port;
    login.lan = direct;
    login.relay = !direct;
    login.relayHost = relay.address;
    login.relayPort = relay.port;
    login.protocolVersion = static_cast<uint8_t>(protocolVersion);
    login.session = kSession;
    return login;
}

// Unlike Login, which carries both addresses, this holds only the endpoint of the chosen route.
// The start time is split in UTC, and the protocol version decides whether date and type or name
// and size are filled in.
TFCard::VideoInfo TFCardFixture::Record(const Fakes::CardRecording& recording, bool direct, int protocolVersion) const
{
    TFCard::VideoInfo info;
    const std::time_t start = recording.start;
    std::tm parts{};
    gmtime_r(&start, &parts);
    info.fileId = recording.fileId;
    info.startHour = parts.tm_hour;
    info.startMinute = parts.tm_min;
    info.startSecond = parts.tm_sec;
    info.lengthSec = static_cast<int32_t>(recording.end - recording.start);
    info.protocolVersion = protocolVersion;
    if (protocolVersion >= 3) {
        info.year = parts.tm_year + 1900;
        info.month = parts.tm_mon + 1;
        info.day = parts.tm_mday;
        info.fileType = recording.fileType;
    } else {
        info.fileName = recording.fileName;
        info.fileSize = recording.fileSize;
    }
    info.deviceId = kDeviceId;
    info.ip = direct ? device.address : relay.address;
    info.port = direct ? device.port : relay.port;
    info.session = kSession;
    info.lan = direct;
    return info;
}

bool TFCardFixture::PlayToEnd(const TFCard::VideoInfo& info, PlayRecorder& recorder)
{
    TFCard::VideoPlayHelper player(info, recorder.Callback());
    if (player.Play() != TFCard::VideoPlayHelper::Started)
        return false;
    const bool ended = recorder.WaitFor(TFCard::VideoPlayHelper::Ended, 1, kWait);
    // Also reached after a timeout, so the player is stopped in either case.
    player.Stop();
    return ended;
}

std::vector<Fakes::Request> TFCardFixture::Received(bool direct, int32_t command) const
{
    std::vector<Fakes::Request> found;
    for (const auto& request : sim->received(direct ? Fakes::Role::Device : Fakes::Role::Relay)) {
        if (request.command == command)
            found.push_back(request);
    }
    return found;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Nobody notifies this condition variable, so waiting on it is just a pause; an early wake-up
    // only means an earlier check. The condition is tested before the deadline, so a zero timeout
    // still tests it once.
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> guard(lock);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        never.wait_for(guard, std::chrono::milliseconds(10));
    }
    return true;
}

Fakes::CardRecording SyntheticRecording(int32_t fileId, uint32_t start, std::size_t count, std::size_t payloadSize,
                                        std::size_t keyEvery)
{
    Fakes::CardRecording recording;
    recording.fileId = fileId;
    recording.start = start;
    // Rounds up past the last frame: 30 frames give 1200 / 1000 + 1 = 2 seconds.
    recording.end = start + static_cast<uint32_t>(count * 40 / 1000 + 1);
    recording.fileName = "synthetic_" + std::to_string(fileId);
    recording.width = 320;
    recording.height = 240;
    for (std::size_t i = 0; i < count; ++i) {
        Fakes::MediaFrame frame;
        // keyEvery must not be zero. With 25, frames 0, 25 and 50 are key frames.
        frame.type = i % keyEvery == 0 ? 0 : 1;
        frame.offsetMs = static_cast<int64_t>(i) * 40;
        // Frame 1 starts with 31, 38, 45. The pattern differs between frames less than 256 apart,
        // so lost or swapped frames show up in a comparison.
        for (std::size_t b = 0; b < payloadSize; ++b)
            frame.data.push_back(static_cast<char>((i * 31 + b * 7) & 0xFF));
        recording.frames.push_back(std::move(frame));
    }
    return recording;
}

// Takes frames of every type from index from onward; an index past the end gives an empty list.
std::vector<std::string> SourcePayloads(const Fakes::CardRecording& recording, std::size_t from)
{
    std::vector<std::string> payloads;
    for (std::size_t i = from; i < recording.frames.size(); ++i)
        payloads.push_back(recording.frames[i].data);
    return payloads;
}

std::vector<std::string> Payloads(const std::vector<PlayRecorder::Event>& events)
{
    std::vector<std::string> payloads;
    for (const auto& event : events)
        payloads.emplace_back(event.frame.data.begin(), event.frame.data.end());
    return payloads;
}
