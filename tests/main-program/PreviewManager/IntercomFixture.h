#pragma once
// The intercom worker against the device simulator's talk service on loopback, with the
// main window's part played by the test: capture blocks reach InputAudio on the GUI
// thread for one window.
#include "AudioInput.h"
#include "DebugLog.h"
#include "DeviceSimulator.h"
#include "IntercomService.h"
#include "IntercomSystem.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IntercomFixture : public ::testing::Test {
protected:
    static constexpr int32_t kDeviceId = 3456789;
    static constexpr int32_t kSession = 0x7A1C;
    static constexpr const char* kPassword = "mic-Secret-31";
    static constexpr int kArea = 4;
    static constexpr int kWaitMs = 10000;

    void SetUp() override;
    void TearDown() override;

    // The record a direct login would have left.
    YK::Protocol::Device::LoginInfo Login() const;
    Fakes::IntercomService& Talks() { return sim->intercom(); }
    // The worker's slots, reached as the main window's queued signals reach them.
    void StartIntercom(int areaIndex, const YK::Protocol::Device::LoginInfo& info);
    void StopAreaIntercom(int areaIndex);
    // Waits (handling events) until the simulator holds n talks.
    bool WaitForTalks(int n);
    // Waits (handling events) until the simulator holds bytes audio bytes in all.
    bool WaitForAudio(std::size_t bytes);
    // Sends every block of input to window areaIndex, on the GUI thread.
    void Route(AudioInput& input, int areaIndex);
    // Every debug line and intercom library line so far.
    QStringList LogLines() const;

    DebugLog debugLog;
    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    std::unique_ptr<IntercomSystem> intercom;
    QObject window;  // the main window's thread

private:
    mutable std::mutex m_libraryLock;  // guards m_libraryLines
    QStringList m_libraryLines;
};

// A 8000 Hz mono tone from ffmpeg, cut to whole capture blocks.
QByteArray TonePcm(int frequency, int blocks);
