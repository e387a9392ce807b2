// The cloud file grid under a real X server: block sizes, tile texts and colours, thumbnails,
// late or surplus thumbnails, and the play signal in both modes.
#include "WidgetTestSupport.h"

#include "CloudVideoWidget.h"
#include "MouseEvents.h"
#include "VideoItemWigdet.h"

#include <QTest>

#include <type_traits>

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace {

// The time is a single decimal number in the form hhmmss, so the default 80000 reads as 08:00:00
// with its leading zero dropped.
CloudDisk::VideoInfo File(int id, int recType = 0, int hhmmss = 80000, int64_t length = 3725)
{
    CloudDisk::VideoInfo info;
    info.id = id;
    info.recType = recType;
    info.time = hhmmss;
    info.recTimeLength = length;
    return info;
}

// Ids count up from firstId in tile order, so a played id tells which tile was hit: Files(2, 200)
// puts 201 on tile 1.
QList<CloudDisk::VideoInfo> Files(int count, int firstId = 1)
{
    QList<CloudDisk::VideoInfo> files;
    for (int i = 0; i < count; ++i)
        files << File(firstId + i);
    return files;
}

QImage Solid(QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Holds a shown grid of 750 by 600. Tests fill it through Show, which returns once the blocks have
// their final width, so tile positions and renderings can be read straight afterwards.
class FileGrid : public ::testing::Test
{
protected:
    // Rebuilds the grid and waits until its blocks were laid out across the panel.
    template <typename List>
    void Show(const List& list)
    {
        // The choice has to be made at compile time: both branches would otherwise be compiled for
        // each list type, and each setter is meant for its own type.
        if constexpr (std::is_same_v<List, QList<CloudDiskTime>>)
            grid.SetVideoList(list);
        else
            grid.SetCloudStorageList(list);
        // Block widths are compared with the panel, not with a fixed number, so the wait works at
        // any grid width. With no blocks it succeeds at once. On a timeout the assertion returns
        // from Show and the calling test goes on.
        ASSERT_TRUE(WaitFor([&] {
            for (VideoItemWigdet* block : grid.Blocks())
                if (block->width() != grid.Panel()->width())
                    return false;
            return true;
        }));
    }

    void SetUp() override
    {
        grid.resize(750, 600);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    CloudVideoWidget grid;
};

}  // namespace

TEST_F(FileGrid, SevenFilesAtWidth750MakeOneBlockOfTwoRows)
{
    // Five 140-pixel steps fit in 750, so seven files need two rows. The block is 2 * 110 + 40 =
    // 260 high, and the panel adds 24 to make 284.
    Show(QList<CloudDiskTime>{{"08", Files(7)}});
    EXPECT_EQ(grid.Columns(), 5);
    ASSERT_EQ(grid.Blocks().size(), 1);
    VideoItemWigdet& block = *grid.Blocks()[0];
    EXPECT_EQ(block.Rows(), 2);
    EXPECT_EQ(block.height(), 260);
    EXPECT_EQ(grid.scrollAreaHeight(), 284);
    EXPECT_EQ(block.Title(), "08:00-09:00");
    // Tile 6 is in row 6 / 5 = 1 and column 6 % 5 = 1, one step right of and one step below the
    // first tile at (25, 40).
    EXPECT_EQ(block.TilePosition(6), QPoint(25 + 140, 40 + 110));
}

TEST_F(FileGrid, HourTitlesRunToMidnight)
{
    // The end of the last hour is written 24:00 and does not wrap to 00:00. Hour 09 checks that
    // the padded text is read as nine and that the end becomes two digits.
    Show(QList<CloudDiskTime>{{"09", Files(1)}, {"23", Files(1)}});
    ASSERT_EQ(grid.Blocks().size(), 2);
    EXPECT_EQ(grid.Blocks()[0]->Title(), "09:00-10:00");
    EXPECT_EQ(grid.Blocks()[1]->Title(), "23:00-24:00");
}

TEST_F(FileGrid, TileFillFollowsTheRecordTypeAndUnknownTypesLookOrdinary)
{
    // Types 3 and 4 have colours of their own. Types 9 and -1 stand for unknown values and must
    // fall back to the fill of type 0.
    const std::pair<int, QColor> table[] = {
        {0, QColor("#edf2ff")}, {2, QColor("#edf2ff")}, {3, QColor("#ffeded")},
        {4, QColor("#dbfffd")}, {9, QColor("#edf2ff")}, {-1, QColor("#edf2ff")},
    };
    QList<CloudDisk::VideoInfo> files;
    // Files are added in table order, so tile n belongs to table[n] in the loop below.
    for (const auto& [type, color] : table)
        files << File(type, type);
    Show(QList<CloudDiskTime>{{"10", files}});
    VideoItemWigdet& block = *grid.Blocks()[0];
    const QImage image = Render(block);
    // The sample point is three pixels in from the tile's corner. No thumbnail has been set, so
    // the fill is what shows there.
    for (int n = 0; n < files.size(); ++n)
        EXPECT_TRUE(Near(image.pixelColor(block.TilePosition(n) + QPoint(3, 3)), table[n].second)) << table[n].first;
}

TEST_F(FileGrid, ThumbnailOfAnySizeIsDrawnAt118x64WithThePlayIcon)
{
    Show(QList<CloudDiskTime>{{"08", Files(3)}});
    VideoItemWigdet& block = *grid.Blocks()[0];
    const QColor red(200, 10, 10);
    // The arguments are the block index, the tile index and the picture. The source is 640 by 360,
    // whose proportions differ from 118 by 64, so the picture is stretched to the area and not
    // fitted inside it.
    grid.SetImage(0, 1, Solid({640, 360}, red));
    const QImage image = Render(block);
    const QPoint tile = block.TilePosition(1);
    // The play icon covers part of the red area but lies within it, so the bounding box of the red
    // pixels still gives the full thumbnail.
    EXPECT_EQ(ColorBounds(image, red), QRect(tile + QPoint(1, 1), QSize(118, 64)));
    const QImage play(":/UI/cloud_icon_play.png");
    // The icon's top left corner is at (47, 22) in the tile. The middle pixel of the icon is
    // compared with the same pixel of the resource.
    const QPoint iconAt = tile + QPoint(47, 22) + QPoint(play.width() / 2, play.height() / 2);
    EXPECT_TRUE(Near(image.pixelColor(iconAt), play.pixelColor(play.width() / 2, play.height() / 2), 8));
    // A null image keeps the placeholder.
    grid.SetImage(0, 2, QImage());
    // The earlier rendering was taken before the null image was set, so tile 2 must look the same
    // in both.
    EXPECT_TRUE(NearImages(Render(block).copy(QRect(block.TilePosition(2), QSize(120, 90))),
                           image.copy(QRect(block.TilePosition(2), QSize(120, 90)))));
}

TEST_F(FileGrid, ThumbnailsWithoutATileAreIgnored)
{
    Show(QList<CloudDiskTime>{{"08", Files(3)}, {"09", Files(2)}});
    const QImage before0 = Render(*grid.Blocks()[0]);
    const QImage before1 = Render(*grid.Blocks()[1]);
    const QImage image = Solid({50, 50}, Qt::green);
    // Covers a block index past the end and a negative one, then tile indexes far past the end,
    // just past the end (3 in a block of three) and negative.
    grid.SetImage(5, 0, image);
    grid.SetImage(-1, 0, image);
    grid.SetImage(0, 9, image);
    grid.SetImage(0, 3, image);
    grid.SetImage(1, -1, image);
    EXPECT_EQ(grid.Blocks()[0]->TileCount(), 3);
    EXPECT_EQ(grid.Blocks()[1]->TileCount(), 2);
    // The last argument is 0 here, so the renderings before and after have to match without
    // tolerance.
    EXPECT_TRUE(NearImages(Render(*grid.Blocks()[0]), before0, 0));
    EXPECT_TRUE(NearImages(Render(*grid.Blocks()[1]), before1, 0));
    // Nothing to press where a surplus thumbnail would have gone.
    QList<int> played;
    QObject::connect(&grid, &CloudVideoWidget::sigPlayVideo, [&](CloudDisk::VideoInfo& info) { played << info.id; });
    // Tile 3 does not exist, so its place is worked out by hand: the left margin of 25, three
    // steps of 140, then 60 into the tile.
    MouseEvents::Press(*grid.Blocks()[0], QPoint(25 + 3 * 140 + 60, 80));
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(FileGrid, APressPlaysTheTilesFile)
{
    Show(QList<CloudDiskTime>{{"08", Files(3, 100)}, {"09", Files(2, 200)}});
    QList<int> played;
    QObject::connect(&grid, &CloudVideoWidget::sigPlayVideo, [&](CloudDisk::VideoInfo& info) { played << info.id; });
    VideoItemWigdet& second = *grid.Blocks()[1];
    // Of the three presses, just the left press inside the tile plays. The right button and the
    // tile's corner point do nothing, which leaves the single id 201.
    MouseEvents::Press(second, second.TilePosition(1) + QPoint(60, 45));
    MouseEvents::Press(second, second.TilePosition(1) + QPoint(60, 45), Qt::RightButton);
    MouseEvents::Press(second, second.TilePosition(1));
    EXPECT_EQ(played, QList<int>{201});
}

TEST_F(FileGrid, CloudStorageFilesPlayThroughTheirOwnSignal)
{
    CloudStorage::VideoInfo file;
    file.recordId = 77;
    file.startHour = 8;
    file.startMinute = 5;
    file.duration = 3725;
    // The list type makes Show call SetCloudStorageList, which puts the grid in its other mode.
    Show(QList<CloudStorageTime>{{"08", {file, file}}});
    ASSERT_EQ(grid.Blocks().size(), 1);
    // Two files fit in one row, so the block is 110 + 40 = 150 high, with the panel's 24 on top.
    EXPECT_EQ(grid.scrollAreaHeight(), 24 + 150);
    QList<int64_t> played;
    QObject::connect(&grid, &CloudVideoWidget::sigPlayCloudStorageVideo,
                     [&](CloudStorage::VideoInfo& info) { played << info.recordId; });
    // Both play signals are watched, because the press must reach the cloud storage signal and
    // leave the disk signal silent.
    QList<int> diskPlayed;
    QObject::connect(&grid, &CloudVideoWidget::sigPlayVideo, [&](CloudDisk::VideoInfo& info) { diskPlayed << info.id; });
    VideoItemWigdet& block = *grid.Blocks()[0];
    MouseEvents::Press(block, block.TilePosition(1) + QPoint(60, 45));
    EXPECT_EQ(played, QList<int64_t>{77});
    EXPECT_TRUE(diskPlayed.isEmpty());
    EXPECT_TRUE(Near(Render(block).pixelColor(block.TilePosition(0) + QPoint(3, 3)), QColor("#EDF2FF")));
}

TEST_F(FileGrid, NarrowGridStillLaysOutAndPaints)
{
    grid.resize(100, 400);
    // The new width has to be in place before the list is set, so that the blocks are built for
    // 100 pixels.
    ASSERT_TRUE(WaitFor([&] { return grid.width() == 100; }));
    Show(QList<CloudDiskTime>{{"08", Files(4)}});
    EXPECT_EQ(grid.Columns(), 1);
    VideoItemWigdet& block = *grid.Blocks()[0];
    // With one column, four files become four rows of 110 plus the 40 of the block.
    EXPECT_EQ(block.height(), 110 * 4 + 40);
    EXPECT_FALSE(Render(block).isNull());
    // Before any resize the width is 0; still one column.
    CloudVideoWidget unsized;
    // This grid is not shown, so no layout is awaited. Two files in one column give a block of 2 *
    // 110 + 40 = 260.
    unsized.SetVideoList({{"08", Files(2)}});
    EXPECT_EQ(unsized.Columns(), 1);
    EXPECT_EQ(unsized.scrollAreaHeight(), 24 + 260);
}
