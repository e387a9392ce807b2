#pragma once

#include "LayoutWindow.h"
#include "MergedWindow.h"

#include <QVector>

// The custom-layout editor's grid without its widgets: the grid size, which cells are selected,
// which cells stand for a merged window (their merged mark), the merged windows in the order they
// were made, and the drag that selects a rectangle of cells. Cells are numbered x + y * size. The
// list of cells only grows: cells of a larger size picked earlier stay, unselected and unused.
// The editor's thread; it touches no widget.
class LayoutGrid
{
public:
    LayoutGrid();

    int Size() const { return m_size; }
    // Cells made so far, at least Size() * Size().
    int CellCount() const { return m_selected.size(); }
    bool IsSelected(int cell) const;
    bool IsMerged(int cell) const;
    const QVector<MergedWindow>& MergedWindows() const { return m_mergedWindows; }

    // A size of 3, 4 or 5 (others are ignored), also the current one: forgets the merged windows
    // and the selection of the old size's cells and makes the cells the new size lacks. Merged
    // marks stay until the next Rebuild().
    void SetSize(int size);
    // The merged windows of a stored layout; those that do not fit the grid are left out.
    void SetMergedWindows(const QVector<MergedWindow>& windows);

    // A press on one cell selects that cell alone.
    void Press(int cell);

    // A button went down over the cell at column, row (both inside the grid).
    void BeginDrag(int column, int row);
    void EndDrag() { m_dragging = false; }
    bool IsDragging() const { return m_dragging; }
    // While dragging: selects exactly the rectangle between the drag's start and this cell.
    // Returns whether it may be merged: a square, smaller than the whole grid.
    bool DragTo(int column, int row);

    // Appends the selected square as a merged window, without comparing it with the others: its
    // top-left cell is the first selected cell and its side the first run of consecutive selected
    // cells. Returns false, changing nothing, for fewer than two selected cells or a square that
    // does not fit. The selection stays.
    bool Merge();
    // Removes the first merged window that starts at the first cell that is both selected and
    // marked merged. Returns false when there is none.
    bool Unmerge();

    // Sets the merged marks and gives where each shown cell goes: each merged window at its
    // top-left cell (a later window starting at the same cell replaces the earlier one), then
    // every cell that no merged window covers, alone. Covered cells are not shown and keep their
    // mark.
    QVector<LayoutWindow> Rebuild();

private:
    bool InGrid(int cell) const { return cell >= 0 && cell < m_size * m_size; }

    int m_size = 3;
    QVector<bool> m_selected;
    QVector<bool> m_merged;
    QVector<MergedWindow> m_mergedWindows;
    bool m_dragging = false;
    int m_dragColumn = 0;
    int m_dragRow = 0;
};
