// The intercom worker: one talk session per window, blocks to the window's session.
#include "IntercomFixture.h"

#include <QTest>

using Talk = Fakes::IntercomService::Talk;

namespace {

std::vector<char> Block(char value, std::size_t size = 256)
{
    return std::vector<char>(size, value);
}

}  // namespace

// Here a refused talk is still a session: HasAreaSession follows what the window asked for, not
// whether the device agreed.
TEST_F(IntercomFixture, AFailedTalkStillKeepsTheWindowsSessionUntilItIsStopped)
{
    // Set before the start, so that the first request already meets the refusal.
    Talks().setOpenResult(Fakes::Role::Device, Fakes::IntercomService::kRefused);
    StartIntercom(kArea, Login());
    EXPECT_TRUE(intercom->HasAreaSession(kArea));
    EXPECT_TRUE(LogLines().contains("Start Suc"));
    // Refused twice: the session goes on asking while the window keeps it.
    ASSERT_TRUE(WaitForTalks(2));
    EXPECT_TRUE(intercom->HasAreaSession(kArea));
    StopAreaIntercom(kArea);
    EXPECT_FALSE(intercom->HasAreaSession(kArea));
    // The session is expected gone as soon as the stop returns, but the simulator sees the
    // connection close in its own time, so that is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Talks().talks().back().connectionOpen; }, kWaitMs));
    StopAreaIntercom(kArea);  // nothing left to stop
}

TEST_F(IntercomFixture, ASecondStartIntercomEndsTheFirstTalk)
{
    StartIntercom(kArea, Login());
    ASSERT_TRUE(WaitForTalks(1));
    StartIntercom(kArea, Login());
    ASSERT_TRUE(WaitForTalks(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Talks().talks()[0].connectionOpen; }, kWaitMs))
        << "the first talk's connection is still open";
    intercom->InputAudio(kArea, Block(7));
    // The wait counts bytes over all talks and would end just as well if the block went to the
    // first one; the checks per talk below tell them apart.
    ASSERT_TRUE(WaitForAudio(256));
    const auto talks = Talks().talks();
    EXPECT_TRUE(talks[0].audioPackets.empty());
    EXPECT_EQ(talks[1].audio(), std::vector<uint8_t>(256, 7));
    EXPECT_TRUE(talks[1].connectionOpen);
}

TEST_F(IntercomFixture, BlocksForAWindowWithoutASessionAreDropped)
{
    StartIntercom(kArea, Login());
    ASSERT_TRUE(WaitForTalks(1));
    intercom->InputAudio(kArea + 1, Block(1));
    intercom->InputAudio(kArea, Block(2));
    // The block of the window with a session arrives alone.
    ASSERT_TRUE(WaitForAudio(256));
    StopAreaIntercom(kArea);
    intercom->InputAudio(kArea, Block(3));
    // Exactly 256 twos: neither the ones for the window without a session nor the threes sent
    // after the stop are among them.
    EXPECT_EQ(Talks().audio(), std::vector<uint8_t>(256, 2));
    EXPECT_EQ(Talks().talkCount(), 1);
}

TEST_F(IntercomFixture, WindowsTalkToTheirOwnDevices)
{
    Fakes::DeviceSimulator other(kDeviceId + 1, "admin", kPassword);
    Fakes::DeviceProfile profile;
    profile.session = kSession;
    other.setProfile(profile);
    const Fakes::Endpoint otherDevice = other.listen(Fakes::Role::Device, "127.0.0.3");
    // Only id, address and port are replaced. The rest of the login has to suit the second
    // simulator too, so that one is made with the same password and session.
    auto otherLogin = Login();
    otherLogin.id = kDeviceId + 1;
    otherLogin.ip = otherDevice.address;
    otherLogin.port = otherDevice.port;

    StartIntercom(0, Login());
    StartIntercom(1, otherLogin);
    ASSERT_TRUE(WaitForTalks(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.intercom().talkCount() == 1; }, kWaitMs));
    // Fed in the reverse order of the starts and with different values, so blocks sent to the
    // wrong device show in the contents.
    intercom->InputAudio(1, Block(5, 100));
    intercom->InputAudio(0, Block(4, 100));
    ASSERT_TRUE(WaitForAudio(100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.intercom().audio().size() >= 100; }, kWaitMs));
    EXPECT_EQ(Talks().audio(), std::vector<uint8_t>(100, 4));
    EXPECT_EQ(other.intercom().audio(), std::vector<uint8_t>(100, 5));
}

TEST_F(IntercomFixture, TheWorkerEndsTheTalksThatAreLeftWhenItGoes)
{
    StartIntercom(kArea, Login());
    StartIntercom(kArea + 1, Login());
    ASSERT_TRUE(WaitForTalks(2));
    // Neither window was stopped, so closing both connections is left to the worker's destructor.
    intercom.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const Talk& talk : Talks().talks()) {
            if (talk.connectionOpen)
                return false;
        }
        return true;
    }, kWaitMs));
}
