/*
 * Fills the shared group form with an existing group's name and members and adds a row with the
 * two buttons. Removing is passed straight on as a signal, while saving first reads the form and
 * reports only if that succeeds.
 */
#include "SetGroupView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TButton.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <utility>

using YK::Protocol::Device::Info;

SetGroupView::SetGroupView(QString groupName, QList<Info> members, QList<Info> allDevices, QWidget* parent)
    : GroupEditView({tr("设置分组"), tr("分组名称"), tr("请输入分组名称"), tr("分组已存在!"), tr("分组名称不能为空！")},
                    std::move(allDevices), parent)
{
    // The base class has already received all devices by now, so the members can be ticked among
    // them. allDevices was moved from and must not be read here.
    NameInput()->setText(groupName);
    ChooseMembers(members);

    QYkWidget::TButton* remove = MakeRoundButton(tr("移除"));
    remove->SetFlat(true, false);
    remove->SetColors(DialogParts::RemoveColors());
    QYkWidget::TButton* save = MakeRoundButton(tr("保存"));
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::VSItem(36));
    row->addWidget(remove);
    row->addItem(new QYkWidget::HSItem(40));
    row->addWidget(save);
    row->addItem(new QYkWidget::FSItem());
    Column()->addLayout(row);
    DialogParts::AddGap(Column(), 24);

    connect(remove, &QAbstractButton::clicked, this, &SetGroupView::sigDelGroup);
    connect(save, &QAbstractButton::clicked, this, [this] {
        QString name;
        QList<Info> chosen;
        if (ReadForm(name, chosen))
            emit sigSaveGroup(name, chosen);
    });
}
