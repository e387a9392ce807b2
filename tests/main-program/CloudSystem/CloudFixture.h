#pragma once
// The account service and the cloud-storage service on loopback, with a signed-in user
// whose playback hosts are the cloud-storage service's.
#include "AccountService.h"
#include "CloudStorageService.h"
#include "CloudStorageSystem.h"
#include "SystemProbe.h"
#include "utility/Config.h"

#include <gtest/gtest.h>

constexpr int32_t kCloudDevice = 5200300;
constexpr int64_t kCloudDay = 1767225600;  // 2026-01-01 00:00:00 UTC, seconds

class CloudFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        YK::Utility::Config::ClearOverrides();
        account.ConfigureClient();
        user = account.AddUser("carol", "Secret#123");
        user.bucket = 0;
        account.UpdateUser(user);
        account.SetBucket(0, {{"127.0.0.1", 1}, {"127.0.0.1", 1}, {"127.0.0.1", 1}});
        storage.ServeAccount(account);
        storage.AllowToken(user.token);
    }

    void TearDown() override { YK::Utility::Config::ClearOverrides(); }

    // Test thread. Runs a search on the worker thread without waiting for it.
    void Search(CloudStorageSystem& system, int64_t begin, int64_t end)
    {
        const QString token = QString::fromStdString(user.token);
        const int userId = user.id;
        QMetaObject::invokeMethod(&system, [&system, token, userId, begin, end] {
            system.GetCloudStorageVideoList(kCloudDevice, token, userId, YK::Protocol::CloudStorage::VideoAll, begin, end);
        });
    }

    Fakes::AccountService account;
    Fakes::CloudStorageService storage;
    Fakes::AccountService::User user;
};
