// The standalone simulator answers settings requests as the in-process one does.
#include "SimulatorProcess.h"
#include "nvconfig/NVConfig.h"

#include <gtest/gtest.h>

using namespace YK::Protocol::Device;

TEST(SimulatorProgram, ServesTheSettings)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--id", "7654321", "--user", "admin", "--password", "pw-123", "--listen",
                                 "127.0.0.1:0", "--lifetime", "60"}))
        << simulator.Announced().toStdString();

    // A device of the older protocol: user name and password in every request.
    LoginInfo login;
    login.id = 7654321;
    login.ip = "127.0.0.1";
    login.port = simulator.Port("device");
    login.userName = "admin";
    login.password = "pw-123";
    login.lan = true;
    login.protocolVersion = 1;
    NVConfig config(login);
    NVConfig::RecordInfo record;
    record.autoRecord = false;
    ASSERT_EQ(config.SetConfig(record), NVConfig::Success);
    record.autoRecord = true;
    ASSERT_EQ(config.GetConfig(record), NVConfig::Success);
    EXPECT_FALSE(record.autoRecord);  // kept what was written
    EXPECT_EQ(config.FormatSDCard(), NVConfig::Success);

    login.password = "pw-124";
    NVConfig refused(login);
    EXPECT_EQ(refused.GetConfig(record), 1011);

    EXPECT_TRUE(simulator.Stop());
}
