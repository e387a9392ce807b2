/*
 * Builds a drop-down whose rows are plain buttons, each tied to a row number, and turns a click
 * into that number. The constructor makes the rows from the ids, with their texts looked up in the
 * shared nickname map, and adds one more row after the last id. A click emits sigSelectId and then
 * closes the menu, which passes through closeEvent and so emits sigClosed as the second signal.
 */
#include "IdSelectMenu.h"

#include "MenuParts.h"
#include "NicknameMap.h"
#include "widgets/ButtonColors.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

#include <mutex>

namespace {

// Used both for the rows and for the menu's own height, so the two stay in step.
constexpr int kRowHeight = 24;

QYkWidget::ButtonColors RowColors()
{
    const QColor none("");
    const QYkWidget::ButtonColors::Group box{QColor("#ffffff"), QColor("#F5F5F5"), QColor("#F5F5F5"), none};
    const QYkWidget::ButtonColors::Group border{QColor("#00000000"), QColor("#00000000"), QColor("#00000000"),
                                                QColor("#00000000")};
    const QYkWidget::ButtonColors::Group text{QColor("#5E5E5E"), QColor("#5E5E5E"), QColor("#5E5E5E"), none};
    return QYkWidget::ButtonColors(box, border, text, QYkWidget::ButtonColors().flatText);
}

QYkWidget::TButton* MakeRow(const QString& text, QWidget* menu)
{
    auto* button = new QYkWidget::TButton(text, menu);
    button->SetColors(RowColors());
    button->SetFontSize(12);
    button->setFixedHeight(kRowHeight);
    button->SetRadius(0);
    return button;
}

// The nickname the user gave the device, or "ID:<id>".
QString RowText(const QString& id)
{
    {
        // The lock covers the lookup and the copy made for the return value, since the iterator is
        // valid only while the map cannot change. An id that is not a number is looked up as 0,
        // but the fallback text keeps it as given.
        const std::lock_guard<std::mutex> lock(g_devListLock);
        const auto nickname = g_nicknameMap.constFind(id.toInt());
        if (nickname != g_nicknameMap.constEnd())
            return *nickname;
    }
    return IdSelectMenu::tr("ID:%1").arg(id);
}

}  // namespace

IdSelectMenu::IdSelectMenu(QStringList ids, QWidget* parent) : Widget(parent), m_ids(std::move(ids))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // One row more than there are ids: 3 ids give 136 px, of which four rows take 96 and the
    // margins 10, leaving 30 px.
    setFixedSize(122, kRowHeight * m_ids.size() + 64);

    auto* column = new QYkWidget::VBLayout();
    column->setContentsMargins(m_shadowWidth, m_shadowWidth, m_shadowWidth, m_shadowWidth);
    setLayout(column);
    column->addItem(new QYkWidget::FSItem());
    for (int i = 0; i < m_ids.size(); ++i) {
        QYkWidget::TButton* button = MakeRow(RowText(m_ids.at(i)), this);
        button->SetFlat(false, false);
        m_buttonIndex.insert(button, i);
        m_buttons.append(button);
        auto* row = new QYkWidget::HBLayout();
        row->addWidget(button);
        column->addLayout(row);
        // "All" follows the last id, so an empty list has no rows at all.
        if (i == m_ids.size() - 1) {
            QYkWidget::TButton* all = MakeRow(tr("所有"), this);
            m_buttonIndex.insert(all, m_ids.size());
            m_buttons.append(all);
            m_lastRow = new QYkWidget::HBLayout();
            m_lastRow->addWidget(all);
            column->addLayout(m_lastRow);
        }
    }
    column->addItem(new QYkWidget::FSItem());

    for (QYkWidget::TButton* button : qAsConst(m_buttons)) {
        // Captured by value, because the lambda runs long after this loop has ended.
        const int index = m_buttonIndex.value(button);
        connect(button, &QYkWidget::TButton::clicked, this, [this, index] {
            emit sigSelectId(index);
            close();
        });
    }
}

// Left empty so that the press stays accepted; QWidget's own handler would ignore it and pass it
// on to the parent.
void IdSelectMenu::mousePressEvent(QMouseEvent*) {}

void IdSelectMenu::paintEvent(QPaintEvent*)
{
    MenuParts::PaintShadowPanel(this, m_shadowWidth, m_radius);
}

// Runs for a close without a choice too, so sigClosed can come without sigSelectId.
void IdSelectMenu::closeEvent(QCloseEvent*)
{
    emit sigClosed();
}
