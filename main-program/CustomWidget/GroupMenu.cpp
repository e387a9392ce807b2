/*
 * Shows three group actions in a painted panel; a click emits the matching signal and then hides
 * the menu. DisableGroupEdit leaves only adding available, for use where a group may not be
 * changed. Closing deletes the object, so it can be reused only after hiding.
 */
#include "GroupMenu.h"

#include "MenuParts.h"
#include "SettingsLanguage.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/ITButton.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

using MenuParts::EmitThenHide;
using MenuParts::Grey;
using MenuParts::Invisible;
using MenuParts::MakeItem;

GroupMenu::GroupMenu(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const bool english = SettingsLanguage::Read() == SettingsLanguage::kEnglish;
    // Three items of 36 take 108 of the 140, leaving 32 for the shadow and the flexible gaps.
    setFixedSize(english ? 154 : 124, 140);

    m_add = MakeItem({QStringLiteral(":/UI/rightclick_btn_add-group.png")}, tr("添加分组"),
                     QSize(english ? 150 : 84, 36), Invisible(), this);
    m_set = MakeItem({QStringLiteral(":/UI/rightclick_btn_set-group.png")}, tr("设置分组"),
                     QSize(english ? 150 : 84, 36), Grey(), this);
    m_delete = MakeItem({QStringLiteral(":/UI/rightclick_btn_delete-group.png")}, tr("删除分组"),
                        QSize(english ? 170 : 84, 36), Grey(), this);

    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::FSItem());
    for (QYkWidget::ITButton* item : {m_add, m_set, m_delete}) {
        auto* row = new QYkWidget::HBLayout();
        row->addWidget(item);
        if (english)
            row->addItem(new QYkWidget::VSItem(36));
        column->addLayout(row);
    }
    column->addItem(new QYkWidget::FSItem());
    setLayout(column);

    EmitThenHide(m_add, this, &GroupMenu::sigAddGroup);
    EmitThenHide(m_set, this, &GroupMenu::sigSetGroup);
    EmitThenHide(m_delete, this, &GroupMenu::sigDelGroup);
}

// Disabled buttons send no clicks, so neither sigSetGroup nor sigDelGroup can come from them
// afterwards. Nothing in these methods enables them again.
void GroupMenu::DisableGroupEdit()
{
    // Only the first of the two fades to its disabled colours now; the second keeps its look
    // until its colours are next updated.
    m_set->SetDisabled(true, false);
    m_delete->QWidget::setDisabled(true);
}

// The empty body leaves the press accepted, so it does not travel on to the parent; calling the
// base version would pass it on.
void GroupMenu::mousePressEvent(QMouseEvent*) {}

void GroupMenu::paintEvent(QPaintEvent*)
{
    MenuParts::PaintShadowPanel(this, m_shadowWidth, m_radius);
}

// The event stays accepted, so closing goes ahead and the delete-on-close attribute takes effect.
void GroupMenu::closeEvent(QCloseEvent*) {}

void GroupMenu::hideEvent(QHideEvent*) {}
