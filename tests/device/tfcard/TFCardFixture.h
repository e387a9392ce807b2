#pragma once
// A device simulator on loopback (device at 127.0.0.1, relay server at 127.0.0.2) whose
// memory card holds a generated day of recordings, login records for both routes and
// both protocol generations, and recorders of the library's log lines and play callbacks.
#include "DeviceSimulator.h"
#include "MemoryCardService.h"
#include "tfcard/VideoPlayHelper.h"
#include "tfcard/VideoSearchHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TFCard = YK::Protocol::Device::TFCard;

// Collects the library-wide log lines while it lives.
class TFCardLogRecorder {
public:
    TFCardLogRecorder();
    ~TFCardLogRecorder();
    // Any thread. Lines holding text.
    int Count(const std::string& text) const;

private:
    mutable std::mutex m_lock;  // guards m_lines
    std::vector<std::string> m_lines;
};

// Collects what a play object hands its callback: states with copies of the frames.
class PlayRecorder {
public:
    struct Event {
        TFCard::VideoPlayHelper::PlayState state;
        YK::Protocol::Device::FrameData frame;
        std::chrono::steady_clock::time_point at;
    };

    // Any thread. Runs on each frame event after it was recorded (on the play thread).
    std::function<void(const Event&)> onEvent;

    // The callback to hand a play object.
    TFCard::VideoPlayHelper::Callback Callback();
    // Any thread.
    std::vector<Event> Events() const;
    // Any thread. Frame events only (states 0 and 1).
    std::vector<Event> Frames() const;
    // Any thread. How often the state was reported.
    int Count(TFCard::VideoPlayHelper::PlayState state) const;
    // Any thread. Waits until the state was reported count times; false after timeout.
    bool WaitFor(TFCard::VideoPlayHelper::PlayState state, int count = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    // Any thread. Waits until count frames arrived.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

private:
    mutable std::mutex m_lock;  // guards m_events
    mutable std::condition_variable m_changed;
    std::vector<Event> m_events;
};

class TFCardFixture : public ::testing::Test {
protected:
    static constexpr int32_t kDeviceId = 3456789;
    static constexpr int32_t kSession = 0x2468ACE;
    static constexpr std::chrono::seconds kWait{60};

    // The generated day, made once per test program.
    static const std::vector<Fakes::CardRecording>& Day();
    // Midnight (UTC) of the generated day.
    static int64_t DayStart();
    // 00:00:00 and 23:59:59 of the generated day's date in local time, as the page asks.
    static std::pair<int64_t, int64_t> LocalDaySpan();

    void SetUp() override;
    void TearDown() override;

    // The record a login on the route would have left.
    YK::Protocol::Device::LoginInfo Login(bool direct, int protocolVersion) const;
    // A search record for the recording as the search would report it.
    TFCard::VideoInfo Record(const Fakes::CardRecording& recording, bool direct, int protocolVersion) const;
    Fakes::MemoryCardService& Card() { return sim->memoryCard(); }
    // Plays the record until the device ends the recording, then stops; false when the
    // end did not come.
    bool PlayToEnd(const TFCard::VideoInfo& info, PlayRecorder& recorder);
    // Requests of a command the simulator received on the route.
    std::vector<Fakes::Request> Received(bool direct, int32_t command) const;

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    Fakes::Endpoint relay;
};

// Any thread. Checks the condition every 10 ms until it holds; false after timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A recording of synthetic frames: count video frames (key frame first, then every
// keyEvery-th) of payloadSize bytes each, 40 ms apart, starting at the wall-clock time.
Fakes::CardRecording SyntheticRecording(int32_t fileId, uint32_t start, std::size_t count, std::size_t payloadSize,
                                        std::size_t keyEvery = 25);
// A recording's frames whose type passes the filter, as the stream carries them.
std::vector<std::string> SourcePayloads(const Fakes::CardRecording& recording, std::size_t from = 0);
// The frames' payloads in order.
std::vector<std::string> Payloads(const std::vector<PlayRecorder::Event>& events);
