// The standalone simulator, started as a program of its own, and a login that reaches it.
#include "SimulatorProcess.h"
#include "login/LoginHelper.h"

#include <gtest/gtest.h>

using namespace YK::Protocol::Device;

TEST(SimulatorProgram, StartsWithOneCommandAndAcceptsALogin)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--id", "7654321", "--user", "admin", "--password", "pw-123", "--listen",
                                 "127.0.0.1:0", "--lifetime", "60"}))
        << simulator.Announced().toStdString();
    ASSERT_NE(simulator.Port("device"), 0) << simulator.Announced().toStdString();

    Info info;
    info.id = 7654321;
    info.ip = "127.0.0.1";
    info.port = simulator.Port("device");
    LoginHelper good(info, "admin", "pw-123", false);
    EXPECT_EQ(good.Login(), LoginHelper::LoginOk);
    LoginHelper bad(info, "admin", "pw-124", false);
    EXPECT_EQ(bad.Login(), LoginHelper::CredentialsRefused);

    EXPECT_TRUE(simulator.Stop());
}
