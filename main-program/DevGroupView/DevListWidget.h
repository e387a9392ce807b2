#pragma once
// The device tree: the user's groups one under the other (GroupWidget), each with its device
// rows while expanded, and the "添加分组" button below them. It keeps only a copy of what its
// owner hands it; everything the user does leaves it as a signal. Several signals are inputs:
// the owner emits them on the tree, which has wired them on to every group and its rows.
// GUI thread only.
#include "DevListSystem.h"
#include "login/LoginHelper.h"
#include "widgets/Widget.h"

#include <QList>
#include <QMap>
#include <QWidget>

class ScrollArea;
class GroupWidget;

namespace QYkWidget {
class ITButton;
class VBLayout;
}  // namespace QYkWidget

class DevListWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int scrollAreaHeight READ scrollAreaHeight WRITE setScrollAreaHeight NOTIFY scrollAreaHeightChanged)
    Q_PROPERTY(QList<DevListSystem::Group> devList READ devList WRITE setDevList NOTIFY devListChanged)

public:
    using DeviceStat = YK::Protocol::Device::LoginHelper::DeviceStat;
    using Info = YK::Protocol::Device::Info;

    static constexpr int kBaseHeight = 68;  // the gap and the add-group button below the groups

    explicit DevListWidget(QWidget* parent);

    int scrollAreaHeight() const { return m_scrollAreaHeight; }
    void setScrollAreaHeight(int height);
    QList<DevListSystem::Group> devList() const { return m_devList; }
    void setDevList(const QList<DevListSystem::Group>& devList);

    // Sets the vertical scroll bar; with centre the value is brought to the middle of the column.
    void ScrollTo(bool centre, int value);

    // For the owner and tests.
    ScrollArea* Scroll() const { return m_scrollArea; }
    QWidget* Content() const { return m_content; }
    QList<GroupWidget*> Groups() const;
    QYkWidget::ITButton* AddGroupButton() const { return m_addGroupButton; }
    const QMap<int, DeviceStat>& StateMap() const { return m_devStateMap; }

signals:
    void scrollAreaHeightChanged();
    void devListChanged();
    void sigUpdateDevListInfo(QList<DevListSystem::Group>& list);
    void sigUpdateDevState(int devId, YK::Protocol::Device::LoginHelper::DeviceStat& state);
    void sigListExpandChange(bool isExpand, int groupId);
    void sigAddGroup();
    void sigSetGroup(QString groupName, int groupID, QList<YK::Protocol::Device::Info> devList);
    void sigDelGroup(int groupId);
    void sigRenameGroup(int groupId);
    void sigTopGroup(int groupId);
    void sigRefreshGroup();
    void sigDelDev(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigMoveGroup(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigStartPlay(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigStopPlay(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigDevDetail(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigCloudRecord(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigAlarmMessage(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigPressNotMenu();
    void sigPressed();
    void sigSelectIDChange(int selectDevId);
    void sigSetDevName(int selectDevId);
    void sigScrollBarValueChange(int v);
    void sigFindDev(int groupId, int devNum);
    void sigRenameGroupName(int groupId, QString& groupName);

public slots:
    void UpdateDevList(QList<DevListSystem::Group> devList,
                       QMap<int, YK::Protocol::Device::LoginHelper::DeviceStat>& devStateMap);
    void UpdateDevList(QList<DevListSystem::Group> devList);
    void UpdateDevListInfo(QList<DevListSystem::Group>& list);
    void UpdateDevState(int devId, YK::Protocol::Device::LoginHelper::DeviceStat& state);

private:
    // A new, empty content widget in the scroll area, the old one deleted.
    void ReplaceContent(bool withBackground);
    void BuildGroups();
    void WireGroup(GroupWidget* group);
    void AddGroupButtonRow();

    int m_scrollAreaHeight = 0;
    QList<DevListSystem::Group> m_devList;
    ScrollArea* m_scrollArea = nullptr;
    QYkWidget::Widget* m_content = nullptr;
    QYkWidget::VBLayout* m_contentLayout = nullptr;
    QYkWidget::ITButton* m_addGroupButton = nullptr;
    DeviceStat m_defaultStat;
    QMap<int, DeviceStat> m_devStateMap;
};
