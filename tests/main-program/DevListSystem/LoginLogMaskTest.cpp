/*
 * Checks that LoginLogMask::Apply replaces the user names and passwords of the Scope objects alive
 * at that moment, and stops when a Scope ends.
 */
#include "LoginLogMask.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LoginLogMask, MasksTheCredentialsOfEveryLoginInProgress)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    auto first = std::make_unique<LoginLogMask::Scope>("admin", "admin-pass");
    const LoginLogMask::Scope second("operator", "s3cret");
    // An empty password must match nothing, which is why the quotes in the last case stay empty.
    const LoginLogMask::Scope noPassword("viewer", "");
    // In the third case two adjacent passwords give two masks, six stars in a row.
    const Case cases[] = {
        {"Device:1234567 lan login result:1001", "Device:1234567 lan login result:1001"},
        {"user admin password admin-pass", "user *** password ***"},  // the longer text first
        {"s3crets3cret and operator", "****** and ***"},
        {"viewer logged in with ''", "*** logged in with ''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginLogMask::Apply(c.line), c.expected) << c.line;

    // A finished login's credentials are no longer masked; the others still are.
    first.reset();
    EXPECT_EQ(LoginLogMask::Apply("admin s3cret"), "admin ***");
}

TEST(LoginLogMask, SameCredentialsOfTwoLoginsStayMaskedUntilBothEnd)
{
    auto first = std::make_unique<LoginLogMask::Scope>("admin", "pw");
    const LoginLogMask::Scope second("admin", "pw");
    // The second scope holds the same pair, so ending the first must not unmask it.
    first.reset();
    EXPECT_EQ(LoginLogMask::Apply("admin:pw"), "***:***");
}
