#pragma once
// A device simulator on loopback as camera (127.0.0.1) and relay server (127.0.0.2), and
// the login records a successful login would give for each settings route.
#include "DeviceSimulator.h"
#include "SettingsService.h"
#include "nvconfig/NVConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

class NVConfigFixture : public ::testing::Test {
protected:
    enum class Route { Relay, Direct, Plain };

    static constexpr int32_t kDeviceId = 1234567;
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "pass-12345";  // 10 characters
    static constexpr int32_t kSession = 0x0a0b0c0d;
    static constexpr int32_t kDevicePortInRecord = 9000;

    void SetUp() override;
    void TearDown() override;

    // What a login on the route records: lan and protocol version pick the route.
    YK::Protocol::Device::LoginInfo Login(Route route, const std::string& password = kPassword) const;
    // The one request of the command the role received.
    Fakes::PacketBytes Received(Fakes::Role role, int32_t command) const;
    Fakes::SettingsService& settings() { return sim->settings(); }
    // No connection reached either role.
    bool NoConnection() const;

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    Fakes::Endpoint relay;
};
