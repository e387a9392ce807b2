// The editor's grid without widgets: drag selection, merge, unmerge, size changes and where the
// cells go.
#include "LayoutGrid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Collects the selection in ascending cell order, so the result does not depend on the direction
// of the drag. It goes through every cell the grid holds, including those beyond the current size
// after the grid was made smaller.
QVector<int> Selected(const LayoutGrid& grid)
{
    QVector<int> cells;
    for (int i = 0; i < grid.CellCount(); ++i) {
        if (grid.IsSelected(i))
            cells.append(i);
    }
    return cells;
}

// An invalid size would be ignored by SetSize and leave the default 3x3 grid, so callers pass 3 to
// 5.
LayoutGrid GridOf(int size)
{
    LayoutGrid grid;
    grid.SetSize(size);
    return grid;
}

// A drag from one cell to another, button released at the end.
bool Drag(LayoutGrid& grid, int c0, int r0, int c1, int r1)
{
    // Coordinates go column first, then row. The answer of DragTo is kept before the button is
    // released and tells whether the selected area could be merged.
    grid.BeginDrag(c0, r0);
    const bool mergeable = grid.DragTo(c1, r1);
    grid.EndDrag();
    return mergeable;
}

int Shown(const QVector<LayoutWindow>& placement)
{
    return placement.size();
}

}  // namespace

TEST(LayoutGrid, StartsAsNineUnselectedCells)
{
    LayoutGrid grid;
    EXPECT_EQ(grid.Size(), 3);
    EXPECT_EQ(grid.CellCount(), 9);
    EXPECT_TRUE(Selected(grid).isEmpty());
    EXPECT_TRUE(grid.MergedWindows().isEmpty());
    EXPECT_FALSE(grid.IsDragging());
}

TEST(LayoutGrid, DragTable)
{
    struct Case
    {
        int size;
        int c0, r0, c1, r1;
        bool mergeable;
        QVector<int> selected;
    };
    // Cells are numbered row by row, so (3,3) to (1,1) in a 4x4 grid selects 5 to 7, 9 to 11 and
    // 13 to 15. The area must be square and smaller than the grid to be mergeable, which is why
    // the full 3x3 drag answers false. The direction of the drag makes no difference.
    const Case cases[] = {
        {4, 1, 1, 0, 0, true, {0, 1, 4, 5}},
        {4, 0, 0, 1, 1, true, {0, 1, 4, 5}},
        {4, 0, 0, 1, 2, false, {0, 1, 4, 5, 8, 9}},         // 2 wide, 3 high
        {4, 2, 0, 0, 1, false, {0, 1, 2, 4, 5, 6}},         // 3 wide, 2 high
        {3, 0, 0, 2, 2, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // the whole grid
        {4, 3, 3, 1, 1, true, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
        {5, 2, 2, 2, 2, true, {12}},  // one cell: a square, merge itself does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << ": (" << c.c0 << "," << c.r0 << ") to (" << c.c1 << "," << c.r1
                                        << ")");
        LayoutGrid grid = GridOf(c.size);
        EXPECT_EQ(Drag(grid, c.c0, c.r0, c.c1, c.r1), c.mergeable);
        EXPECT_EQ(Selected(grid), c.selected);
    }
}

TEST(LayoutGrid, DragReselectsFromTheStartEachMove)
{
    LayoutGrid grid = GridOf(4);
    grid.BeginDrag(1, 1);
    EXPECT_TRUE(grid.IsDragging());
    // From (1,1) to (3,3) is three columns by three rows, so 9 cells.
    grid.DragTo(3, 3);
    EXPECT_EQ(Selected(grid).size(), 9);
    // The start stays at (1,1), so moving back to (0,1) leaves columns 0 and 1 of row 1, cells 4
    // and 5. Cells of the earlier, larger area must not stay selected.
    grid.DragTo(0, 1);
    EXPECT_EQ(Selected(grid), (QVector<int>{4, 5}));
    grid.EndDrag();
    EXPECT_FALSE(grid.IsDragging());
}

TEST(LayoutGrid, MergingTheSquareFromOneOneToZeroZeroStoresOneWindow)
{
    LayoutGrid grid = GridOf(4);
    ASSERT_TRUE(Drag(grid, 1, 1, 0, 0));
    EXPECT_TRUE(grid.Merge());
    ASSERT_EQ(grid.MergedWindows().size(), 1);
    // The drag began at the bottom right, but the stored window is named by its top-left corner.
    EXPECT_EQ(grid.MergedWindows().first(), (MergedWindow{0, 0, 2}));
    // Merge records the window; the placement that hides the covered cells comes from Rebuild. The
    // square replaces four cells with one: 16 - 4 + 1 = 13.
    const QVector<LayoutWindow> placement = grid.Rebuild();
    EXPECT_EQ(Shown(placement), 13);
    EXPECT_EQ(placement.first(), (LayoutWindow{0, 0, 0, 2}));
    for (int covered : {1, 4, 5}) {
        EXPECT_TRUE(std::none_of(placement.cbegin(), placement.cend(),
                                 [covered](const LayoutWindow& p) { return p.cell == covered; }));
    }
    EXPECT_TRUE(grid.IsMerged(0));
    // The selection stays as it was.
    EXPECT_EQ(Selected(grid), (QVector<int>{0, 1, 4, 5}));
}

TEST(LayoutGrid, MergeTakesTheTopRowAsSide)
{
    struct Case
    {
        int size;
        int c0, r0, c1, r1;
        MergedWindow window;
    };
    // The third case has a different column and row, so a swap of the two would show: (2,1) to
    // (3,2) must give column 2, row 1, side 2. The second drags backwards over 4x4 cells in a 5x5
    // grid, the largest square that size allows.
    for (const Case& c : {Case{5, 1, 1, 3, 3, {1, 1, 3}}, Case{5, 4, 4, 1, 1, {1, 1, 4}}, Case{4, 2, 1, 3, 2, {2, 1, 2}},
                          Case{3, 1, 1, 2, 2, {1, 1, 2}}}) {
        SCOPED_TRACE(c.size);
        LayoutGrid grid = GridOf(c.size);
        Drag(grid, c.c0, c.r0, c.c1, c.r1);
        ASSERT_TRUE(grid.Merge());
        EXPECT_EQ(grid.MergedWindows().last(), c.window);
    }
}

TEST(LayoutGrid, APressAfterASquareDragLeavesOneCellAndMergeDoesNothing)
{
    LayoutGrid grid = GridOf(4);
    ASSERT_TRUE(Drag(grid, 0, 0, 1, 1));
    // In a 4x4 grid cell 6 is column 2, row 1, the same cell the drag then starts on. No DragTo
    // follows, so the mergeable answer of the earlier 2x2 drag must not carry over to this single
    // cell.
    grid.Press(6);
    grid.BeginDrag(2, 1);
    grid.EndDrag();
    EXPECT_EQ(Selected(grid), QVector<int>{6});
    EXPECT_FALSE(grid.Merge());
    EXPECT_TRUE(grid.MergedWindows().isEmpty());
}

TEST(LayoutGrid, UnmergeBringsBackTheSingleCells)
{
    LayoutGrid grid = GridOf(4);
    Drag(grid, 1, 1, 0, 0);
    ASSERT_TRUE(grid.Merge());
    // Merged marks are brought up to date by Rebuild, and Unmerge looks for a cell that is both
    // selected and marked. Without this call the press on cell 0 would have no mark to act on.
    grid.Rebuild();
    grid.Press(0);
    ASSERT_TRUE(grid.IsMerged(0));
    EXPECT_TRUE(grid.Unmerge());
    EXPECT_TRUE(grid.MergedWindows().isEmpty());
    const QVector<LayoutWindow> placement = grid.Rebuild();
    // All 4 x 4 = 16 cells are back, each with a span of one.
    EXPECT_EQ(Shown(placement), 16);
    for (const LayoutWindow& place : placement) {
        EXPECT_EQ(place.span, 1);
        EXPECT_FALSE(grid.IsMerged(place.cell));
    }
    // Nothing selected and marked merged any more: a second unmerge changes nothing.
    EXPECT_FALSE(grid.Unmerge());
}

TEST(LayoutGrid, UnmergeWithoutASelectedMergedCellChangesNothing)
{
    LayoutGrid grid = GridOf(4);
    // This square starts at column 2, row 2, so its mark sits on cell 10. The later press on cell
    // 0 selects a cell outside it.
    Drag(grid, 2, 2, 3, 3);
    ASSERT_TRUE(grid.Merge());
    grid.Rebuild();
    grid.Press(0);
    EXPECT_FALSE(grid.Unmerge());
    EXPECT_EQ(grid.MergedWindows().size(), 1);
}

TEST(LayoutGrid, MergingOverAnEarlierWindowKeepsBothEntries)
{
    LayoutGrid grid = GridOf(5);
    Drag(grid, 0, 0, 1, 1);
    ASSERT_TRUE(grid.Merge());
    grid.Rebuild();
    Drag(grid, 0, 0, 2, 2);
    ASSERT_TRUE(grid.Merge());
    // Entries stay in the order they were merged, and the new one does not remove the older one it
    // covers.
    EXPECT_EQ(grid.MergedWindows(), (QVector<MergedWindow>{{0, 0, 2}, {0, 0, 3}}));
    // The later window takes the shared top-left cell.
    const QVector<LayoutWindow> placement = grid.Rebuild();
    EXPECT_EQ(placement.count(LayoutWindow{0, 0, 0, 3}), 1);
    EXPECT_EQ(placement.count(LayoutWindow{0, 0, 0, 2}), 0);
    // The 3x3 window covers the 2x2 one completely, so just its 9 cells are replaced by one
    // window: 17 are shown.
    EXPECT_EQ(Shown(placement), 25 - 9 + 1);
}

TEST(LayoutGrid, SizeChangeForgetsWindowsAndSelectionAndGrowsTheCells)
{
    LayoutGrid grid = GridOf(5);
    EXPECT_EQ(grid.CellCount(), 25);
    Drag(grid, 0, 0, 1, 1);
    ASSERT_TRUE(grid.Merge());
    grid.Rebuild();
    // Going from 5 to 3 needs 9 cells, but the 25 existing ones are kept for later use. Code that
    // walks the cells must therefore not take CellCount as the square of Size.
    grid.SetSize(3);
    EXPECT_TRUE(grid.MergedWindows().isEmpty());
    EXPECT_TRUE(Selected(grid).isEmpty());
    EXPECT_EQ(grid.CellCount(), 25) << "cells are never dropped";
    // Marks wait for the next rebuild.
    EXPECT_TRUE(grid.IsMerged(0));
    grid.Rebuild();
    EXPECT_FALSE(grid.IsMerged(0));

    // The size already shown clears too.
    Drag(grid, 0, 0, 1, 1);
    ASSERT_TRUE(grid.Merge());
    grid.SetSize(3);
    EXPECT_TRUE(grid.MergedWindows().isEmpty());
    EXPECT_TRUE(Selected(grid).isEmpty());

    // Sizes outside 3 to 5 are ignored and the current one stays in force.
    for (int bad : {0, 2, 6, -1}) {
        grid.SetSize(bad);
        EXPECT_EQ(grid.Size(), 3) << bad;
    }
}

TEST(LayoutGrid, LoadedWindowsThatDoNotFitAreLeftOut)
{
    LayoutGrid grid = GridOf(4);
    // In a 4x4 grid, side 2 at (3,3) would end at 5, side 4 fills the grid, -1 lies outside and
    // side 1 merges nothing. Side 3 at (1,1) ends exactly at 4 and is kept, although it overlaps
    // the first window. The order of the accepted ones is preserved.
    grid.SetMergedWindows({{0, 0, 2}, {3, 3, 2}, {0, 0, 4}, {-1, 0, 2}, {1, 1, 1}, {1, 1, 3}});
    EXPECT_EQ(grid.MergedWindows(), (QVector<MergedWindow>{{0, 0, 2}, {1, 1, 3}}));
}
