// The painted day axis and its frame under a real X server: segments on screen, marker drag and
// double-click, zoom limits and the follow scroll while a file plays.
#include "WidgetTestSupport.h"

#include "MouseEvents.h"
#include "TimeLine.h"
#include "TimeLineWidget.h"

#include "widgets/IButton.h"

#include <QApplication>
#include <QWheelEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace WidgetTest;
namespace TFCard = YK::Protocol::Device::TFCard;

namespace {

TFCard::VideoInfo AlarmHourAtEight()
{
    // One hour from 08:00. On an axis of 1152 px a pixel is 86400 / 1152 = 75 s, so this segment
    // covers x 384 to 432, and the pixel checks below rely on that.
    TFCard::VideoInfo info;
    info.protocolVersion = 2;
    info.fileName = "20260322_A_080000.h264";
    info.startHour = 8;
    info.lengthSec = 3600;
    return info;
}

QColor PixelOf(QWidget& widget, QPoint pos)
{
    // grab() renders the widget anew, so the pixel shows its present state without waiting for a
    // repaint.
    return widget.grab().toImage().pixelColor(pos);
}

// A shown frame whose axis shows 500 px: 115 px of buttons beside it.
class TimeLineFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(800, 200);
        frame = new TimeLineWidget(&parent);
        // 615 less the 115 px of buttons leaves the 500 px view that the drag and scroll tests
        // calculate with.
        frame->resize(615, 74);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Gives the axis its day. The axis itself only knows times, and the frame joins this date
        // to them.
        frame->SetDate(QDate(2026, 3, 22));
        frame->SetTFVideoList({AlarmHourAtEight()});
    }

    QWidget parent;
    TimeLineWidget* frame = nullptr;
};

}  // namespace

TEST(TimeLineAxis, PaintsTheAlarmSegmentOnTheGreyBar)
{
    TimeLine axis;
    axis.SetTFVideoList({AlarmHourAtEight()});
    // The arguments are the first column and the width of the part to paint, here the whole axis.
    // x 400 is 08:20, inside the recording, and x 700 is 14:35, where only the bar shows.
    axis.SetShowRange(0, 1152);
    axis.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&axis));
    EXPECT_TRUE(Near(PixelOf(axis, {400, 33}), QColor("#ff5b5b")));
    EXPECT_TRUE(Near(PixelOf(axis, {700, 33}), QColor("#999999")));
    // Only the paint window reaches the screen.
    axis.SetShowRange(600, 200);
    // The window now covers x 600 to 799, so the segment at 400 is left out while the bar at 700
    // is still painted.
    EXPECT_FALSE(Near(PixelOf(axis, {400, 33}), QColor("#ff5b5b")));
    EXPECT_TRUE(Near(PixelOf(axis, {700, 33}), QColor("#999999")));
}

TEST(TimeLineAxis, EmptyListLeavesBarTicksAndMarker)
{
    TimeLine axis;
    axis.SetTFVideoList({AlarmHourAtEight()});
    // A new list replaces the former one. The first call is there so that a leftover segment would
    // show up as red.
    axis.SetTFVideoList({});
    axis.SetShowRange(0, 1152);
    axis.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&axis));
    const QImage image = axis.grab().toImage();
    EXPECT_TRUE(ColorBounds(image, QColor("#ff5b5b")).isEmpty());
    EXPECT_TRUE(Near(image.pixelColor(400, 33), QColor("#999999")));
    EXPECT_TRUE(Near(image.pixelColor(48, 20), QColor("#999999")));  // the 01:00 tick
    EXPECT_TRUE(Near(image.pixelColor(0, 10), QColor("#4c84ff")));   // the marker
}

TEST(TimeLineAxis, DoubleClickPlaysEachNewXOnce)
{
    TimeLine axis;
    QSignalSpy plays(&axis, &TimeLine::sigPlayVideo);
    // The marker starts at x 0, so a double-click there is no new position and asks for nothing.
    MouseEvents::DoubleClick(axis, {0, 20});
    EXPECT_EQ(plays.count(), 0);
    MouseEvents::DoubleClick(axis, {576, 20});
    // The second double-click on 576 repeats the marker's x and is not reported. 576 x 75 s =
    // 43200 s, which is 12:00:00.
    MouseEvents::DoubleClick(axis, {576, 20});
    ASSERT_EQ(plays.count(), 1);
    EXPECT_EQ(plays[0][0].toString(), "12:00:00");
    // Only the latest x is remembered: after 576, going back to 0 counts as new.
    MouseEvents::DoubleClick(axis, {0, 20});
    EXPECT_EQ(plays.count(), 2);
}

TEST_F(TimeLineFrame, DoubleClickAsksToPlayThatTimeOfTheShownDay)
{
    QSignalSpy plays(frame, &TimeLineWidget::sigPlayVideo);
    // The axis supplies 12:00 for x 576 and the frame adds the date set in the fixture, so the
    // signal carries a full date and time.
    MouseEvents::DoubleClick(*frame->Axis(), {576, 20});
    ASSERT_EQ(plays.count(), 1);
    EXPECT_TRUE(plays[0][0].toBool());
    EXPECT_EQ(plays[0][1].toDateTime(), QDateTime(QDate(2026, 3, 22), QTime(12, 0)));
}

TEST_F(TimeLineFrame, DragPastTheVisibleEdgePinsTheMarkerAndHidesTheTip)
{
    TimeLine& axis = *frame->Axis();
    QSignalSpy plays(frame, &TimeLineWidget::sigPlayVideo);
    MouseEvents::Press(axis, {100, 20});
    EXPECT_EQ(axis.curClickX(), 100);
    EXPECT_TRUE(frame->TimeTip()->isVisible());
    MouseEvents::Move(axis, {150, 20});
    EXPECT_EQ(axis.curClickX(), 150);
    EXPECT_EQ(frame->TimeTipText(), QString("2026/03/22 ") + TimeLineGeometry::TimeAtX(150, 1152));
    // 900 is still on the 1152 px axis but beyond the 500 px in view, so the marker stops at the
    // visible edge and the tip disappears.
    MouseEvents::Move(axis, {900, 20});
    EXPECT_EQ(axis.curClickX(), 500);
    EXPECT_FALSE(frame->TimeTip()->isVisible());
    MouseEvents::Release(axis, {900, 20});
    EXPECT_EQ(plays.count(), 0);
    // The chosen time follows the pinned marker at x 500, or 10:25:00, and not the pointer's last
    // position at 900. Releasing a drag asks for no playback.
    EXPECT_EQ(frame->GetClickDateTime(), QDateTime(QDate(2026, 3, 22), QTime::fromString(TimeLineGeometry::TimeAtX(500, 1152))));
    // While dragging, the playing time does not move the marker.
    MouseEvents::Press(axis, {200, 20});
    // 01:00:00 would put the marker at x 48. It has to stay at 200 because the button is still
    // down.
    frame->SetPlayTime("2026/03/22 01:00:00");
    EXPECT_EQ(axis.curClickX(), 200);
    MouseEvents::Release(axis, {200, 20});
}

TEST_F(TimeLineFrame, ZoomStopsAtBothEndsAndKeepsTheMarkersTime)
{
    auto* enlarge = frame->findChild<QYkWidget::IButton*>("enlargeButton");
    auto* narrow = frame->findChild<QYkWidget::IButton*>("narrowButton");
    ASSERT_TRUE(enlarge && narrow);
    frame->SetPlayTime("2026/03/22 12:00:00");
    // The zoom starts at its lowest step, so narrowing changes neither the index nor the width.
    narrow->click();
    EXPECT_EQ(frame->ZoomIndex(), 0);
    EXPECT_EQ(frame->Axis()->width(), 1152);
    enlarge->click();
    // At 1920 px a pixel is 45 s, so noon moves from 576 to 960 and the segment at 08:00 starts at
    // 28800 / 45 = 640.
    EXPECT_EQ(frame->Axis()->width(), 1920);
    EXPECT_EQ(frame->Axis()->curClickX(), 960);
    EXPECT_EQ(frame->Axis()->Segments()[0].x, 640);
    // From step 1 these three clicks go to 2, to 3 and then nowhere. At 5760 px a pixel is 15 s,
    // and the marker moves along so that it still reads noon.
    enlarge->click();
    enlarge->click();
    enlarge->click();
    EXPECT_EQ(frame->ZoomIndex(), 3);
    EXPECT_EQ(frame->Axis()->width(), 5760);
    EXPECT_EQ(frame->Axis()->GetClickTime(), "12:00:00");
}

TEST_F(TimeLineFrame, PlayingPastTheRightEdgeScrollsHalfAView)
{
    TimeLine& axis = *frame->Axis();
    frame->SetPlayTime("2026/03/22 10:00:00");  // x 480, inside the 500 px shown
    EXPECT_EQ(axis.curClickX(), 480);
    EXPECT_FALSE(frame->IsAnimating());
    frame->SetPlayTime("2026/03/22 13:00:00");  // x 624
    EXPECT_EQ(axis.curClickX(), 624);
    EXPECT_TRUE(frame->IsAnimating());
    // The scroll value changes step by step during the animation, so it is only read once the
    // animation has ended. Half of the 500 px view is 250.
    ASSERT_TRUE(WaitFor([&] { return !frame->IsAnimating(); }));
    EXPECT_EQ(axis.ScrollValue(), 250);
    // Behind the left edge it scrolls back by half a view.
    frame->SetPlayTime("2026/03/22 02:00:00");
    // 02:00 is x 96, left of the first visible column 250. Half a view back from there is 0.
    ASSERT_TRUE(WaitFor([&] { return !frame->IsAnimating(); }));
    EXPECT_EQ(axis.ScrollValue(), 0);
}

TEST_F(TimeLineFrame, ArrowsScrollAViewAndIgnoreClicksWhileScrolling)
{
    auto* right = frame->findChild<QYkWidget::IButton*>("rightButton");
    auto* left = frame->findChild<QYkWidget::IButton*>("leftButton");
    ASSERT_TRUE(right && left);
    right->click();
    // This click arrives while the first scroll is running and is dropped, so the axis stands at
    // one view, 500, afterwards.
    right->click();
    ASSERT_TRUE(WaitFor([&] { return !frame->IsAnimating(); }));
    EXPECT_EQ(frame->Axis()->ScrollValue(), 500);
    // Near the end it stops where the axis' last column shows.
    const int end = 1152 - frame->findChild<QScrollArea*>()->viewport()->width();
    right->click();
    ASSERT_TRUE(WaitFor([&] { return !frame->IsAnimating(); }));
    EXPECT_EQ(frame->Axis()->ScrollValue(), end);
    left->click();
    ASSERT_TRUE(WaitFor([&] { return !frame->IsAnimating(); }));
    EXPECT_EQ(frame->Axis()->ScrollValue(), end - 500);
}

TEST_F(TimeLineFrame, WheelScrollsTheAxis)
{
    QWheelEvent wheel(QPointF(10, 10), frame->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event goes straight to the widget that holds the axis. A negative delta turns the wheel
    // towards the user and moves the view to later times, one pixel per unit of delta.
    QWidget* list = frame->Axis()->parentWidget();
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(frame->Axis()->ScrollValue(), 120);
}
