#pragma once
// The cloud-disk worker against the fake account and cloud-disk services on 127.0.0.1:
// the account's bucket 0 holds the cloud disk's hosts.
#include "AccountService.h"
#include "CloudDiskService.h"
#include "CloudDiskSystem.h"
#include "utility/Config.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

class CloudSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        accounts.ConfigureClient();
        user = accounts.AddUser("carol", "Secret#123");
        disk = std::make_unique<Fakes::CloudDiskService>(user.id, user.token);
        accounts.SetBucket(0, disk->Bucket());
        user.bucket = 0;
        accounts.UpdateUser(user);
        system = std::make_unique<CloudDiskSystem>([this](int ms) {
            std::lock_guard<std::mutex> lock(sleepMutex);
            sleeps.push_back(ms);
        });
    }
    void TearDown() override
    {
        system.reset();
        YK::Utility::Config::ClearOverrides();
    }

    // Runs f on the worker thread, as a queued signal would.
    template <typename F>
    void OnWorker(F f)
    {
        QMetaObject::invokeMethod(system.get(), f, Qt::QueuedConnection);
    }
    // QSignalSpy records on the emitting thread, so a signal may be counted before a
    // wait() starts: wait for the count instead.
    static bool Reached(QSignalSpy& spy, int count, int timeoutMs = 25000)
    {
        QElapsedTimer clock;
        clock.start();
        while (spy.count() < count && clock.elapsed() < timeoutMs)
            QTest::qWait(10);
        return spy.count() >= count;
    }
    QString Token() const { return QString::fromStdString(user.token); }

    Fakes::AccountService accounts;
    Fakes::AccountService::User user;
    std::unique_ptr<Fakes::CloudDiskService> disk;
    std::unique_ptr<CloudDiskSystem> system;
    std::mutex sleepMutex;  // guards sleeps
    std::vector<int> sleeps;
};
