#pragma once

#include "LayoutGrid.h"
#include "widgets/Window.h"

#include <QString>

#include <memory>
#include <vector>

class GroupCombox;
class LayoutWidget;
class QGridLayout;
class QSettings;
class TextHintWidget;

namespace QYkWidget {
class TButton;
class TextInput;
}  // namespace QYkWidget

// The window in which the user draws one custom preview layout: a name, a grid of 3x3, 4x4 or 5x5
// cells, and square blocks of cells merged into larger windows by dragging over the grid. It adds a
// layout to the account's stored list or changes or removes the one it was opened for, and talks to
// nothing but the settings store and its opener. Closing only hides it. GUI thread only.
class AddCustomLayoutWidget : public QYkWidget::Window
{
    Q_OBJECT

public:
    // Add mode takes an empty name; edit mode the name of a stored layout, which is loaded. When
    // the store no longer holds that name, save adds a new layout and remove removes nothing.
    AddCustomLayoutWidget(int userId, const QString& name, bool isEdit, QWidget* parent);
    ~AddCustomLayoutWidget() override;

signals:
    // A layout was written; the window closes right after.
    void sigSave();
    // Remove was pressed and the list written back; the window closes right after.
    void sigDelete();

protected:
    // The drag selection over the grid panel; no event is consumed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeGridPanel();
    void LoadLayout(const QString& name);
    void OnSizeChosen(int index);
    void OnCellPressed(int cell);
    void OnMerge();
    void OnUnmerge();
    void OnSave();
    void OnRemove();
    // The grid layout is made anew; each cell goes where the placement says, the rest hide.
    void PlaceCells(const QVector<LayoutWindow>& placement);
    // Shows the grid's selection on the first count cells.
    void ShowSelection(int count);
    void DragOver(const QPoint& pos);

    int m_userId;
    bool m_isEdit;
    // Position in the stored list of the layout being edited; -1 when there is none.
    int m_editedIndex = -1;
    LayoutGrid m_grid;
    std::shared_ptr<QSettings> m_settings;
    // Children of the grid panel; the pointers release them before the window's children go.
    std::vector<std::shared_ptr<LayoutWidget>> m_cells;
    QWidget* m_panel = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QYkWidget::TextInput* m_nameInput = nullptr;
    GroupCombox* m_sizeChooser = nullptr;
    QYkWidget::TButton* m_mergeButton = nullptr;
    QYkWidget::TButton* m_unmergeButton = nullptr;
    TextHintWidget* m_existHint = nullptr;
    TextHintWidget* m_emptyNameHint = nullptr;
};
