// The recording strip under a real X server: row widths, the empty page, tile pictures by kind,
// selection by click, play by double-click and scrolling.
#include "WidgetTestSupport.h"

#include "MouseEvents.h"
#include "TFPlaybackVideoList.h"

#include "widgets/IButton.h"
#include "widgets/Text.h"

#include <QApplication>
#include <QWheelEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace WidgetTest;
namespace TFCard = YK::Protocol::Device::TFCard;
namespace CloudDisk = YK::Protocol::CloudDisk;

namespace {

// The defaults describe a protocol 3 recording of type 1 with a length above zero, so its tile is
// painted; a length of 0 leaves the slot blank.
TFCard::VideoInfo Recording(int hour, int length = 600, int protocol = 3, int type = 1, const std::string& name = {})
{
    TFCard::VideoInfo info;
    info.startHour = hour;
    info.lengthSec = length;
    info.protocolVersion = protocol;
    info.fileType = uint8_t(type);
    info.fileName = name;
    return info;
}

TFCard::VideoInfoList Day(int count)
{
    TFCard::VideoInfoList list;
    // Hours wrap after 23, so a count above 24 repeats start times. All entries share one kind and
    // length, which lets tests compare tiles pixel by pixel.
    for (int i = 0; i < count; ++i)
        list.push_back(Recording(i % 24));
    return list;
}

// The middle of a tile, below the start text and above the length.
QPoint Middle(int row)
{
    // 53 is half the 106 px tile. With a pitch of 108, row 1 gives x 161. The point is in the
    // item's own coordinates, not the viewport's, so it holds after scrolling too.
    return {row * TFPlaybackVideoItem::kTilePitch + 53, 30};
}

// A fresh strip for each test, inside a window that is really shown. The parent owns the strip and
// deletes it, so no test may do so.
class Strip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strip = new TFPlaybackVideoList(&parent);
        strip->resize(600, 60);
        parent.resize(700, 100);
        parent.show();
        // Children report themselves visible only once their window is shown, and the check of the
        // empty notice relies on that. A failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    QWidget parent;
    TFPlaybackVideoList* strip = nullptr;
};

}  // namespace

TEST_F(Strip, RowWidthFollowsTheTileCount)
{
    strip->SetTFVideoList(Day(1), "2026/03/22");
    // The width is count * 108 - 2, as the 2 px gap stands only between tiles: 106 for one, 214
    // for two.
    EXPECT_EQ(strip->Item()->width(), 106);
    EXPECT_EQ(strip->scrollAreaWidth(), 106);
    EXPECT_EQ(strip->CurrentPage(), 0);
    strip->SetTFVideoList(Day(2), "2026/03/22");
    EXPECT_EQ(strip->Item()->width(), 214);
}

TEST_F(Strip, EmptyListShowsTheEmptyNoticeAndPaintsNothing)
{
    // Filling the strip first makes the next call shrink it from 322 px to 0, which a strip that
    // starts empty would not prove.
    strip->SetTFVideoList(Day(3), "2026/03/22");
    strip->SetTFVideoList({}, "2026/03/22");
    EXPECT_EQ(strip->Item()->width(), 0);
    auto* text = strip->findChild<QYkWidget::Text*>("emptyText");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->GetText(), QString::fromUtf8("暂无录像!"));
    // A paint of the empty item reads no recording.
    strip->Item()->repaint();
    strip->SetCloudVideoList({}, "2026/03/22");
    strip->Item()->repaint();
    EXPECT_EQ(strip->CurrentPage(), 2);
}

TEST_F(Strip, TilesShowTheirKindsPictureAndZeroLengthSlotsStayBlank)
{
    struct Row {
        TFCard::VideoInfo info;
        const char* icon;
    };
    // The first two rows take their kind from the name (protocol 2), the next two from the type
    // (protocol 3). The fourth carries _A_ in its name and still gets the automatic picture.
    const Row table[] = {
        {Recording(1, 60, 2, 0, "rec_A_01"), ":/UI/icon_eventset_alarmvideo.png"},
        {Recording(2, 60, 2, 3, "rec_N_01"), ":/UI/icon_eventset_autovideo.png"},
        {Recording(3, 60, 3, 3), ":/UI/icon_eventset_alarmvideo.png"},
        {Recording(4, 60, 3, 1, "rec_A_02"), ":/UI/icon_eventset_autovideo.png"},
        {Recording(5, 0, 3, 3), nullptr},
    };
    TFCard::VideoInfoList list;
    for (const Row& row : table)
        list.push_back(row.info);
    strip->SetTFVideoList(list, "2026/03/22");
    const QImage image = Render(*strip->Item());
    for (int row = 0; row < int(std::size(table)); ++row) {
        SCOPED_TRACE(row);
        const QPoint at = Middle(row);
        // No icon means the slot must stay fully transparent over its whole 106 px, start and
        // length texts included.
        if (!table[row].icon) {
            const QRect slot(row * TFPlaybackVideoItem::kTilePitch, 0, TFPlaybackVideoItem::kTileWidth, 60);
            EXPECT_TRUE(OpaqueBounds(image.copy(slot), 1).isEmpty());
            continue;
        }
        // The picture fills the tile, so its pixel (53, 30) lands on Middle(row). The tolerance of
        // 8 absorbs small differences in scaling.
        const QImage icon = QImage(table[row].icon).scaled(106, 60);
        EXPECT_TRUE(Near(image.pixelColor(at), icon.pixelColor(53, 30), 8));
    }

    CloudDisk::VideoInfo condensed;
    // Type 4 selects the condensed picture; the length must be above zero or the tile might stay
    // blank.
    condensed.recType = 4;
    condensed.time = 120000;
    condensed.recTimeLength = 30;
    strip->SetCloudVideoList({condensed}, "2026/03/22");
    const QImage cloud = Render(*strip->Item());
    EXPECT_TRUE(Near(cloud.pixelColor(Middle(0)),
                     QImage(":/UI/icon_eventset_miniature.png").scaled(106, 60).pixelColor(53, 30), 8));
}

TEST_F(Strip, DoubleClickPlaysATileOnceUntilANewList)
{
    QSignalSpy plays(strip, &TFPlaybackVideoList::sigPlayVideo);
    strip->SetTFVideoList(Day(3), "2026/03/22");
    // The second double-click on the same tile is swallowed, so the count stays at 1. The signal's
    // first argument is the row.
    MouseEvents::DoubleClick(*strip->Item(), Middle(1));
    MouseEvents::DoubleClick(*strip->Item(), Middle(1));
    ASSERT_EQ(plays.count(), 1);
    EXPECT_EQ(plays[0][0].toInt(), 1);
    MouseEvents::DoubleClick(*strip->Item(), Middle(2));
    EXPECT_EQ(plays.count(), 2);
    // Row 2 was the last one played, so a third signal for it shows that a new list clears that
    // memory.
    strip->SetTFVideoList(Day(3), "2026/03/22");
    MouseEvents::DoubleClick(*strip->Item(), Middle(2));
    EXPECT_EQ(plays.count(), 3);
}

TEST_F(Strip, OnlyAClickThatDoesNotMoveSelects)
{
    strip->SetTFVideoList(Day(3), "2026/03/22");
    TFPlaybackVideoItem& item = *strip->Item();
    // The release is 10 px to the right, at x 171, still inside tile 1 (108 to 213). So it is the
    // movement that blocks the selection, not leaving the tile.
    MouseEvents::Press(item, Middle(1));
    MouseEvents::Release(item, Middle(1) + QPoint(10, 0));
    EXPECT_EQ(strip->GetSelectedRow(), 0);
    MouseEvents::Click(item, Middle(1));
    EXPECT_EQ(strip->GetSelectedRow(), 1);
    // The selection survives a new list.
    strip->SetTFVideoList(Day(2), "2026/03/22");
    EXPECT_EQ(strip->GetSelectedRow(), 1);
    // The frame marks the selected tile only: the same picture differs at its edge.
    const QImage image = Render(item);
    // Both points lie one pixel inside their tile, 109 in tile 1 and 1 in tile 0, so only the
    // frame can make them differ.
    EXPECT_FALSE(Near(image.pixelColor(108 + 1, 30), image.pixelColor(1, 30), 8));
    MouseEvents::Click(item, Middle(0));
    const QImage back = Render(item);
    // With the selection on tile 0, the edge of tile 1 must look as the unselected tile 0 did
    // before.
    EXPECT_TRUE(Near(back.pixelColor(108 + 1, 30), image.pixelColor(1, 30), 8));
}

TEST_F(Strip, SelectItemPastTheScrollableRangeScrollsToTheEnd)
{
    strip->SetTFVideoList(Day(20), "2026/03/22");
    strip->SelectItem(3);
    EXPECT_EQ(strip->ScrollValue(), 3 * 108);
    // Row 19 would start at 19 * 108 = 2052, beyond the largest scroll value, which is the content
    // width of 2158 less the viewport.
    strip->SelectItem(19);
    const int end = strip->Item()->width() - strip->findChild<QScrollArea*>()->viewport()->width();
    EXPECT_EQ(strip->ScrollValue(), end);
    EXPECT_EQ(strip->GetSelectedRow(), 19);
    // SelectItem jumps at once; the scroll values above are read with no wait.
    EXPECT_FALSE(strip->IsAnimating());
}

TEST_F(Strip, ArrowClicksDuringTheScrollAreIgnored)
{
    strip->SetTFVideoList(Day(20), "2026/03/22");
    auto* right = strip->findChild<QYkWidget::IButton*>("rightButton");
    auto* left = strip->findChild<QYkWidget::IButton*>("leftButton");
    ASSERT_TRUE(right && left);
    right->click();
    EXPECT_TRUE(strip->IsAnimating());
    // Were this click counted, the strip would end at 960, which is within range for 20 tiles; it
    // ends at 480, one step.
    right->click();
    // The left click must wait for the end of the scroll, or it would be ignored as well.
    ASSERT_TRUE(WaitFor([&] { return !strip->IsAnimating(); }));
    EXPECT_EQ(strip->ScrollValue(), 480);
    left->click();
    ASSERT_TRUE(WaitFor([&] { return !strip->IsAnimating(); }));
    EXPECT_EQ(strip->ScrollValue(), 0);
}

TEST_F(Strip, WheelAndDragScroll)
{
    strip->SetTFVideoList(Day(20), "2026/03/22");
    // One wheel notch towards the user, -120, moves the strip 240 px to the right.
    QWheelEvent wheel(QPointF(10, 10), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip->Item()->parentWidget(), &wheel);
    EXPECT_EQ(strip->ScrollValue(), 240);
    MouseEvents::Press(*strip->Item(), Middle(4));
    // Dragging 100 px to the left adds 100 to the 240 left by the wheel, and does so during the
    // move, before the release.
    MouseEvents::Move(*strip->Item(), Middle(4) - QPoint(100, 0));
    EXPECT_EQ(strip->ScrollValue(), 340);
    MouseEvents::Release(*strip->Item(), Middle(4));
}

TEST(StripTranslation, EmptyNoticeInEnglish)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Language/en.qm")));
    // The translator has to be in place before the strip is built, as the notice takes its text
    // then. It is removed right after, so other tests keep the source language, and the text
    // already set stays English.
    QCoreApplication::installTranslator(&translator);
    TFPlaybackVideoList strip(nullptr);
    auto* text = strip.findChild<QYkWidget::Text*>("emptyText");
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "No video!");
}
