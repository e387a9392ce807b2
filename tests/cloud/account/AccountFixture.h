#pragma once
// Every account test talks to the fake account service on 127.0.0.1, which checks each
// request's signature and password cipher with OpenSSL on its own.
#include "AccountService.h"
#include "account/Account.h"
#include "utility/Config.h"

#include <gtest/gtest.h>

#include <memory>

using YK::Protocol::Account;

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = std::make_unique<Fakes::AccountService>();
        service->ConfigureClient();
        user = service->AddUser("alice", "Secret#123");
    }

    void TearDown() override
    {
        // Every request of every test carried the signature the service computes itself.
        EXPECT_EQ(service->SignatureFailures(), 0);
        Account::SetLogoutFunc({});
        YK::Utility::Config::ClearOverrides();
        service.reset();
    }

    // A session object for the test user, as the main program makes it.
    Account Session() const { return Account(user.id, user.token); }

    static void ExpectResponse(const Account::Response& r, int result, int errorCode)
    {
        EXPECT_EQ(r.result, result);
        EXPECT_EQ(r.errorCode, errorCode);
    }

    std::unique_ptr<Fakes::AccountService> service;
    Fakes::AccountService::User user;
};
