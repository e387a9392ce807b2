// The cloud device column and date grid under a real X server: row painting, double-click
// reports, the grid's blocks and the month highlight.
#include "WidgetTestSupport.h"

#include "CloudDateWidget.h"
#include "CloudDevWidget.h"
#include "CloudItemWidget.h"
#include "DateItemWidget.h"
#include "MouseEvents.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace {

Device::Info Camera(int id, const std::string& nickname)
{
    Device::Info info;
    info.id = id;
    info.nickname = nickname;
    return info;
}

// Days are padded to two digits, so Days("2026-02", 13) runs from "2026-02-01" to "2026-02-13".
// The count is not checked against the length of the month.
QStringList Days(const QString& month, int count)
{
    QStringList days;
    for (int d = 1; d <= count; ++d)
        days << QString("%1-%2").arg(month).arg(d, 2, 10, QChar('0'));
    return days;
}

// Whether any pixel of the row differs from white.
bool RowHasInk(const QImage& image, int y, int fromX, int toX)
{
    for (int x = fromX; x < toX; ++x)
        if (!Near(image.pixelColor(x, y), Qt::white, 4))
            return true;
    return false;
}

// Shows a column with three devices and collects the id of every reported row in reported, in the
// order of the reports. The signal is connected before the list is set, so a report made while
// setting it would be recorded too.
class DeviceColumn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        column.resize(189, 533);
        column.show();
        // A failed assertion in SetUp makes gtest skip the test body, so the tests can rely on an
        // exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
        QObject::connect(&column, &CloudDevWidget::sigShowDateList,
                         [this](Device::Info& info) { reported.append(info.id); });
        column.SetDevList({Camera(11, "Garden"), Camera(22, "Front door camera"), Camera(33, "")});
    }

    CloudDevWidget column;
    QList<int> reported;
};

}  // namespace

TEST_F(DeviceColumn, RowsAreSeventyPixelsWithSeparatorsBetweenThem)
{
    // Three devices at 70 pixels a row give 210, for the row widget and the scroll area alike.
    CloudItemWidget& rows = *column.Rows();
    EXPECT_EQ(rows.height(), 210);
    EXPECT_EQ(column.scrollAreaHeight(), 210);
    const QImage image = Render(rows);
    // Right of the texts only the separators and frames could ink a row.
    for (int y = 0; y < 210; ++y) {
        // Rows meet at y 69/70 and 139/140, and both pixels at a meeting are inked. The outer
        // edges, y 0 and y 209, must stay blank.
        const bool separator = y == 69 || y == 70 || y == 139 || y == 140;
        EXPECT_EQ(RowHasInk(image, y, 150, 189), separator) << y;
    }
    column.SetDevList({});
    EXPECT_EQ(rows.height(), 0);
}

namespace {

// Separate runs of inked pixel rows in the text column of one device row.
int TextLinesOfRow(const QImage& image, int row)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 70 * row + 2; y < 70 * row + 68; ++y) {
        const bool ink = RowHasInk(image, y, 70, 184);
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

}  // namespace

TEST_F(DeviceColumn, LongNicknamesBreakAfterSevenCharacters)
{
    // Seven characters still fit on one line and the eighth starts a second. The last device has
    // no nickname and a ten-digit id; its row must still ink exactly one line.
    column.SetDevList({Camera(1, "Garden1"), Camera(2, "Garden12"), Camera(1234567890, "")});
    const QImage image = Render(*column.Rows());
    EXPECT_EQ(TextLinesOfRow(image, 0), 1);
    EXPECT_EQ(TextLinesOfRow(image, 1), 2);
    EXPECT_EQ(TextLinesOfRow(image, 2), 1);
}

TEST_F(DeviceColumn, DoubleClickReportsARowOnceUntilTheListIsSetAgain)
{
    CloudItemWidget& rows = *column.Rows();
    // At 70 pixels a row, y 100 falls in row 1, which holds id 22. The repeat on the same row must
    // add no second report.
    MouseEvents::DoubleClick(rows, {50, 100});
    MouseEvents::DoubleClick(rows, {50, 100});
    EXPECT_EQ(reported, QList<int>{22});
    EXPECT_TRUE(rows.IsSelected());
    MouseEvents::DoubleClick(rows, {50, 10});
    EXPECT_EQ(reported, (QList<int>{22, 11}));

    // While clicks are disabled, a double-click at y 170, in row 2, is neither reported nor
    // selected, so the selection stays on row 0.
    column.SetClickDisabled(true);
    MouseEvents::DoubleClick(rows, {50, 170});
    EXPECT_EQ(reported, (QList<int>{22, 11}));
    EXPECT_EQ(rows.SelectedRow(), 0);
    column.SetClickDisabled(false);

    // Setting a list drops the selection. That is why id 11 can be reported again below, although
    // it was also the last row reported before.
    column.SetDevList({Camera(11, "Garden"), Camera(22, "Front door camera")});
    EXPECT_FALSE(rows.IsSelected());
    MouseEvents::DoubleClick(rows, {50, 10});
    EXPECT_EQ(reported, (QList<int>{22, 11, 11}));
    // Below the last row there is no device.
    MouseEvents::DoubleClick(rows, {50, 400});
    EXPECT_EQ(reported.size(), 3);
}

TEST_F(DeviceColumn, NarrowerFrameWhileTheScrollBarShows)
{
    // Ten rows need 700 pixels. A height of 300 therefore brings up the scroll bar and the frame
    // shrinks to 178; a height of 800 holds them all and the frame returns to 185.
    column.SetDevList(Device::List(10, Camera(1, "cam")));
    column.resize(189, 300);
    ASSERT_TRUE(WaitFor([&] { return column.Rows()->FrameWidth() == 178; }));
    column.resize(189, 800);
    ASSERT_TRUE(WaitFor([&] { return column.Rows()->FrameWidth() == 185; }));
}

TEST(DateGrid, ThirteenDaysAtWidth750MakeFiveColumnsAndThreeRows)
{
    CloudDateWidget grid;
    grid.resize(750, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Tiles repeat every 140 pixels, so five fit in 750. Thirteen days then need three rows, and
    // the two days of March need one.
    grid.SetDateList({{"2026-02", Days("2026-02", 13)}, {"2026-03", Days("2026-03", 2)}});
    EXPECT_EQ(grid.Columns(), 5);
    const auto blocks = grid.Panel()->findChildren<DateItemWidget*>();
    ASSERT_EQ(blocks.size(), 2);
    // The blocks get their final width when the layout runs in the event loop, so the geometry
    // below is read after this wait.
    ASSERT_TRUE(WaitFor([&] { return blocks[1]->width() == 750; }));
    EXPECT_EQ(blocks[0]->Rows(), 3);
    // A block is 140 pixels a row plus 23: 3 * 140 + 23 = 443 for February and 140 + 23 = 163 for
    // March. The panel adds 22 to their sum.
    EXPECT_EQ(blocks[0]->height(), 443);
    EXPECT_EQ(blocks[1]->height(), 163);
    EXPECT_EQ(grid.scrollAreaHeight(), 22 + 443 + 163);
    // Tile 12 lies in row 12 / 5 = 2 and column 12 % 5 = 2, counted from zero.
    EXPECT_EQ(blocks[0]->TilePosition(12), QPoint(35 + 2 * 140, 33 + 2 * 140));

    // A narrower grid lays the tiles out in fewer columns.
    grid.resize(400, 600);
    // Two tiles fit in 400 pixels, so February's thirteen days take seven rows, while March's two
    // days still fit in one.
    ASSERT_TRUE(WaitFor([&] { return blocks[0]->Columns() == 2; }));
    EXPECT_EQ(blocks[0]->height(), 140 * 7 + 23);
    EXPECT_EQ(grid.Panel()->height(), 22 + 140 * 7 + 23 + 163);
}

TEST(DateGrid, PressMarksOneMonthAndDoubleClickOpensTheDay)
{
    CloudDateWidget grid;
    grid.resize(750, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetDateList({{"2026-02", Days("2026-02", 3)}, {"2026-03", Days("2026-03", 3)}});
    QStringList opened;
    QObject::connect(&grid, &CloudDateWidget::sigShowVideoList, [&](QString& date) { opened << date; });
    QSignalSpy clicks(&grid, &CloudDateWidget::sigClick);
    const auto blocks = grid.Panel()->findChildren<DateItemWidget*>();
    ASSERT_EQ(blocks.size(), 2);
    ASSERT_TRUE(WaitFor([&] { return blocks[1]->width() == 750; }));

    const QPoint second = blocks[1]->TilePosition(1) + QPoint(60, 60);
    // The second press hits the tile that is already pressed, so sigClick must come once and not
    // twice.
    MouseEvents::Press(*blocks[1], second);
    MouseEvents::Press(*blocks[1], second);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toString(), "2026-03");
    EXPECT_EQ(blocks[1]->PressedTile(), 1);
    // Tile 1 is the second day of the month, and the signal carries the full date, not the tile
    // index.
    MouseEvents::DoubleClick(*blocks[1], second);
    EXPECT_EQ(opened, QStringList{"2026-03-02"});

    // The tile edge is outside.
    MouseEvents::Press(*blocks[0], blocks[0]->TilePosition(0));
    // The count is still 1, so neither the double-click above nor the press on the tile's corner
    // point has sent sigClick. One pixel further in on both axes is a hit.
    EXPECT_EQ(clicks.count(), 1);
    MouseEvents::Press(*blocks[0], blocks[0]->TilePosition(0) + QPoint(1, 1));
    EXPECT_EQ(clicks.count(), 2);

    // The pressed highlight of March is gone once February was pressed.
    const QImage march = Render(*blocks[1]);
    // The height is limited rather than required to be zero, so small marks in this blue may
    // remain, but a highlight 20 or more pixels tall fails.
    EXPECT_TRUE(ColorBounds(march, QColor("#0080FF")).height() < 20);
}

TEST(DateGrid, EmptyListAndNarrowGridLayOutWithoutDividingByZero)
{
    CloudDateWidget grid;
    // The list is set before the grid was resized or shown, and the column count must already be
    // 1.
    grid.SetDateList({{"2026-02", Days("2026-02", 5)}});
    EXPECT_EQ(grid.Columns(), 1);
    // A width of 100 is less than one 140-pixel tile, so a plain division would give zero columns.
    grid.resize(100, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetDateList({});
    // With no months left, what remains is the 22 pixels the panel adds to its blocks.
    EXPECT_EQ(grid.scrollAreaHeight(), 22);
}
