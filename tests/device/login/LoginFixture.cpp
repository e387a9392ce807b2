/*
 * Points the login library at a simulated device on loopback before each test and takes those
 * settings back afterwards. SetUp clears what an earlier test may have left, installs the clock
 * and the local address, then starts the simulator, whose listening ports become configuration
 * overrides. Both seams read the fixture's members at call time, so a test moves the time or the
 * address by assigning them.
 */
#include "LoginFixture.h"

#include "login/LoginSeams.h"
#include "utility/Config.h"

using namespace YK::Protocol::Device;
using YK::Utility::Config::Override;

void LoginFixture::SetUp()
{
    YK::Utility::Config::ClearOverrides();
    LoginSeams::ForgetRelayLists();
    LoginSeams::SetClock([this] { return now; });
    LoginSeams::SetLocalAddress([this] { return localAddress; });
    StartSimulator(kDeviceId);
}

void LoginFixture::TearDown()
{
    sim.reset();
    // The clock and address callbacks capture this, so they are removed before the fixture is
    // destroyed.
    LoginSeams::SetClock({});
    LoginSeams::SetLocalAddress({});
    LoginSeams::ForgetRelayLists();
    LoginHelper::SetLogoutFunc({});
    YK::Utility::Config::ClearOverrides();
}

void LoginFixture::StartSimulator(int32_t deviceId)
{
    sim.reset();
    sim = std::make_unique<Fakes::DeviceSimulator>(deviceId, kUser, kPassword);
    device = sim->listen(Fakes::Role::Device, kDeviceAddress);
    relay = sim->listen(Fakes::Role::Relay, kRelayAddress);
    state = sim->listen(Fakes::Role::State, kRelayAddress);
    dispatch = sim->listen(Fakes::Role::Dispatch, kDispatchAddress);
    // The ports are known only once listen has returned, so these overrides follow the four calls.
    Override("device.relayPort", std::to_string(relay.port));
    Override("device.statePort", std::to_string(state.port));
    Override("device.dispatchPort", std::to_string(dispatch.port));
    Override("device.dispatchHost", kDispatchAddress);
    PointFallbacksNowhere();
}

void LoginFixture::PointFallbacksNowhere()
{
    Override("device.builtInRelay", "127.0.0.10");
    Override("device.relayTable1", "127.0.0.11,127.0.0.12,127.0.0.13");
    Override("device.relayTable2", "127.0.0.14,127.0.0.15,127.0.0.16");
    Override("device.dispatchTable1", "127.0.0.17");
    Override("device.dispatchTable2", "127.0.0.18");
}

Info LoginFixture::DeviceInfo() const
{
    Info info;
    info.id = sim->deviceId();
    info.ip = device.address;
    info.port = device.port;
    info.userName = kUser;
    info.password = kPassword;
    return info;
}
