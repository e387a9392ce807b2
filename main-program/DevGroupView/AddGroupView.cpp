/*
 * Puts a save button below the form of GroupEditView and, on a click, reports the name and devices
 * that ReadForm fills in.
 */
#include "AddGroupView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

#include <utility>

using YK::Protocol::Device::Info;

AddGroupView::AddGroupView(QList<Info> devices, QWidget* parent)
    : GroupEditView({tr("添加分组"), tr("分组名称"), tr("请输入分组名称"), tr("分组已存在!"), tr("分组名称不能为空！")},
                    std::move(devices), parent)
{
    QYkWidget::TButton* save = MakeRoundButton(tr("保存"));
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(save);
    row->addItem(new QYkWidget::FSItem());
    Column()->addLayout(row);
    DialogParts::AddGap(Column(), 24);

    connect(save, &QAbstractButton::clicked, this, [this] {
        QString name;
        QList<Info> chosen;
        // When ReadForm returns false, no signal goes out. Closing is left to the receiver in
        // either case.
        if (ReadForm(name, chosen))
            emit sigAddGroup(name, chosen);
    });
}
