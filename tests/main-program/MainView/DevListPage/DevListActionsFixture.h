#pragma once
// A main window with the account service for the device-list page's actions, and readers of
// what the page wrote to the settings store (through Python, apart from the code under test).
#include "AccountService.h"
#include "DevListTestData.h"
#include "FrameFixture.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class AddDevHint;
class AddDevView;
class AddGroupView;
class DelGroupView;
class SetGroupView;

class DevListActionsFixture : public FrameFixture {
protected:
    static constexpr int kWaitMs = 20000;

    void SetUp() override;
    void TearDown() override;

    // The frame's window, remembering whose list it keeps.
    MainView* Open(int userId, const QString& token = QString())
    {
        openedUser = userId;
        return FrameFixture::Open(userId, token);
    }
    MainView* OpenUser() { return Open(user.id, QString::fromStdString(user.token)); }
    static YK::Protocol::Device::Info Device(int id) { return DevListTestData::Device(id); }
    static DevListSystem::Group Group(const QString& name, const QList<int>& ids)
    {
        return DevListTestData::Group(name, ids);
    }
    // Commits groups through the list worker, as the page's own commits do.
    void Commit(const QList<DevListSystem::Group>& groups);

    AddDevView& OpenAddDialog();
    AddGroupView& OpenAddGroupDialog();
    SetGroupView& OpenSetGroupDialog(int groupId);
    DelGroupView& OpenDelGroupDialog(int groupId);
    // The ids of every sigGetDevState's groups, one entry per emission.
    std::shared_ptr<std::vector<std::vector<int>>> WatchStatePolls();
    static QString HintText(AddDevHint* hint);
    bool BusyShown() const;

    // The stored list of the window's user: group index -> device ids in stored order.
    std::map<int, std::vector<int>> StoredGroups() const;
    std::vector<QString> StoredGroupNames() const;
    QString NicknameKey(const char* name) const;

    Fakes::AccountService service;
    Fakes::AccountService::User user;
    int openedUser = 0;
};
