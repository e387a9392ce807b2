// The standalone simulator, started as a program of its own, and a login that reaches it.
#include "SimulatorProcess.h"
#include "login/LoginHelper.h"
#include "utility/Config.h"

#include <gtest/gtest.h>

using namespace YK::Protocol::Device;

// Checks the whole way from the command line to a login. The program is told to listen on port 0,
// which lets the system pick a free one, so the real port has to be read back with Port once Start
// has returned.
TEST(SimulatorProgram, StartsWithOneCommandAndAcceptsALogin)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--id", "7654321", "--user", "admin", "--password", "pw-123", "--listen",
                                 "127.0.0.1:0", "--lifetime", "60"}))
        << simulator.Announced().toStdString();
    // Zero means no port was learned, and the logins below would have nowhere to go.
    ASSERT_NE(simulator.Port("device"), 0) << simulator.Announced().toStdString();

    Info info;
    info.id = 7654321;
    info.ip = "127.0.0.1";
    info.port = simulator.Port("device");
    LoginHelper good(info, "admin", "pw-123", false);
    EXPECT_EQ(good.Login(), LoginHelper::LoginOk);
    // Id, user and address are the same as for the good login; only the last digit of the password
    // differs, so a refusal must come from the password check.
    LoginHelper bad(info, "admin", "pw-124", false);
    EXPECT_EQ(bad.Login(), LoginHelper::CredentialsRefused);

    EXPECT_TRUE(simulator.Stop());
}

TEST(SimulatorProgram, PlaysSeveralCamerasBehindOneStateService)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--device", "7650001:admin:pw-1:fisheye", "--device", "7650002:user2:pw-2:offline",
                                 "--device", "7650003:admin:pw-3:ptz", "--listen", "127.0.0.1:0", "--relay", "127.0.0.1:0", "--dispatch", "127.0.0.1:0",
                                 "--state", "127.0.0.1:0", "--lifetime", "60"}))
        << simulator.Announced().toStdString();
    // The overrides are set through static calls and outlive a test, so leftovers are dropped
    // before the ports of this run go in.
    YK::Utility::Config::ClearOverrides();
    YK::Utility::Config::Override("device.statePort", std::to_string(simulator.Port("state")));
    YK::Utility::Config::Override("device.relayPort", std::to_string(simulator.Port("relay")));

    const struct {
        int id;
        const char* user;
        const char* password;
        int installMode;
        int state;
        bool ptz;
    } cameras[] = {{7650001, "admin", "pw-1", 1, 1, false},
                   {7650002, "user2", "pw-2", 0, 0, false},
                   {7650003, "admin", "pw-3", 0, 1, true}};
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.id);
        Info info;
        info.id = c.id;
        info.ip = "127.0.0.1";
        info.port = simulator.Port(QString("camera %1").arg(c.id));  // a listener of its own
        ASSERT_NE(info.port, 0) << simulator.Announced().toStdString();
        LoginHelper login(info, c.user, c.password, false);
        // The camera given as "offline" must log in as well: that word shows only in the state
        // checked below, 0 instead of 1.
        ASSERT_EQ(login.Login(), LoginHelper::LoginOk);
        EXPECT_EQ(login.info().installMode, c.installMode);
        EXPECT_EQ(login.info().ptzSupported(), c.ptz);
        EXPECT_EQ(login.info().flipSupported(), c.ptz);
        // This password belongs to none of the three cameras.
        LoginHelper wrongOwner(info, "admin", "pw-4", false);
        EXPECT_EQ(wrongOwner.Login(), LoginHelper::CredentialsRefused);

        LoginHelper state(info, true);
        state.SetMRServer("127.0.0.1");
        EXPECT_EQ(state.GetDeviceStat().state, c.state);
    }
    YK::Utility::Config::ClearOverrides();
    EXPECT_TRUE(simulator.Stop());
}
