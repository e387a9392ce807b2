/*
 * Gives each test a fresh simulator with one loopback endpoint per role, builds login records that
 * steer a client to one of them, and looks up what arrived there. SetUp fills the endpoints that
 * Login copies into the record, so a login is only usable after it, and the lookups need the
 * simulator that TearDown destroys.
 */
#include "NVConfigFixture.h"

#include "utility/Config.h"

using YK::Protocol::Device::LoginInfo;

void NVConfigFixture::SetUp()
{
    YK::Utility::Config::ClearOverrides();
    sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, kUser, kPassword);
    Fakes::DeviceProfile profile;
    profile.session = kSession;
    sim->setProfile(profile);
    device = sim->listen(Fakes::Role::Device, "127.0.0.1");
    relay = sim->listen(Fakes::Role::Relay, "127.0.0.2");
}

void NVConfigFixture::TearDown()
{
    sim.reset();
    YK::Utility::Config::ClearOverrides();
}

LoginInfo NVConfigFixture::Login(Route route, const std::string& password) const
{
    LoginInfo login;
    login.id = kDeviceId;
    login.userName = kUser;
    login.password = password;
    login.session = kSession;
    login.lan = route != Route::Relay;
    login.relay = route == Route::Relay;
    // Direct and Plain both set lan, so only the version tells them apart.
    login.protocolVersion = route == Route::Plain ? 2 : 1;
    if (route == Route::Relay) {
        login.ip = "192.0.2.7";
        login.port = kDevicePortInRecord;
        login.relayHost = relay.address;
        login.relayPort = relay.port;
    } else {
        login.ip = device.address;
        login.port = device.port;
    }
    return login;
}

Fakes::PacketBytes NVConfigFixture::Received(Fakes::Role role, int32_t command) const
{
    Fakes::PacketBytes found(0);
    int count = 0;
    for (const auto& request : sim->received(role)) {
        if (request.command == command) {
            found = request.packet;
            ++count;
        }
    }
    // The check doesn't stop the test: with several matches the last packet is returned, with none
    // the empty one.
    EXPECT_EQ(count, 1) << "requests " << command << " on " << Fakes::RoleName(role);
    return found;
}

bool NVConfigFixture::NoConnection() const
{
    return sim->connectionCount(Fakes::Role::Device) == 0 && sim->connectionCount(Fakes::Role::Relay) == 0;
}
