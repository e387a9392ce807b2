/*
 * Checks that an override wins over the caller's default until all overrides are cleared, and that
 * a destination host is judged by its text, with loopback mode switched on and off through an
 * environment variable.
 */
#include "utility/Config.h"
#include "utility/Net.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace YK::Utility;

TEST(Config, OverrideBeatsDefaultAndClears)
{
    EXPECT_EQ(Config::Text("test.host", "example.org"), "example.org");
    Config::Override("test.host", "127.0.0.1");
    Config::Override("test.port", "8800");
    Config::Override("test.bad", "12ab");
    EXPECT_EQ(Config::Text("test.host", "example.org"), "127.0.0.1");
    EXPECT_EQ(Config::Number("test.port", 1), 8800);
    // Digits followed by letters do not count as a number: "12ab" gives the caller's default 7,
    // not 12.
    EXPECT_EQ(Config::Number("test.bad", 7), 7);
    Config::ClearOverrides();
    EXPECT_EQ(Config::Number("test.port", 1), 1);
}

TEST(Net, LoopbackGuard)
{
    struct Case {
        const char* host;
        bool allowedInLoopbackMode;
    };
    const Case cases[] = {
        {"127.0.0.1", true}, {"127.255.1.9", true}, {"localhost", true},
        {"128.0.0.1", false}, {"192.0.2.10", false}, {"198.51.100.1", false},
        {"example.org", false}, {"", false}, {"127.0.0", false},
    };
    ASSERT_EQ(setenv("VYR_LOOPBACK_ONLY", "1", 1), 0);
    for (const auto& c : cases)
        EXPECT_EQ(Net::DestinationAllowed(c.host), c.allowedInLoopbackMode) << c.host;
    ASSERT_EQ(setenv("VYR_LOOPBACK_ONLY", "0", 1), 0);
    for (const auto& c : cases)
        EXPECT_TRUE(Net::DestinationAllowed(c.host)) << c.host;
    // Back to "1", since the variable outlives this test and other tests need it.
    setenv("VYR_LOOPBACK_ONLY", "1", 1);
}
