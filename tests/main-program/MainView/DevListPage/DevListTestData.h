#pragma once
// Device records, groups and account request counts of the device-list page's tests.
#include "AccountService.h"
#include "DevListSystem.h"

#include <string>

namespace DevListTestData {

inline YK::Protocol::Device::Info Device(int id)
{
    YK::Protocol::Device::Info info;
    info.id = id;
    info.userName = "admin";
    info.password = "pw";
    return info;
}

inline DevListSystem::Group Group(const QString& name, const QList<int>& ids, bool expand = true)
{
    DevListSystem::Group group;
    group.name = name;
    group.expand = expand;
    for (int id : ids)
        group.devList << Device(id);
    return group;
}

// The requests the service received to suffix.
inline int AccountRequests(const Fakes::AccountService& service, const std::string& suffix)
{
    int n = 0;
    for (const auto& seen : service.Requests())
        n += seen.suffix == suffix ? 1 : 0;
    return n;
}

}  // namespace DevListTestData
