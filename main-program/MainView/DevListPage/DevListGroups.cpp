// The device-list page's group actions: add a group, set its name and members, delete it.
// A device belongs to at most one user group; group 0 keeps every device.
#include "MainView.h"

#include "AddGroupView.h"
#include "DelGroupView.h"
#include "DevListWidget.h"
#include "DialogOnce.h"
#include "SetGroupView.h"

#include <algorithm>

using YK::Protocol::Device::Info;

namespace {

// Creates, edits and deletes user groups in m_devList, where a group's id is its position. Each
// action opens a dialog whose signal leads back here, changes m_devList and then calls
// CommitDevList. Before a group receives its members they are taken out of the user groups, which
// keeps a device in one of them at most. Group 0 is left out of removal, editing and deletion.
bool HasGroupNamed(const QList<DevListSystem::Group>& groups, const QString& name)
{
    return std::any_of(groups.cbegin(), groups.cend(), [&](const auto& group) { return group.name == name; });
}

// Membership goes by id: two copies of one device may differ (a password changed in one group).
void RemoveFromUserGroups(QList<DevListSystem::Group>& groups, const QList<Info>& members)
{
    // Starts at 1 to pass over group 0. With groups {5, 7} and {9} and members 7 and 9, the result
    // is {5} and an empty group, which stays in the list.
    for (int g = 1; g < groups.size(); ++g) {
        auto& devices = groups[g].devList;
        devices.erase(std::remove_if(devices.begin(), devices.end(),
                                     [&](const Info& device) {
                                         return std::any_of(members.cbegin(), members.cend(),
                                                            [&](const Info& m) { return m.id == device.id; });
                                     }),
                      devices.end());
    }
}

}  // namespace

void MainView::OnAddGroupRequest()
{
    if (RaiseIfShown(m_addGroupView))
        return;
    // The dialog offers the devices of group 0, or none while there is no group at all.
    m_addGroupView = QSharedPointer<AddGroupView>::create(m_devList.isEmpty() ? QList<Info>() : m_devList[0].devList,
                                                          this);
    PresentDialog(m_addGroupView.data());
    connect(m_addGroupView.data(), &QYkWidget::Window::closed, m_addGroupView.data(), &QWidget::close);
    connect(m_addGroupView.data(), &AddGroupView::sigAddGroup, this, &MainView::OnAddGroup);
}

void MainView::OnAddGroup(QString groupName, QList<Info> infoList)
{
    // The comparison is exact and case-sensitive and includes group 0's name. A taken name leaves
    // the dialog open for another try.
    if (HasGroupNamed(m_devList, groupName)) {
        m_addGroupView->ShowExistHint();
        return;
    }
    // Has to come before the append; afterwards it would strip the new group of its own members.
    RemoveFromUserGroups(m_devList, infoList);
    m_devList.append(DevListSystem::Group{groupName, true, infoList});
    CommitDevList();
    m_addGroupView->close();
}

void MainView::OnSetGroupRequest(QString groupName, int groupId, QList<Info> devList)
{
    if (RaiseIfShown(m_setGroupView))
        return;
    m_setGroupView = QSharedPointer<SetGroupView>::create(
        groupName, devList, m_devList.isEmpty() ? QList<Info>() : m_devList[0].devList, this);
    PresentDialog(m_setGroupView.data());
    connect(m_setGroupView.data(), &QYkWidget::Window::closed, m_setGroupView.data(), &QWidget::close);
    // The group's old name decides whether a name is taken; the tree's copy carries the shown one.
    const QString oldName = groupId >= 0 && groupId < m_devList.size() ? m_devList[groupId].name : groupName;
    connect(m_setGroupView.data(), &SetGroupView::sigSaveGroup, this,
            [this, groupId, oldName](QString name, QList<Info> infoList) {
                // An unchanged name is let through, as the group would otherwise collide with
                // itself.
                if (name != oldName && HasGroupNamed(m_devList, name)) {
                    m_setGroupView->ShowExistHint();
                    return;
                }
                OnSaveGroup(groupId, name, infoList);
            });
    connect(m_setGroupView.data(), &SetGroupView::sigDelGroup, this, [this, groupId] {
        m_delGroupIndex = groupId;
        // Checked here as well as in DeleteGroupAt, which reports nothing back: the dialog closes
        // only when a group is really deleted.
        if (groupId <= 0 || groupId >= m_devList.size())
            return;
        DeleteGroupAt(groupId);
        m_setGroupView->close();
    });
}

void MainView::OnSaveGroup(int groupId, QString groupName, QList<Info> infoList)
{
    // Group 0 keeps every device and its own name.
    if (groupId <= 0 || groupId >= m_devList.size())
        return;
    // The tree is told before the name is overwritten, because the comparison needs the old one.
    if (groupName != m_devList[groupId].name)
        emit m_devTree->sigRenameGroupName(groupId, groupName);
    // This also empties the edited group of the chosen members; the assignment below puts the full
    // selection back. infoList is a separate copy and is not affected.
    RemoveFromUserGroups(m_devList, infoList);
    m_devList[groupId].name = groupName;
    m_devList[groupId].expand = true;
    m_devList[groupId].devList = infoList;
    CommitDevList();
    m_setGroupView->close();
}

void MainView::OnDelGroupRequest(int groupId)
{
    // Stored before the check for an open dialog: the confirmation reads m_delGroupIndex when it
    // fires, so a dialog already on screen then applies to the group asked for last.
    m_delGroupIndex = groupId;
    if (RaiseIfShown(m_delGroupView))
        return;
    m_delGroupView = QSharedPointer<DelGroupView>::create(this);
    PresentDialog(m_delGroupView.data());
    connect(m_delGroupView.data(), &QYkWidget::Window::closed, m_delGroupView.data(), &QWidget::close);
    connect(m_delGroupView.data(), &DelGroupView::sigDelGroup, this, [this] { DeleteGroupAt(m_delGroupIndex); });
}

void MainView::DeleteGroupAt(int groupId)
{
    // Group 0 is the list of all devices; it is never deleted.
    if (groupId <= 0 || groupId >= m_devList.size())
        return;
    // Later groups move down by one, so the group at 3 becomes 2 once 2 is removed. The devices
    // themselves stay listed in group 0.
    m_devList.removeAt(groupId);
    CommitDevList();
}
