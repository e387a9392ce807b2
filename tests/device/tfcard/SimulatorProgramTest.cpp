#include "TFCardFixture.h"

#include "SimulatorProcess.h"

#include <ctime>

using namespace YK::Protocol::Device;

// vyr-device-sim --card serves the same day of recordings as the in-process card.
TEST(TFCardSimulatorProgram, CardOptionServesADayOfRecordings)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--id", "3456789", "--password", "pw", "--card", "--lifetime", "120"}, 60000));
    LoginInfo login;
    login.id = 3456789;
    login.ip = "127.0.0.1";
    login.port = simulator.Port("device");
    login.lan = true;
    login.protocolVersion = 3;
    login.session = Fakes::DeviceProfile().session;

    // The whole of the card's (UTC) day, asked in local time.
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    const int64_t begin = std::mktime(&day);
    TFCard::VideoSearchHelper search(login);
    ASSERT_EQ(search.Research(TFCard::All, begin, begin + 86399, 0), TFCard::VideoSearchHelper::Complete);
    ASSERT_EQ(search.size(), 3u);
    EXPECT_EQ((std::vector<int>{search[0].startHour, search[0].startMinute, search[0].startSecond}),
              (std::vector<int>{10, 59, 50}));

    PlayRecorder recorder;
    TFCard::VideoPlayHelper player(search[2], recorder.Callback());
    ASSERT_EQ(player.Play(), TFCard::VideoPlayHelper::Started);
    ASSERT_TRUE(recorder.WaitFor(TFCard::VideoPlayHelper::Ended, 1, std::chrono::seconds(60)));
    player.Stop();
    EXPECT_EQ(recorder.Frames().size(), 100u);  // 4 s of H.265 at 25 pictures a second
    EXPECT_TRUE(simulator.Stop());
}
