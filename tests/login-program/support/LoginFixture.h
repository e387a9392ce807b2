#pragma once
// The login program's workers talk to the fake account service on 127.0.0.1, which checks
// every request's signature and password cipher with OpenSSL on its own. Every line the
// workers and the account library write during a test is kept and searched for secrets at
// its end.
#include "AccountService.h"
#include "LogWatch.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace LoginTest {

constexpr int kDeadlineMs = 20000;
// The account every test starts with.
constexpr const char* kPassword = "Secret#1";  // 8 characters
constexpr const char* kPhone = "86+13800000000";
constexpr const char* kMail = "alice@example.com";

QString U(const char* utf8);

class Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Test thread. Points the account library at an address that refuses connections.
    void CloseService();
    // Test thread. Points it at the fake service again.
    void OpenService();
    // Test thread. The requests the fake received to suffix.
    int Requests(const std::string& suffix) const;
    // Test thread. Waits, with the deadline, until spy holds count signals.
    static bool WaitFor(const QSignalSpy& spy, int count);

    std::unique_ptr<Fakes::AccountService> service;
    // "alice" with kPassword, kPhone and kMail.
    Fakes::AccountService::User user;
    std::string closedUrl;
    LogWatch log;
    // Searched for in every line at the end of the test.
    QStringList secrets;
};

}  // namespace LoginTest
