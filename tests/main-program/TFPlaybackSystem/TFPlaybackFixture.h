#pragma once
// The playback system against the device simulator's memory card on 127.0.0.1 (device)
// and 127.0.0.2 (relay), and a stand-in session for driving the frame handlers by hand.
#include "DeviceSimulator.h"
#include "MemoryCardService.h"
#include "TFPlaybackSystem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Sessions that only record what the system asks of them; the test plays the library
// thread by calling the last callback itself.
class FakePlayers {
public:
    struct Calls {
        std::mutex lock;  // guards jumps and callback
        std::vector<int> jumps;
        TFCard::VideoPlayHelper::Callback callback;
        std::atomic<int> made{0};
        std::atomic<int> plays{0};
        std::atomic<int> stops{0};
        std::atomic<bool> running{false};
        std::vector<int> playResults;  // results of the next Play calls in turn, then 0
    };

    FakePlayers();
    TFPlayerFactory Factory();
    // Any thread. Hands the state and frame to the newest session's callback.
    void Deliver(TFCard::VideoPlayHelper::PlayState state, const FrameData& frame);
    Calls& calls() { return *m_calls; }

private:
    std::shared_ptr<Calls> m_calls;
};

class TFPlaybackFixture : public ::testing::Test {
protected:
    static constexpr int32_t kDeviceId = 4567890;
    static constexpr int32_t kSession = 0x1357BD;
    static constexpr int kWaitMs = 60000;

    static const std::vector<Fakes::CardRecording>& Day();
    static int64_t DayStart();
    // 00:00:00 and 23:59:59 of the day's date in local time, as the page asks.
    static std::pair<time_t, time_t> LocalDaySpan();

    void SetUp() override;
    void TearDown() override;
    // Whether the card holds the generated day (made with ffmpeg once per program).
    virtual bool NeedsRecordings() const { return true; }

    YK::Protocol::Device::LoginInfo Login(bool direct, int protocolVersion) const;
    // Runs a slot of the system on its worker thread, as a queued signal does.
    void Call(std::function<void()> slot);
    // Searches the day and waits for the report; the list it carried.
    TFCard::VideoInfoList Search(const YK::Protocol::Device::LoginInfo& login);
    // A frame carrying media, stamped ms.
    static FrameData MediaFrame(int type, qint64 ms);
    Fakes::MemoryCardService& Card() { return sim->memoryCard(); }
    int Received(bool direct, int32_t command) const;

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    Fakes::Endpoint relay;
    std::unique_ptr<TFPlaybackSystem> system;
};

// Waits until condition holds, running the test thread's events; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Waits until the spy holds count signals, also those emitted before the wait began.
bool WaitForSignals(QSignalSpy& spy, int count = 1, int timeoutMs = 60000);
