/*
 * Turns presses and drags into a selection, the selection into merged windows, and those into
 * placements for the shown cells. Merge() and Unmerge() change just the list of merged windows;
 * the merged marks follow in Rebuild(), which has to run before Unmerge() can find a new window.
 * The selection and mark lists grow together, so one index is valid in both.
 */
#include "LayoutGrid.h"

#include "CustomLayout.h"

#include <algorithm>

LayoutGrid::LayoutGrid() : m_selected(m_size * m_size, false), m_merged(m_size * m_size, false) {}

bool LayoutGrid::IsSelected(int cell) const
{
    return cell >= 0 && cell < m_selected.size() && m_selected.at(cell);
}

bool LayoutGrid::IsMerged(int cell) const
{
    return cell >= 0 && cell < m_merged.size() && m_merged.at(cell);
}

void LayoutGrid::SetSize(int size)
{
    if (size < CustomLayout::kMinGridSize || size > CustomLayout::kMaxGridSize)
        return;
    m_mergedWindows.clear();
    // Still uses the old size, so it has to come before m_size changes.
    std::fill(m_selected.begin(), m_selected.begin() + m_size * m_size, false);
    m_size = size;
    // Going from 3 to 5 grows both lists from 9 to 25 entries, the new ones false; going back to 3
    // leaves them at 25.
    if (m_selected.size() < size * size) {
        m_selected.resize(size * size);
        m_merged.resize(size * size);
    }
}

void LayoutGrid::SetMergedWindows(const QVector<MergedWindow>& windows)
{
    m_mergedWindows.clear();
    std::copy_if(windows.cbegin(), windows.cend(), std::back_inserter(m_mergedWindows),
                 [this](const MergedWindow& window) { return window.FitsIn(m_size); });
}

void LayoutGrid::Press(int cell)
{
    // A number outside the list matches no entry and so just clears the selection.
    for (int i = 0; i < m_selected.size(); ++i)
        m_selected[i] = i == cell;
}

void LayoutGrid::BeginDrag(int column, int row)
{
    m_dragging = true;
    m_dragColumn = column;
    m_dragRow = row;
}

bool LayoutGrid::DragTo(int column, int row)
{
    std::fill(m_selected.begin(), m_selected.end(), false);
    const int c0 = std::min(m_dragColumn, column);
    const int c1 = std::max(m_dragColumn, column);
    const int r0 = std::min(m_dragRow, row);
    const int r1 = std::max(m_dragRow, row);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (InGrid(c + r * m_size))
                m_selected[c + r * m_size] = true;
        }
    }
    // With size 3, a drag from column 2, row 1 to column 1, row 0 selects cells 1, 2, 4 and 5:
    // both differences are 1 and the side 2 is not 3, so the answer is true. A single cell passes
    // too; Merge() is what refuses it.
    return c1 - c0 == r1 - r0 && r1 - r0 + 1 != m_size;
}

bool LayoutGrid::Merge()
{
    QVector<int> chosen;
    for (int i = 0; i < m_selected.size(); ++i) {
        if (m_selected.at(i))
            chosen.append(i);
    }
    if (chosen.size() < 2)
        return false;
    // The run begins at the first consecutive pair; a square's top row is such a run.
    int side = 1;
    bool inRun = false;
    for (int i = 1; i < chosen.size(); ++i) {
        if (chosen.at(i) == chosen.at(i - 1) + 1) {
            inRun = true;
            ++side;
        } else if (inRun) {
            // Without this stop the square's lower rows would add to the side. With size 4 and
            // cells 5, 6, 9 and 10, the pair 5, 6 makes the side 2 and the gap before 9 ends the
            // run, giving column 1, row 1, side 2.
            break;
        }
    }
    const MergedWindow window{chosen.first() % m_size, chosen.first() / m_size, side};
    if (!window.FitsIn(m_size))
        return false;
    m_mergedWindows.append(window);
    return true;
}

bool LayoutGrid::Unmerge()
{
    for (int cell = 0; cell < m_selected.size(); ++cell) {
        if (!m_selected.at(cell) || !m_merged.at(cell))
            continue;
        const auto it = std::find_if(m_mergedWindows.begin(), m_mergedWindows.end(),
                                     [&](const MergedWindow& window) { return window.StartCell(m_size) == cell; });
        // Marks outlive SetSize() until the next Rebuild(), so a marked cell may have no window
        // starting there; the search then ends instead of trying the next selected cell.
        if (it == m_mergedWindows.end())
            return false;
        m_mergedWindows.erase(it);
        return true;
    }
    return false;
}

QVector<LayoutWindow> LayoutGrid::Rebuild()
{
    QVector<LayoutWindow> placed;
    QVector<bool> covered(m_size * m_size, false);
    for (const MergedWindow& window : m_mergedWindows) {
        const int start = window.StartCell(m_size);
        const QVector<int> cells = window.Cells(m_size);
        if (cells.isEmpty())
            continue;
        const LayoutWindow place{start, window.y, window.x, window.side};
        const auto again = std::find_if(placed.begin(), placed.end(),
                                        [start](const LayoutWindow& p) { return p.cell == start; });
        if (again != placed.end())
            *again = place;
        else
            placed.append(place);
        m_merged[start] = true;
        for (int cell : cells)
            covered[cell] = true;
    }
    // A window's top-left cell counts as covered as well, so it is not placed a second time as a
    // single cell. Single cells follow the merged windows, so the result is not in cell order.
    for (int cell = 0; cell < m_size * m_size; ++cell) {
        if (covered.at(cell))
            continue;
        placed.append(LayoutWindow{cell, cell / m_size, cell % m_size, 1});
        m_merged[cell] = false;
    }
    return placed;
}
