#pragma once

#include "GroupEditView.h"

// The dialog "添加分组": a name for a new group and its members picked from tiles. "保存" only
// reports; the receiver decides whether the name is new, and closes the dialog or calls
// ShowExistHint(). GUI thread only.
class AddGroupView : public GroupEditView
{
    Q_OBJECT

public:
    AddGroupView(QList<YK::Protocol::Device::Info> devices, QWidget* parent);

signals:
    // A name was typed; the chosen devices in tile order, possibly none.
    void sigAddGroup(QString groupName, QList<YK::Protocol::Device::Info> infoList);
};
