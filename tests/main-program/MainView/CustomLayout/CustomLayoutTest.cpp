// One stored layout: reading it, the check before use and the windows its cells give.
#include "CustomLayout.h"

#include <gtest/gtest.h>

namespace {

// Builds one merged square as it is stored: the column of its left edge, the row of its top edge
// and its side in cells.
QVariantMap Block(int x, int y, int side)
{
    return QVariantMap{{"x", x}, {"y", y}, {"spec", side}};
}

// The side is taken as a QVariant so that a case can also store text in place of a number.
QVariantMap Stored(const QVariant& side, const QVariantList& locations)
{
    return QVariantMap{{"name", "L"}, {"spec", side}, {"locationData", locations}};
}

}  // namespace

TEST(CustomLayout, WindowCountTable)
{
    struct Case
    {
        const char* what;
        int side;
        QVariantList locations;
        int windows;
    };
    // The expected count is all cells, minus the cells under any block, plus one window for each
    // block that is shown. One 2x2 block in 4x4 gives 16 - 4 + 1 = 13. The two 4x4 blocks share 9
    // cells and cover 16 + 16 - 9 = 23, which leaves 2 single cells and the first block, so 3. A
    // repeated block covers nothing new and adds no window.
    const Case cases[] = {
        {"3x3 without blocks", 3, {}, 9},
        {"4x4 with one 2x2 block", 4, {Block(0, 0, 2)}, 13},
        {"5x5 with two disjoint 2x2 blocks", 5, {Block(0, 0, 2), Block(3, 3, 2)}, 19},
        {"5x5 with a 3x3 and a 2x2 block", 5, {Block(2, 2, 3), Block(0, 0, 2)}, 14},
        {"two 4x4 blocks overlapping in 5x5", 5, {Block(0, 0, 4), Block(1, 1, 4)}, 3},
        {"the same block twice", 4, {Block(1, 1, 2), Block(1, 1, 2)}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CustomLayout layout = CustomLayout::FromVariant(Stored(c.side, c.locations));
        EXPECT_TRUE(layout.IsUsable());
        EXPECT_EQ(layout.WindowCount(), c.windows);
    }
}

TEST(CustomLayout, WalkingGivesUncoveredCellsInOrderWithTheirSpans)
{
    // The block covers cells 5, 6, 9 and 10, since a cell's number is its row times the grid side
    // plus its column. Cell 5 carries the whole square with span 2.
    const CustomLayout one = CustomLayout::FromVariant(Stored(4, {Block(1, 1, 2)}));
    const QVector<LayoutWindow> windows = one.Windows();
    ASSERT_EQ(windows.size(), 13);
    EXPECT_EQ(windows.at(4), (LayoutWindow{4, 1, 0, 1}));
    EXPECT_EQ(windows.at(5), (LayoutWindow{5, 1, 1, 2}));
    // Cell 6 lies under the block and is skipped, so the position in the list and the cell number
    // differ from here on.
    EXPECT_EQ(windows.at(6), (LayoutWindow{7, 1, 3, 1}));
    EXPECT_EQ(windows.at(7), (LayoutWindow{8, 2, 0, 1}));

    // The second block starts on a cell the first one covers, so it gives no window; the rest of
    // its square stays covered.
    const CustomLayout overlapping = CustomLayout::FromVariant(Stored(5, {Block(0, 0, 4), Block(1, 1, 4)}));
    EXPECT_EQ(overlapping.Windows(),
              (QVector<LayoutWindow>{{0, 0, 0, 4}, {4, 0, 4, 1}, {20, 4, 0, 1}}));
}

TEST(CustomLayout, TheCheckBeforeUse)
{
    struct Case
    {
        const char* what;
        QVariant element;
        bool usable;
    };
    // Grid sides 3 to 5 pass. A block needs a side from 2 up to one less than the grid, a start
    // that is not negative, and an end within the grid: in 4x4 a side of 2 at column 3 would end
    // at 5. A missing coordinate is not read as 0, and one bad block refuses the whole layout.
    // Missing locationData counts as no blocks, while locationData of another type is refused.
    const Case cases[] = {
        {"size 3", Stored(3, {}), true},
        {"size 5 with blocks of side 2 to 4", Stored(5, {Block(0, 0, 4), Block(3, 3, 2), Block(2, 0, 3)}), true},
        {"overlapping blocks", Stored(5, {Block(0, 0, 4), Block(1, 1, 4)}), true},
        {"size written as text", Stored("4", {Block(2, 2, 2)}), true},
        {"size 0", Stored(0, {}), false},
        {"size 2", Stored(2, {}), false},
        {"size 6", Stored(6, {}), false},
        {"size missing", QVariantMap{{"name", "L"}, {"locationData", QVariantList{}}}, false},
        {"size not a number", Stored("four", {}), false},
        {"a block reaching past the grid", Stored(4, {Block(3, 0, 2)}), false},
        {"a block reaching past the bottom", Stored(4, {Block(0, 3, 2)}), false},
        {"a block as large as the grid", Stored(4, {Block(0, 0, 4)}), false},
        {"a block of one cell", Stored(4, {Block(1, 1, 1)}), false},
        {"a block left of the grid", Stored(4, {Block(-1, 0, 2)}), false},
        {"a huge block", Stored(5, {Block(0, 0, 1 << 30)}), false},
        {"a block without y", Stored(4, {QVariantMap{{"x", 0}, {"spec", 2}}}), false},
        {"a block that is not a map", Stored(4, {QVariant(7)}), false},
        {"locationData not a list", QVariantMap{{"name", "L"}, {"spec", 4}, {"locationData", "x"}}, false},
        {"locationData missing", QVariantMap{{"name", "L"}, {"spec", 4}}, true},
        {"an element that is not a map", QVariant("L"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CustomLayout layout = CustomLayout::FromVariant(c.element);
        EXPECT_EQ(layout.IsUsable(), c.usable);
        // A refused layout gives no windows at all, not the part of it that could still be placed.
        if (!c.usable)
            EXPECT_TRUE(layout.Windows().isEmpty());
    }
}

TEST(CustomLayout, MissingNameIsEmptyAndValuesRoundTrip)
{
    // Both the name and locationData are absent here; each is read as empty.
    const CustomLayout nameless = CustomLayout::FromVariant(QVariantMap{{"spec", 3}});
    EXPECT_TRUE(nameless.Name().isEmpty());
    EXPECT_TRUE(nameless.MergedWindows().isEmpty());

    const CustomLayout layout("L1", 4, {{0, 0, 2}, {2, 2, 2}});
    const QVariantMap stored = layout.ToVariant();
    // The types are compared as well as the values, because QVariant converts freely and a side
    // stored as text would still read back as 4.
    EXPECT_EQ(stored.value("name").type(), QVariant::String);
    EXPECT_EQ(stored.value("spec").type(), QVariant::Int);
    EXPECT_EQ(stored.value("locationData").toList().first(), QVariant(Block(0, 0, 2)));
    const CustomLayout back = CustomLayout::FromVariant(stored);
    EXPECT_EQ(back.Name(), "L1");
    EXPECT_EQ(back.GridSize(), 4);
    // Equality of the whole list also covers the order of the merged windows, which matters
    // because the order decides which of two overlapping ones is shown.
    EXPECT_EQ(back.MergedWindows(), layout.MergedWindows());

    // No merged windows: an empty list, not a missing key.
    EXPECT_EQ(CustomLayout("L2", 3, {}).ToVariant().value("locationData"), QVariant(QVariantList{}));
}
