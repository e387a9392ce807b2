#pragma once
// A device simulator on loopback (device at 127.0.0.1, relay server at 127.0.0.2), login
// records for both routes and a recorder of the intercom library's log lines.
#include "DeviceSimulator.h"
#include "IntercomService.h"
#include "intercom/IntercomHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Collects the lines of the library-wide log function while it lives.
class IntercomLogRecorder {
public:
    struct Line {
        int level = 0;
        std::string text;
        std::chrono::steady_clock::time_point at;
    };

    // Test thread. Installs itself as the library's log function.
    IntercomLogRecorder();
    // Test thread. Turns the library's logging off.
    ~IntercomLogRecorder();

    // Any thread.
    std::vector<Line> Lines() const;
    // Any thread. Lines holding text.
    std::vector<Line> Containing(const std::string& text) const;
    // Any thread. Waits until count lines hold text; false after timeout.
    bool WaitFor(const std::string& text, std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_lock;  // guards m_lines
    mutable std::condition_variable m_added;
    std::vector<Line> m_lines;
};

class IntercomFixture : public ::testing::Test {
protected:
    static constexpr int32_t kDeviceId = 2345678;
    static constexpr int32_t kSession = 0x0BADF00D;
    static constexpr int32_t kSessionExtra = 0x51;
    static constexpr const char* kPassword = "talk-Secret-77";
    static constexpr std::chrono::seconds kWait{10};

    void SetUp() override;
    void TearDown() override;

    // The record a login on the route would have left.
    YK::Protocol::Device::LoginInfo DirectLogin() const;
    YK::Protocol::Device::LoginInfo RelayLogin() const;

    Fakes::IntercomService& Talks() { return sim->intercom(); }
    // Waits until the simulator has n talks and returns them.
    std::vector<Fakes::IntercomService::Talk> WaitForTalks(int n);
    // Waits until the first talk has batches complete batches and returns that talk.
    Fakes::IntercomService::Talk WaitForBatches(std::size_t batches, std::size_t talk = 0);

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    Fakes::Endpoint relay;
};

// Bytes 0, 1, 2, ... of n, so a batch shows where each byte went.
std::vector<char> Pattern(std::size_t n, int seed = 0);
std::vector<char> AsChars(const std::vector<uint8_t>& bytes);
