#pragma once
// Every cloud-disk test talks to the fake cloud disk on 127.0.0.1, which decodes and
// checks each request on its own (OpenSSL, byte layouts from the wire tables).
#include "CloudDiskService.h"
#include "account/Account.h"

#include <gtest/gtest.h>

#include <string>

using YK::Protocol::Account;

class CloudDiskTest : public ::testing::Test {
public:
    static constexpr int kUserId = 1001;
    static constexpr const char* kToken = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";

protected:

    Account::ECSIP HttpHost() const { return {"127.0.0.1", service.httpPort()}; }
    Account::ECSIP VideoHost() const { return {"127.0.0.1", service.playPort()}; }
    int ListRequests() const { return static_cast<int>(service.Requests("/list.php").size()); }

    Fakes::CloudDiskService service{kUserId, kToken};
};
