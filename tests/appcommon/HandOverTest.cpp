#include "appcommon/HandOver.h"

#include <gtest/gtest.h>

namespace {

TEST(HandOverTest, SiblingEnvironmentCarriesNoToken)
{
    qputenv("VYR_ACCESS_TOKEN", "secret");
    qputenv("VYR_HANDOVER_PROBE", "kept");
    const QProcessEnvironment env = HandOver::SiblingEnvironment();
    EXPECT_FALSE(env.contains("VYR_ACCESS_TOKEN"));
    EXPECT_EQ(env.value("VYR_HANDOVER_PROBE"), "kept");
    qunsetenv("VYR_ACCESS_TOKEN");
    qunsetenv("VYR_HANDOVER_PROBE");
}

TEST(HandOverTest, ExitSeamReturnsTheCode)
{
    int code = -1;
    HandOver::SetExitSeam([&](int c) { code = c; });
    HandOver::Exit(0);
    HandOver::SetExitSeam({});
    EXPECT_EQ(code, 0);
}

}  // namespace
