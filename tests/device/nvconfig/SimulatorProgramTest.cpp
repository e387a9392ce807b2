// The standalone simulator answers settings requests as the in-process one does.
#include "SimulatorProcess.h"
#include "nvconfig/NVConfig.h"

#include <gtest/gtest.h>

using namespace YK::Protocol::Device;

// Starts the program as a separate process and runs a write, a read, a format and a refused login
// against it, all on the direct route.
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
    // The program was told to listen on port 0, which lets the system pick a free one, so the real
    // port is only known after Start.
    login.port = simulator.Port("device");
    login.userName = "admin";
    login.password = "pw-123";
    login.lan = true;
    login.protocolVersion = 1;
    NVConfig config(login);
    NVConfig::RecordInfo record;
    record.autoRecord = false;
    ASSERT_EQ(config.SetConfig(record), NVConfig::Success);
    // Set to the opposite of what was written, so that the false checked below can only come from
    // the simulator.
    record.autoRecord = true;
    ASSERT_EQ(config.GetConfig(record), NVConfig::Success);
    EXPECT_FALSE(record.autoRecord);  // kept what was written
    EXPECT_EQ(config.FormatSDCard(), NVConfig::Success);

    login.password = "pw-124";
    NVConfig refused(login);
    // One changed character in the password is enough for a refusal with 1011.
    EXPECT_EQ(refused.GetConfig(record), 1011);

    EXPECT_TRUE(simulator.Stop());
}

// A camera with the schedule flag reports its alarm on with two periods.
TEST(SimulatorProgram, ScheduleFlagGivesTheAlarmTwoPeriods)
{
    // One process serves two cameras that differ only in id and schedule flag, so the flag alone
    // explains any difference in the alarm.
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--device", "7654321:admin:pw-123", "--device", "7654322:admin:pw-123:schedule",
                                 "--listen", "127.0.0.1:0", "--lifetime", "60"}))
        << simulator.Announced().toStdString();
    LoginInfo login;
    login.ip = "127.0.0.1";
    login.userName = "admin";
    login.password = "pw-123";
    login.lan = true;
    login.protocolVersion = 1;

    const std::pair<int32_t, std::vector<std::vector<int32_t>>> cameras[] = {
        {7654321, {}},
        {7654322, {{8, 0, 0, 12, 0, 0}, {14, 0, 0, 18, 0, 0}}},
    };
    for (const auto& [id, expected] : cameras) {
        login.id = id;
        // Each camera has a port of its own, looked up by its id.
        login.port = simulator.Port(QString("camera %1").arg(id));
        NVConfig config(login);
        NVConfig::AlarmPromptInfo alarm;
        ASSERT_EQ(config.GetConfig(alarm), NVConfig::Success);
        std::vector<std::vector<int32_t>> periods;
        // Slots that are not enabled are skipped, so a camera without a schedule gives an empty
        // list.
        for (const auto& p : alarm.periods)
            if (p.enabled)
                periods.push_back({p.startHour, p.startMinute, p.startSecond, p.endHour, p.endMinute, p.endSecond});
        EXPECT_EQ(periods, expected) << id;
        // All day and enabled periods exclude each other: the first camera has no period and
        // reports all day, the second has two and does not.
        EXPECT_EQ(alarm.allDay, expected.empty()) << id;
    }
    EXPECT_TRUE(simulator.Stop());
}
