/*
 * Shared steps for tests that work on the device list in the main window. The open helpers click a
 * button or emit a tree signal and return the dialog that must then be visible, while Commit hands
 * over a list and waits for the window to take it. What was stored is read back from the INI file
 * by a Python reader, independent of the program's own settings code. SetUp and TearDown also
 * clear the global nickname map, which would otherwise carry names from one test into the next.
 */
#include "DevListActionsFixture.h"

#include "AddDevHint.h"
#include "AddDevView.h"
#include "AddGroupView.h"
#include "DelGroupView.h"
#include "DevListWidget.h"
#include "IniReader.h"
#include "NicknameMap.h"
#include "SetGroupView.h"
#include "widgets/ITButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/Text.h"

#include <QJsonObject>
#include <QTest>

#include <mutex>

using YK::Protocol::Device::Info;

void DevListActionsFixture::SetUp()
{
    FrameFixture::SetUp();
    service.ConfigureClient();
    user = service.AddUser("alice", "Secret#1");
    // Taken last, so that the lock is held just for clearing the map and not while the window or
    // the service is being set up.
    std::lock_guard<std::mutex> guard(g_devListLock);
    g_nicknameMap.clear();
}

void DevListActionsFixture::TearDown()
{
    // The window is taken down before the lock is taken, so its closing code does not run while
    // this thread holds the mutex.
    FrameFixture::TearDown();
    std::lock_guard<std::mutex> guard(g_devListLock);
    g_nicknameMap.clear();
}

void DevListActionsFixture::Commit(const QList<DevListSystem::Group>& groups)
{
    view->DevLists()->setDevList(groups);
    // Waits for the number of groups and not for their contents. A list with as many groups as the
    // current one ends the wait at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->DevGroups().size() == groups.size(); }, kWaitMs));
}

AddDevView& DevListActionsFixture::OpenAddDialog()
{
    view->m_addDevButton->click();
    // EXPECT is used here because ASSERT returns without a value, which a function returning a
    // reference does not allow.
    EXPECT_TRUE(view->AddDevDialog() && view->AddDevDialog()->isVisible());
    return *view->AddDevDialog();
}

AddGroupView& DevListActionsFixture::OpenAddGroupDialog()
{
    emit view->DevTree()->sigAddGroup();
    EXPECT_TRUE(view->AddGroupDialog() && view->AddGroupDialog()->isVisible());
    return *view->AddGroupDialog();
}

SetGroupView& DevListActionsFixture::OpenSetGroupDialog(int groupId)
{
    // The id is the group's position in the list and must be a valid index.
    const auto& group = view->DevGroups()[groupId];
    emit view->DevTree()->sigSetGroup(group.name, groupId, group.devList);
    EXPECT_TRUE(view->SetGroupDialog() && view->SetGroupDialog()->isVisible());
    return *view->SetGroupDialog();
}

DelGroupView& DevListActionsFixture::OpenDelGroupDialog(int groupId)
{
    emit view->DevTree()->sigDelGroup(groupId);
    EXPECT_TRUE(view->DelGroupDialog() && view->DelGroupDialog()->isVisible());
    return *view->DelGroupDialog();
}

std::shared_ptr<std::vector<std::vector<int>>> DevListActionsFixture::WatchStatePolls()
{
    // Shared between the caller and the connected lambda, so the record stays valid whichever of
    // them ends first.
    auto polls = std::make_shared<std::vector<std::vector<int>>>();
    QObject::connect(view.data(), &MainView::sigGetDevState, view.data(),
                     [polls](QList<DevListSystem::Group>& groups) {
                         // One list per poll, in group order; a device that is in two groups
                         // appears twice.
                         std::vector<int> ids;
                         for (const auto& group : groups)
                             for (const auto& device : group.devList)
                                 ids.push_back(device.id);
                         polls->push_back(ids);
                     });
    return polls;
}

QString DevListActionsFixture::HintText(AddDevHint* hint)
{
    if (!hint)
        return QString();
    auto* text = hint->findChild<QYkWidget::Text*>();
    return text ? text->GetText() : QString();
}

bool DevListActionsFixture::BusyShown() const
{
    // Looks at direct children alone, so a loading sign inside a page or a dialog does not count
    // as the window being busy.
    for (auto* busy : view->findChildren<LoadingWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (busy->isVisible())
            return true;
    return false;
}

QString DevListActionsFixture::NicknameKey(const char* name) const
{
    return QStringLiteral("devices/%1/%2").arg(openedUser).arg(name);
}

std::map<int, std::vector<int>> DevListActionsFixture::StoredGroups() const
{
    std::map<int, std::vector<int>> groups;
    const auto names = StoredGroupNames();
    // Creates an entry for every stored group, so a group without devices appears as an empty list
    // and is not missing.
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        groups[i];
    // Without a stored device list the result is empty, even when group names exist.
    const auto devices = ReadIniVariantsWithPython(IniPath(), QStringLiteral("devices/%1/devlist").arg(openedUser));
    if (!devices)
        return {};
    for (const auto& entry : *devices) {
        const QJsonObject device = entry.toObject();
        // Each stored device carries the index of its group, and the order within a group follows
        // the file.
        groups[device["group"].toInt()].push_back(device["id"].toInt());
    }
    return groups;
}

std::vector<QString> DevListActionsFixture::StoredGroupNames() const
{
    std::vector<QString> names;
    // A missing entry gives no names, the same result as an empty group list.
    const auto groups = ReadIniVariantsWithPython(IniPath(), QStringLiteral("devices/%1/group").arg(openedUser));
    if (groups)
        for (const auto& entry : *groups)
            names.push_back(entry.toObject()["name"].toString());
    return names;
}
