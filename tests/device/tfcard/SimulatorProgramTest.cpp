#include "TFCardFixture.h"

#include "SimulatorProcess.h"

#include <ctime>

using namespace YK::Protocol::Device;

namespace {

LoginInfo CardLogin(int32_t id, int port)
{
    LoginInfo login;
    login.id = id;
    login.ip = "127.0.0.1";
    login.port = port;
    login.lan = true;
    login.protocolVersion = 3;
    login.session = Fakes::DeviceProfile().session;
    return login;
}

// The start of the card's (UTC) day, in local time as a client asks.
int64_t CardDayBegin()
{
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

// Plays the recording to its end; the pictures it brought, -1 when it did not play to the end.
int PicturesToTheEnd(const TFCard::VideoInfo& recording)
{
    PlayRecorder recorder;
    TFCard::VideoPlayHelper player(recording, recorder.Callback());
    if (player.Play() != TFCard::VideoPlayHelper::Started
        || !recorder.WaitFor(TFCard::VideoPlayHelper::Ended, 1, std::chrono::seconds(60)))
        return -1;
    player.Stop();
    int pictures = 0;
    for (const auto& event : recorder.Frames())
        pictures += IsVideoFrame(event.frame.type) ? 1 : 0;
    return pictures;
}

}  // namespace

// vyr-device-sim --card serves the same day of recordings as the in-process card.
TEST(TFCardSimulatorProgram, CardOptionServesADayOfRecordings)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--id", "3456789", "--password", "pw", "--card", "--lifetime", "120"}, 60000));
    const LoginInfo login = CardLogin(3456789, simulator.Port("device"));

    // The whole of the card's (UTC) day, asked in local time.
    const int64_t begin = CardDayBegin();
    TFCard::VideoSearchHelper search(login);
    ASSERT_EQ(search.Research(TFCard::All, begin, begin + 86399, 0), TFCard::VideoSearchHelper::Complete);
    ASSERT_EQ(search.size(), 3u);
    EXPECT_EQ((std::vector<int>{search[0].startHour, search[0].startMinute, search[0].startSecond}),
              (std::vector<int>{10, 59, 50}));

    EXPECT_EQ(PicturesToTheEnd(search[2]), 100);  // 4 s of H.265 at 25 pictures a second
    EXPECT_TRUE(simulator.Stop());
}

// A camera flagged card=HH among others holds one 10 s recording at that hour.
TEST(TFCardSimulatorProgram, CardHourFlagServesOneRecordingAtThatHour)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--device", "3456788:admin:pw", "--device", "3456789:admin:pw:card=15", "--listen",
                                 "127.0.0.1:0", "--lifetime", "120"},
                                60000));
    const int64_t begin = CardDayBegin();
    TFCard::VideoSearchHelper search(CardLogin(3456789, simulator.Port("camera 3456789")));
    ASSERT_EQ(search.Research(TFCard::All, begin, begin + 86399, 0), TFCard::VideoSearchHelper::Complete);
    ASSERT_EQ(search.size(), 1u);
    EXPECT_EQ((std::vector<int>{search[0].startHour, search[0].startMinute, search[0].startSecond}),
              (std::vector<int>{15, 0, 0}));

    EXPECT_EQ(PicturesToTheEnd(search[0]), 250);  // 10 s of H.264 at 25 pictures a second
    EXPECT_TRUE(simulator.Stop());
}
