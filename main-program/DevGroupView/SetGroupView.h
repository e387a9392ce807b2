#pragma once

#include "GroupEditView.h"

// The dialog "设置分组" of an existing group: its name and its members, ticked at the start. "保存"
// and "移除" only report; the receiver saves or deletes the group and closes the dialog, or calls
// ShowExistHint() when the name belongs to another group. GUI thread only.
class SetGroupView : public GroupEditView
{
    Q_OBJECT

public:
    // Members missing from allDevices get no tile.
    SetGroupView(QString groupName, QList<YK::Protocol::Device::Info> members,
                 QList<YK::Protocol::Device::Info> allDevices, QWidget* parent);

signals:
    // A name is set; the chosen devices in the order of all devices, possibly none.
    void sigSaveGroup(QString groupName, QList<YK::Protocol::Device::Info> infoList);
    // "移除" was pressed; nothing is asked and the dialog stays shown.
    void sigDelGroup();
};
