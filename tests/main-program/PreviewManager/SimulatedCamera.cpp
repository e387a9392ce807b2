/*
 * Sets up a simulated device that listens on the loopback address and serves a large and a small
 * stream, then logs in to it through the real login library. The constructor must have stored the
 * listening endpoint before a login can be addressed to it.
 */
#include "SimulatedCamera.h"

#include "LiveStreamService.h"
#include "TestStream.h"
#include "login/LoginHelper.h"

#include <gtest/gtest.h>

namespace {

// The simulator and the login share these two values; a login succeeds only while both sides use
// the same pair.
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "pw-live";

}  // namespace

SimulatedCamera::SimulatedCamera(int32_t deviceId, const Fakes::DeviceProfile& profile)
    : sim(deviceId, kUser, kPassword)
{
    sim.setProfile(profile);
    device = sim.listen(Fakes::Role::Device, "127.0.0.1");
    sim.liveStream().setMedia(Fakes::LiveStreamService::Variant::HD,
                              std::make_shared<Fakes::LiveMedia>(TestStream::Large()));
    sim.liveStream().setMedia(Fakes::LiveStreamService::Variant::SD,
                              std::make_shared<Fakes::LiveMedia>(TestStream::Small()));
}

YK::Protocol::Device::LoginInfo SimulatedCamera::Login()
{
    YK::Protocol::Device::Info info;
    info.id = sim.deviceId();
    info.ip = device.address;
    info.port = device.port;
    YK::Protocol::Device::LoginHelper login(info, kUser, kPassword, false);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(login.Login(), YK::Protocol::Device::LoginHelper::LoginOk);
    return login.info();
}
