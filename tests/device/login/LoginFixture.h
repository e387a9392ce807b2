#pragma once
// A device simulator in all four roles on loopback, with the login library's hosts,
// ports and tables pointed at it, a fixed clock for the relay lists and a settable local
// address for the network check.
#include "DeviceSimulator.h"
#include "login/LoginHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

class LoginFixture : public ::testing::Test {
protected:
    static constexpr int32_t kDeviceId = 1234567;
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "s3cret-pass";
    // Loopback addresses of the roles; nothing listens on kDeadAddress.
    static constexpr const char* kDeviceAddress = "127.0.0.1";
    static constexpr const char* kRelayAddress = "127.0.0.2";
    static constexpr const char* kDispatchAddress = "127.0.0.3";
    static constexpr const char* kDeadAddress = "127.0.0.9";

    void SetUp() override;
    void TearDown() override;

    // Starts the simulator for deviceId; the fixture's own one unless a test asks for another.
    void StartSimulator(int32_t deviceId);
    YK::Protocol::Device::Info DeviceInfo() const;
    // The built-in relay and both relay tables point at kDeadAddress-like addresses.
    void PointFallbacksNowhere();

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    Fakes::Endpoint relay;
    Fakes::Endpoint state;
    Fakes::Endpoint dispatch;
    int64_t now = 1700000000;
    std::string localAddress;
};
