/*
 * Checks that login data made from a default Info names no device, that copies keep their relay
 * state, and that frame type and rate selector together decide the audio sample rate.
 */
#include "deviceinfo/DeviceInfo.h"

#include <gtest/gtest.h>

using namespace YK::Protocol::Device;

TEST(DeviceInfo, LoginInfoFromDefaultInfoNamesNoDevice)
{
    const LoginInfo login{Info{}};
    const Info& base = login;
    EXPECT_EQ(base.id, 0);
    EXPECT_EQ(base.port, 0);
    EXPECT_TRUE(base.ip.empty());
    EXPECT_TRUE(base.userName.empty());
    EXPECT_EQ(base.serviceId, 0);
    EXPECT_FALSE(login.lan);
    EXPECT_FALSE(login.relay);
}

TEST(DeviceInfo, CopiesKeepLoginStateAndCompareById)
{
    Info info;
    info.id = 1234567;
    info.ip = "127.0.0.1";
    info.userName = "admin";
    LoginInfo login(info);
    login.relay = true;
    login.relayHost = "127.0.0.2";
    login.relayPort = 8800;
    const LoginInfo copy = login;
    EXPECT_TRUE(copy.relay);
    EXPECT_FALSE(copy.lan);
    EXPECT_EQ(copy.relayHost, "127.0.0.2");
    EXPECT_EQ(copy.relayPort, 8800);
    // The cast compares just the Info part, leaving the login state out.
    EXPECT_EQ(static_cast<const Info&>(copy), info);

    Info other = info;
    other.id = 7654321;
    EXPECT_NE(other, info);
}

TEST(DeviceInfo, AudioRateSelector)
{
    struct Case { int type; bool sel; int rate; };
    // Type 24 doubles from 16000 to 32000 with the selector, while type 0 gives 0 even with it
    // set.
    const Case cases[] = {{21, false, 8000}, {22, true, 16000}, {26, false, 8000},
                          {24, false, 16000}, {24, true, 32000}, {0, true, 0}};
    for (const auto& c : cases) {
        FrameData f;
        f.type = c.type;
        f.audio16k = c.sel;
        EXPECT_EQ(AudioSampleRate(f), c.rate) << c.type;
    }
    EXPECT_EQ(FrameData{}.type, -1);
}
