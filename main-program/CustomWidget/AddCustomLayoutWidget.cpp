/*
 * Lets the user compose a grid of cells and store it by name in the account's list. Mouse events
 * on the panel pass through eventFilter and become grid cells; m_grid holds size, selection and
 * merged blocks, and the cell widgets only mirror it. Whenever the size or the merging changes,
 * m_grid is updated first and PlaceCells then lays the widgets out again, while ShowSelection
 * copies the selection. Saving and removing read the stored list anew, change one entry, write the
 * list back, signal the opener and close, in that order.
 */
#include "AddCustomLayoutWidget.h"

#include "CustomLayout.h"
#include "CustomLayoutStore.h"
#include "DialogParts.h"
#include "GroupCombox.h"
#include "LayoutWidget.h"
#include "widgets/FSItem.h"
#include "widgets/GLayout.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QtDebug>

#include <algorithm>

using namespace DialogParts;

namespace {
constexpr int kNameMaxLength = 24;
constexpr int kPanelHeight = 349;
// The drag maps the pointer over a 620 x 349 reach, a little narrower than the 640 px panel, and
// looks only at points up to these coordinates.
constexpr int kReachWidth = 620;
constexpr int kReachHeight = 349;
constexpr int kLastX = 618;
// Keeps the division in CellUnder inside the grid: with 5 rows a cell is 349 / 5 = 69 px high, so
// 344 / 69 is still row 4, while 345 would give row 5.
constexpr int kLastY = 344;

bool InReach(const QPoint& pos)
{
    return pos.x() <= kLastX && pos.y() <= kLastY;
}

// The cell under a panel point, held inside the grid: a 3x3 grid's reach ends at x 617, and a
// pointer dragged above or left of the panel has negative coordinates.
QPoint CellUnder(const QPoint& pos, int size)
{
    // Whole-number cell widths: 620 / 3 = 206, so x 205 is column 0 and x 206 is column 1. At x
    // 618 the quotient is 3, which the clamp brings back to column 2.
    const int column = std::clamp(pos.x() / (kReachWidth / size), 0, size - 1);
    const int row = std::clamp(pos.y() / (kReachHeight / size), 0, size - 1);
    return QPoint(column, row);
}

QYkWidget::Text* MakeLabel(const QString& text, QWidget* dialog)
{
    auto* label = new QYkWidget::Text(text, dialog);
    label->SetFontSize(14);
    label->SetColor(QColor(QStringLiteral("#333333")));
    return label;
}

QYkWidget::TButton* MakeGridButton(const QString& caption, QWidget* dialog)
{
    auto* button = new QYkWidget::TButton(caption, dialog);
    button->setFixedSize(80, 42);
    button->SetRadius(8);
    return button;
}

}  // namespace

AddCustomLayoutWidget::AddCustomLayoutWidget(int userId, const QString& name, bool isEdit, QWidget* parent)
    : Window(QSize(720, 565), parent),
      m_userId(userId),
      m_isEdit(isEdit),
      m_settings(std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quintavo"),
                                             QStringLiteral("Vyr")))
{
    setWindowTitle(tr("添加自定义窗口"));
    SetTranslucent(true);
    TitleStyle style = StandardTitle();
    style.buttonSpace = 10;
    QYkWidget::VBLayout* column =
        Frame(this, QSize(740, 585), isEdit ? tr("编辑自定义窗口") : tr("添加自定义窗口"), 294, style, true);
    m_existHint = MakeHint(tr("自定义窗口已存在!"), this);
    m_emptyNameHint = MakeHint(tr("窗口名称不能为空！"), this);

    m_nameInput = new QYkWidget::TextInput(this);
    m_nameInput->setFixedSize(180, 42);
    m_nameInput->SetRadius(8);
    m_nameInput->SetFontSize(14);
    m_nameInput->setPlaceholderText(tr("请输入窗口名称"));
    m_nameInput->setMaxLength(kNameMaxLength);
    // White space cannot be typed, so OnSave only has to test for an empty name and not for a
    // blank one.
    m_nameInput->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\s]*$")), m_nameInput));
    m_nameInput->setText(name);

    m_sizeChooser = new GroupCombox(QStringLiteral("3x3"), this, this);
    m_sizeChooser->SetFixedSize(120, 42);
    m_sizeChooser->SetRadius(8);
    m_sizeChooser->SetFontSize(14);
    m_sizeChooser->SetItemTextColor(QStringLiteral("#5E5E5E"));
    m_sizeChooser->SetItemFontSize(14);
    m_sizeChooser->SetItemHeight(32);
    m_sizeChooser->SetPopupMargins(0, 0, 0, 0);
    // The order matters: OnSizeChosen turns the position in this list into a grid size by adding
    // kMinGridSize, so the sizes must rise by one from the smallest.
    m_sizeChooser->SetItemList({QStringLiteral("3x3"), QStringLiteral("4x4"), QStringLiteral("5x5")},
                               QStringLiteral("3x3"));

    m_mergeButton = MakeGridButton(tr("合并"), this);
    m_unmergeButton = MakeGridButton(tr("取消合并"), this);
    m_unmergeButton->SetFlat(true, false);

    auto* formRow = new QYkWidget::HBLayout();
    formRow->addItem(new QYkWidget::HSItem(40));
    formRow->addWidget(MakeLabel(tr("窗口名称"), this));
    formRow->addItem(new QYkWidget::HSItem(8));
    formRow->addWidget(m_nameInput);
    formRow->addItem(new QYkWidget::HSItem(24));
    formRow->addWidget(MakeLabel(tr("规格"), this));
    formRow->addItem(new QYkWidget::HSItem(8));
    formRow->addWidget(m_sizeChooser);
    formRow->addItem(new QYkWidget::FSItem());
    formRow->addWidget(m_mergeButton);
    formRow->addItem(new QYkWidget::HSItem(20));
    formRow->addWidget(m_unmergeButton);
    formRow->addItem(new QYkWidget::HSItem(40));
    AddGap(column, 24);
    column->addLayout(formRow);

    auto* gridRow = new QYkWidget::HBLayout();
    gridRow->addItem(new QYkWidget::HSItem(40));
    gridRow->addWidget(MakeGridPanel());
    gridRow->addItem(new QYkWidget::HSItem(40));
    AddGap(column, 16);
    column->addLayout(gridRow);

    // One button with two roles: in edit mode it removes the stored layout, in add mode it just
    // closes the window. The connection further down makes the same choice.
    QYkWidget::TButton* leave = MakeRoundButton(isEdit ? tr("移除") : tr("取消"), this);
    if (isEdit) {
        leave->SetFlat(true, false);
        leave->SetColors(RemoveColors());
    }
    QYkWidget::TButton* save = MakeRoundButton(tr("保存"), this);
    auto* buttonRow = new QYkWidget::HBLayout();
    buttonRow->addItem(new QYkWidget::FSItem());
    buttonRow->addWidget(leave);
    buttonRow->addItem(new QYkWidget::HSItem(40));
    buttonRow->addWidget(save);
    buttonRow->addItem(new QYkWidget::FSItem());
    AddGap(column, 16);
    column->addLayout(buttonRow);
    AddGap(column, 16);

    connect(m_sizeChooser, &GroupCombox::sigSelectGroupId, this, &AddCustomLayoutWidget::OnSizeChosen);
    connect(m_mergeButton, &QAbstractButton::clicked, this, &AddCustomLayoutWidget::OnMerge);
    connect(m_unmergeButton, &QAbstractButton::clicked, this, &AddCustomLayoutWidget::OnUnmerge);
    connect(save, &QAbstractButton::clicked, this, &AddCustomLayoutWidget::OnSave);
    if (isEdit)
        connect(leave, &QAbstractButton::clicked, this, &AddCustomLayoutWidget::OnRemove);
    else
        connect(leave, &QAbstractButton::clicked, this, &QWidget::close);

    // Comes last, as loading sets the chooser and places cells in the panel, both of which must
    // exist by then.
    if (isEdit)
        LoadLayout(name);
}

AddCustomLayoutWidget::~AddCustomLayoutWidget()
{
    // The panel outlives this class's members and still gets events while the cells are released;
    // without this they would reach the filter of a half-destroyed window.
    m_panel->removeEventFilter(this);
}

QWidget* AddCustomLayoutWidget::MakeGridPanel()
{
    m_panel = new QWidget(this);
    m_panel->setFixedHeight(kPanelHeight);
    m_panel->installEventFilter(this);
    QVector<LayoutWindow> singles;
    // Cells are numbered row by row: in a 3x3 grid cell 5 lies in row 5 / 3 = 1 and column 5 % 3 =
    // 2.
    for (int cell = 0; cell < m_grid.Size() * m_grid.Size(); ++cell)
        singles.append(LayoutWindow{cell, cell / m_grid.Size(), cell % m_grid.Size(), 1});
    PlaceCells(singles);
    return m_panel;
}

void AddCustomLayoutWidget::LoadLayout(const QString& name)
{
    const QVariantList layouts = CustomLayoutStore::Read(*m_settings, m_userId);
    const int index = CustomLayoutStore::IndexOf(layouts, name);
    if (index < 0)
        return;
    // Set before the layout is examined, so an entry that is only partly readable can still be
    // overwritten or removed.
    m_editedIndex = index;
    const CustomLayout layout = CustomLayout::FromVariant(layouts.at(index));
    const int size = layout.GridSize();
    const bool sized = size >= CustomLayout::kMinGridSize && size <= CustomLayout::kMaxGridSize;
    if (!layout.IsUsable())
        qWarning() << "custom layout" << name << "is partly unreadable; the editor shows what fits its grid";
    // A stored size of 5 with a minimum of 3 selects entry 2; a size out of range falls back to
    // the smallest grid.
    const int sizeIndex = sized ? size - CustomLayout::kMinGridSize : 0;
    m_sizeChooser->SetCurrentIndex(sizeIndex);
    // Called directly, so the grid gets its size whether or not the chooser signals the change.
    // The merged blocks go in afterwards, because they are positions within a grid of that size.
    OnSizeChosen(sizeIndex);
    m_grid.SetMergedWindows(layout.MergedWindows());
    PlaceCells(m_grid.Rebuild());
}

void AddCustomLayoutWidget::OnSizeChosen(int index)
{
    const int size = index + CustomLayout::kMinGridSize;
    if (size > CustomLayout::kMaxGridSize || index < 0)
        return;
    // Taken before the size changes, so the focus marks are also refreshed on cells that only the
    // former grid used, such as 9 to 24 when going from 5x5 to 3x3.
    const int oldCount = m_grid.Size() * m_grid.Size();
    m_grid.SetSize(size);
    ShowSelection(oldCount);
    QVector<LayoutWindow> singles;
    for (int cell = 0; cell < size * size; ++cell)
        singles.append(LayoutWindow{cell, cell / size, cell % size, 1});
    PlaceCells(singles);
}

void AddCustomLayoutWidget::PlaceCells(const QVector<LayoutWindow>& placement)
{
    // The pool of cells grows but does not shrink: after a larger grid the surplus cells stay
    // hidden for later use. A cell keeps its position in m_cells for life, which is why the lambda
    // can hold the index by value.
    while (static_cast<int>(m_cells.size()) < m_grid.CellCount()) {
        auto cell = std::make_shared<LayoutWidget>(m_panel);
        const int index = static_cast<int>(m_cells.size());
        connect(cell.get(), &LayoutWidget::sigPressed, this, [this, index] { OnCellPressed(index); });
        m_cells.push_back(std::move(cell));
    }
    // A widget holds one layout at a time, so the old one must go before the new one is installed.
    // Deleting a layout leaves the cell widgets alive, and deleting null the first time does
    // nothing.
    delete m_gridLayout;
    m_gridLayout = new QYkWidget::GLayout(m_panel);
    // Equal rows and columns, also where merged windows span a whole column.
    for (int i = 0; i < m_grid.Size(); ++i) {
        m_gridLayout->setRowStretch(i, 1);
        m_gridLayout->setColumnStretch(i, 1);
    }
    // Hiding all cells first leaves those swallowed by a merged block out of sight, since only
    // cells named in the placement are shown again.
    for (const std::shared_ptr<LayoutWidget>& cell : m_cells)
        cell->hide();
    for (const LayoutWindow& place : placement) {
        LayoutWidget* cell = m_cells.at(place.cell).get();
        m_gridLayout->addWidget(cell, place.row, place.column, place.span, place.span);
        cell->show();
    }
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i)
        m_cells.at(i)->SetMerged(m_grid.IsMerged(i));
}

void AddCustomLayoutWidget::ShowSelection(int count)
{
    // Bounded by the pool as well, because count may come from a grid size and not from the number
    // of widgets.
    for (int i = 0; i < count && i < static_cast<int>(m_cells.size()); ++i)
        m_cells.at(i)->setIsFocus(m_grid.IsSelected(i));
}

void AddCustomLayoutWidget::OnCellPressed(int cell)
{
    m_grid.Press(cell);
    ShowSelection(static_cast<int>(m_cells.size()));
    // Only a merged cell can be taken apart, so the button follows the cell pressed last.
    m_unmergeButton->SetDisabled(!m_grid.IsMerged(cell), true);
}

bool AddCustomLayoutWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_panel)
        return Window::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return Window::eventFilter(watched, event);
    const QPoint pos = static_cast<QMouseEvent*>(event)->pos();
    if (!InReach(pos))
        return Window::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress) {
        const QPoint cell = CellUnder(pos, m_grid.Size());
        m_grid.BeginDrag(cell.x(), cell.y());
    } else if (type == QEvent::MouseButtonRelease) {
        m_grid.EndDrag();
    } else if (m_grid.IsDragging()) {
        // Moves count only after a press inside the reach has begun a drag; other moves over the
        // panel leave the selection alone.
        DragOver(pos);
    }
    return Window::eventFilter(watched, event);
}

void AddCustomLayoutWidget::DragOver(const QPoint& pos)
{
    const QPoint cell = CellUnder(pos, m_grid.Size());
    // The grid decides whether the area dragged over can become one block, and the merge button is
    // enabled only while it can.
    const bool mergeable = m_grid.DragTo(cell.x(), cell.y());
    m_mergeButton->SetDisabled(!mergeable, true);
    ShowSelection(static_cast<int>(m_cells.size()));
}

void AddCustomLayoutWidget::OnMerge()
{
    // Merge and Unmerge report whether the grid changed; on false the widgets already match it and
    // are left in place.
    if (m_grid.Merge())
        PlaceCells(m_grid.Rebuild());
}

void AddCustomLayoutWidget::OnUnmerge()
{
    if (m_grid.Unmerge())
        PlaceCells(m_grid.Rebuild());
}

void AddCustomLayoutWidget::OnSave()
{
    const QString name = m_nameInput->text();
    if (name.isEmpty()) {
        ShowCentred(m_emptyNameHint, this);
        return;
    }
    // Read again here and not kept from the time of opening, so the write below starts from the
    // list as it now stands.
    QVariantList layouts = CustomLayoutStore::Read(*m_settings, m_userId);
    // An edited layout that is gone from the store is saved as a new one.
    const bool replacing = m_isEdit && m_editedIndex >= 0 && m_editedIndex < layouts.size();
    // The name is compared only for a layout to be appended. A replaced one goes back to its own
    // position, where its unchanged name would otherwise count as a duplicate.
    if (!replacing && CustomLayoutStore::IndexOf(layouts, name) >= 0) {
        ShowCentred(m_existHint, this);
        return;
    }
    const QVariantMap layout = CustomLayout(name, m_grid.Size(), m_grid.MergedWindows()).ToVariant();
    if (replacing)
        layouts[m_editedIndex] = layout;
    else
        layouts.append(layout);
    // Written before the signal, so an opener that reloads the list in its slot finds the new
    // entry.
    CustomLayoutStore::Write(*m_settings, m_userId, layouts);
    emit sigSave();
    close();
}

void AddCustomLayoutWidget::OnRemove()
{
    QVariantList layouts = CustomLayoutStore::Read(*m_settings, m_userId);
    // The range test also covers -1, the value when no stored layout was found; the list is then
    // written back unchanged.
    if (m_editedIndex >= 0 && m_editedIndex < layouts.size())
        layouts.removeAt(m_editedIndex);
    CustomLayoutStore::Write(*m_settings, m_userId, layouts);
    emit sigDelete();
    close();
}
