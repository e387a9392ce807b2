// The preview page's bookkeeping: pages, redistribution, page removal, swap and move, single
// window and the arrangements a custom layout may or may not give.
#include "PreviewPageModel.h"
#include "ToolbarMarks.h"

#include <gtest/gtest.h>

namespace {

using Info = PreviewPageModel::Info;

// The id is what the tests tell devices apart by; the fields not set here keep their defaults.
Info Device(int id)
{
    Info info;
    info.id = id;
    info.userName = "admin";
    return info;
}

// Devices 1..count started one after another in the free windows of a model that adds pages as
// the page fills, as a start from the device tree does.
PreviewPageModel WithDevices(int count, int gridSize = 2)
{
    PreviewPageModel model;
    model.SetGrid(gridSize);
    for (int id = 1; id <= count; ++id) {
        // The check comes before each placing, so a page is added only when a device is waiting
        // for it. With a 2x2 grid, devices 1 to 4 fill page 1, and device 5 finds it full and
        // lands in window 0 of page 2. The model is returned live on its last page, which the
        // tests have to leave by parking first.
        if (model.IsPageFull()) {
            model.AddPage();
            model.Park();
            model.TurnPage(true);
            model.Continue();
        }
        model.Place(model.NextFreeWindow(), Device(id));
    }
    return model;
}

// The chain of a grid change: the shown page parks, the devices spread over the new pages and
// page 1 starts.
void ChangeGrid(PreviewPageModel& model, int gridSize)
{
    // The order matters: parking moves the live windows into Pages(), where Redistribute can
    // spread them along with the devices of the other pages. Continue comes last because it makes
    // page 1 live from the new arrangement.
    model.Park();
    model.SetGrid(gridSize);
    model.SetCurrentPage(1);
    model.Redistribute();
    model.Continue();
}

// The map SetCustomLayout takes: the grid's side under "spec" and the larger blocks under
// "locationData".
QVariantMap Layout(int side, QVariantList blocks)
{
    return {{"name", "L"}, {"spec", side}, {"locationData", blocks}};
}

// Here "spec" is the side of the block itself, in grid cells.
QVariantMap Block(int x, int y, int side)
{
    return {{"x", x}, {"y", y}, {"spec", side}};
}

}  // namespace

TEST(PreviewPageModelTest, NoDeviceIsOnePage)
{
    // A new model is a 2x2 grid, and redistributing nothing still leaves one page, so the page
    // number stays valid without devices.
    PreviewPageModel model;
    model.Redistribute();
    EXPECT_EQ(model.PageCount(), 1);
    EXPECT_EQ(model.CurrentPage(), 1);
    EXPECT_EQ(model.WindowsPerPage(), 4);
    EXPECT_EQ(model.NextFreeWindow(), 0);
}

TEST(PreviewPageModelTest, FiveDevicesInTwoByTwoFillPageOneAndWindowZeroOfPageTwo)
{
    PreviewPageModel model = WithDevices(5);
    // WithDevices ends on page 2, so that page is parked before page 1 is chosen. Only then do
    // both pages show up in Pages(); Continue later makes page 1's four devices live.
    model.Park();
    model.SetCurrentPage(1);
    model.Redistribute();
    ASSERT_EQ(model.PageCount(), 2);
    EXPECT_EQ(model.Pages().value(1).keys(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(model.Pages().value(2).keys(), QList<int>{0});
    EXPECT_EQ(model.Pages().value(2).value(0).id, 5);
    model.Continue();
    EXPECT_EQ(model.WindowDevices(), (QMap<int, int>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
}

TEST(PreviewPageModelTest, GridChangeToThreeByThreePutsSevenDevicesOnPageOneInPageThenWindowOrder)
{
    // Devices 1 to 4 sit on page 1 and devices 5 to 7 in windows 0 to 2 of page 2. Read page by
    // page, then window by window, they take windows 0 to 6 of the 3x3 page, so device 7 moves
    // from window 2 to window 6. Placement is the reverse map, from device to window.
    PreviewPageModel model = WithDevices(7);
    ASSERT_EQ(model.PageCount(), 2);
    ASSERT_EQ(model.CurrentPage(), 2);
    ChangeGrid(model, 3);
    EXPECT_EQ(model.PageCount(), 1);
    EXPECT_EQ(model.CurrentPage(), 1);
    EXPECT_EQ(model.WindowDevices(), (QMap<int, int>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}));
    EXPECT_EQ(model.Placement().value(7), 6);
}

TEST(PreviewPageModelTest, NextFromAnEmptiedPageShowsTheFollowingPageUnderTheSameNumber)
{
    PreviewPageModel model = WithDevices(9);  // pages 1, 2 full; page 3 holds device 9
    model.Park();
    model.SetCurrentPage(2);
    model.Continue();
    // keys() gives a list of its own, so clearing windows inside the loop does not disturb the
    // iteration.
    for (int w : model.WindowDevices().keys())
        model.ClearWindow(w);
    // Page 2 parks without a device, and turning forward drops it. Device 9's page moves up from 3
    // to 2, so the count falls to 2 while the current number stays the same.
    model.Park();
    model.TurnPage(true);
    EXPECT_EQ(model.PageCount(), 2);
    EXPECT_EQ(model.CurrentPage(), 2);
    model.Continue();
    EXPECT_EQ(model.WindowDevices(), (QMap<int, int>{{0, 9}}));

    // Previous from an emptied page goes to the page before it.
    model.ClearWindow(0);
    model.Park();
    model.TurnPage(false);
    EXPECT_EQ(model.PageCount(), 1);
    EXPECT_EQ(model.CurrentPage(), 1);
}

TEST(PreviewPageModelTest, SwapMoveAndReleaseOnTheSameWindow)
{
    // stopped holds the windows whose previews must end, in the order Swap returns them: the
    // target before the source for a swap, only the source for a move into an empty window, and
    // none when nothing changes.
    struct Case {
        const char* name;
        int from, to;
        QMap<int, int> windows;    // after the restart
        QList<int> stopped;
    };
    const Case cases[] = {
        {"swap", 0, 1, {{0, 2}, {1, 1}, {2, 3}}, {1, 0}},
        {"move", 0, 3, {{1, 2}, {2, 3}, {3, 1}}, {0}},
        {"same window", 1, 1, {{0, 1}, {1, 2}, {2, 3}}, {}},
        {"empty source", 3, 0, {{0, 1}, {1, 2}, {2, 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewPageModel model = WithDevices(3);
        for (int w = 0; w < 3; ++w)
            model.MarkVideo(w);
        // Swap only rearranges and reports; the affected windows start again in Continue, which
        // returns one entry per stopped window. All three windows were marked as showing video, so
        // the loop below can see that a restarting window has lost its mark.
        EXPECT_EQ(model.Swap(c.from, c.to), c.stopped);
        const auto restarted = model.Continue();
        EXPECT_EQ(restarted.size(), c.stopped.size());
        EXPECT_EQ(model.WindowDevices(), c.windows);
        for (const auto& start : restarted)
            EXPECT_FALSE(model.VideoWindows().contains(start.first)) << "restarting window counts as video";
        EXPECT_TRUE(model.Pages().value(1).isEmpty());
    }
}

TEST(PreviewPageModelTest, SingleWindowFindsTheDevicesPage)
{
    PreviewPageModel model = WithDevices(5, 3);
    // Five devices fit on one 3x3 page, so window 2 holds device 3. With one window per page that
    // device is on page 3, while the grid change itself ends on page 1. That is why the page has
    // to be looked up. Pages count from 1, which leaves 0 free to mean that no page starts with
    // the device.
    const int devId = model.DeviceAt(2);
    ChangeGrid(model, 1);
    EXPECT_EQ(model.PageCount(), 5);
    EXPECT_NE(model.DeviceAt(0), devId);
    EXPECT_EQ(model.PageStartingWith(devId), 3);
    EXPECT_EQ(model.PageStartingWith(99), 0);
}

TEST(PreviewPageModelTest, CustomLayoutGivesThePlacedWindowsOrKeepsTheArrangement)
{
    // A block replaces the cells it covers by one window: side 4 with one 2x2 block gives 16 - 4 +
    // 1 = 13. A refused layout keeps the initial 2x2 grid with its 4 windows. A windowsPerPage of
    // -1 skips the exact count and leaves the two general checks at the end of the loop.
    struct Case {
        const char* name;
        QVariantMap layout;
        bool taken;
        int windowsPerPage;
    };
    const Case cases[] = {
        {"spec 4, one 2x2 block", Layout(4, {Block(0, 0, 2)}), true, 13},
        {"spec 3, no block", Layout(3, {}), true, 9},
        {"spec 0", Layout(0, {}), false, 4},
        {"spec 7", Layout(7, {}), false, 4},
        {"block past the grid", Layout(4, {Block(3, 3, 2)}), false, 4},
        // S*S + sum(1 - s*s) would give 9 - 12 = -3 windows here.
        {"overlapping blocks", Layout(3, {Block(0, 0, 2), Block(1, 0, 2), Block(0, 1, 2), Block(1, 1, 2)}), true, -1},
        {"empty map", QVariantMap{}, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewPageModel model;
        EXPECT_EQ(model.SetCustomLayout(c.layout), c.taken);
        EXPECT_EQ(model.IsCustom(), c.taken);
        if (c.windowsPerPage > 0) {
            EXPECT_EQ(model.WindowsPerPage(), c.windowsPerPage);
        }
        EXPECT_GE(model.WindowsPerPage(), 1);
        EXPECT_EQ(model.Windows().size(), model.WindowsPerPage());
    }

    PreviewPageModel model;
    ASSERT_TRUE(model.SetCustomLayout(Layout(4, {Block(0, 0, 2)})));
    // A window is listed as cell number, row, column and side. After the block come cells 2 and 3
    // of row 0, then 6 and 7 of row 1, so the window at index 4 is cell 7 = 1 * 4 + 3.
    const auto windows = model.Windows();
    EXPECT_EQ(windows.at(0), (LayoutWindow{0, 0, 0, 2}));
    EXPECT_EQ(windows.at(1), (LayoutWindow{2, 0, 2, 1}));
    EXPECT_EQ(windows.at(4), (LayoutWindow{7, 1, 3, 1}));
    EXPECT_EQ(windows.at(12), (LayoutWindow{15, 3, 3, 1}));
}

TEST(PreviewPageModelTest, PlaceKeepsADeviceInOneWindowAndVideoOnlyForOccupiedWindows)
{
    PreviewPageModel model;
    model.Place(0, Device(7));
    // Placing a device a second time moves it, and the return value is the window it left.
    EXPECT_EQ(model.Place(2, Device(7)), 0);
    EXPECT_EQ(model.WindowDevices(), (QMap<int, int>{{2, 7}}));
    // Window 1 is empty, so its mark is ignored and only window 2 counts as showing video.
    model.MarkVideo(1);
    model.MarkVideo(2);
    EXPECT_EQ(model.VideoWindows(), (QMap<int, int>{{2, 7}}));
    EXPECT_EQ(model.WindowOf(7), 2);
    EXPECT_EQ(model.WindowOf(8), -1);
}

TEST(ToolbarMarksTest, PopUpItemsForModes)
{
    // Modes without an item of their own, such as 42, fall to the last item, the one for mode 100.
    const std::pair<int, int> expand[] = {{3, 0}, {11, 1}, {7, 2}, {6, 3}, {0, 4}, {100, 5}, {42, 5}};
    for (const auto& c : expand)
        EXPECT_EQ(ToolbarMarks::DisplayModeItem(c.first), c.second) << c.first;
    const std::pair<int, int> fixed[] = {{5, 0}, {0, 1}, {100, 2}, {3, 2}};
    for (const auto& c : fixed)
        EXPECT_EQ(ToolbarMarks::FixedDisplayModeItem(c.first), c.second) << c.first;
    // Device modes have no such catch-all: outside 1001 to 1003 the result is -1, no item marked.
    const std::pair<int, int> device[] = {{1001, 0}, {1002, 1}, {1003, 2}, {1000, -1}, {1005, -1}, {999, -1}, {0, -1}};
    for (const auto& c : device)
        EXPECT_EQ(ToolbarMarks::DeviceModeItem(c.first), c.second) << c.first;
}

TEST(ToolbarMarksTest, ModesForChosenItemsMarkTheSameItemsAgain)
{
    const std::pair<int, int> expand[] = {{0, 3}, {1, 11}, {2, 7}, {3, 6}, {4, 0}, {5, 100}, {9, 100}, {-1, 100}};
    for (const auto& c : expand)
        EXPECT_EQ(ToolbarMarks::DisplayItemMode(c.first), c.second) << c.first;
    // The round trip holds from item to mode and back, not the other way: mode 42 marks item 5,
    // and item 5 gives mode 100.
    for (int item = 0; item <= 5; ++item)
        EXPECT_EQ(ToolbarMarks::DisplayModeItem(ToolbarMarks::DisplayItemMode(item)), item);
    for (int item = 0; item <= 2; ++item)
        EXPECT_EQ(ToolbarMarks::FixedDisplayModeItem(ToolbarMarks::FixedDisplayItemMode(item)), item);
    const std::pair<int, int> fixed[] = {{0, 5}, {1, 0}, {2, 100}, {7, 100}};
    for (const auto& c : fixed)
        EXPECT_EQ(ToolbarMarks::FixedDisplayItemMode(c.first), c.second) << c.first;
    // Items out of range, even -1, give the last mode, 1003.
    const std::pair<int, int> device[] = {{0, 1001}, {1, 1002}, {2, 1003}, {5, 1003}, {-1, 1003}};
    for (const auto& c : device)
        EXPECT_EQ(ToolbarMarks::DeviceItemMode(c.first), c.second) << c.first;
}
