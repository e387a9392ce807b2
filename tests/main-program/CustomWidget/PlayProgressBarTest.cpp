// The playback bar: total and current time, the end of a recording, jumps by click and drag, painting.
#include "WidgetTestSupport.h"

#include "MouseEvents.h"
#include "PlayProgressBar.h"

#include "widgets/Text.h"

#include <QHBoxLayout>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace {

// A missing child gives a marker text instead of a null dereference, so the comparison in the test
// fails and prints the name that was not found.
QString TextOf(PlayProgressBar& bar, const char* name)
{
    auto* text = bar.findChild<QYkWidget::Text*>(QString::fromLatin1(name));
    return text ? text->GetText() : QStringLiteral("<missing %1>").arg(name);
}

// The spies are declared after the bar because their initialisers take its address; members are
// built in this order and destroyed in reverse.
class PlayBar : public ::testing::Test
{
protected:
    // The 400 px width fixes the arithmetic of the whole suite: the track runs from x = 8 to x =
    // 392, so 384 px stand for the total time. The attribute has to be set before show(); the bar
    // then counts as visible without appearing on the screen.
    void SetUp() override
    {
        bar.resize(400, 55);
        bar.setAttribute(Qt::WA_DontShowOnScreen);
        bar.show();
    }

    PlayProgressBar bar;
    QSignalSpy jumps{&bar, &PlayProgressBar::sigJumpProgress};
    QSignalSpy overs{&bar, &PlayProgressBar::sigPlayOver};
};

const QColor kBlue("#0080FF");

}  // namespace

TEST_F(PlayBar, ReleaseOnTheTrackJumpsOncePerPosition)
{
    EXPECT_EQ(bar.height(), 55);
    bar.SetTotalTime(QStringLiteral("10:00"));
    // (200 - 8) / 384 x 600 s = 300 s, which the time text shows as 05:00 without waiting for
    // SetCurrentTime.
    MouseEvents::Click(bar, QPoint(200, 15));
    ASSERT_EQ(jumps.count(), 1);
    EXPECT_EQ(jumps.at(0).at(0).toInt(), 300);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("05:00"));

    MouseEvents::Click(bar, QPoint(200, 15));
    EXPECT_EQ(jumps.count(), 1) << "the same x again";

    // Outside the band 8 <= x <= w - 8, 11 <= y <= 20.
    for (const QPoint outside : {QPoint(200, 30), QPoint(200, 10), QPoint(200, 21), QPoint(395, 15), QPoint(7, 15)}) {
        // Each point breaks just one limit, so a failure names the edge that moved: y = 21 and x =
        // 7 are one pixel out, while 395 is inside the widget but past 392.
        MouseEvents::Click(bar, outside);
        EXPECT_EQ(jumps.count(), 1) << outside.x() << "," << outside.y();
    }
    MouseEvents::Click(bar, QPoint(200, 30), Qt::RightButton);
    // This point is inside the band and at a new x, so only the button can be the reason that no
    // jump follows.
    MouseEvents::Click(bar, QPoint(100, 15), Qt::RightButton);
    EXPECT_EQ(jumps.count(), 1) << "right button";

    // The band's edges: (x - 8) / (w - 16) of the total, in whole seconds.
    MouseEvents::Click(bar, QPoint(8, 11));
    MouseEvents::Click(bar, QPoint(392, 20));
    MouseEvents::Click(bar, QPoint(101, 15));
    // Fatal on purpose: the lines below index the spy and must not run with fewer entries.
    ASSERT_EQ(jumps.count(), 4);
    EXPECT_EQ(jumps.at(1).at(0).toInt(), 0);
    EXPECT_EQ(jumps.at(2).at(0).toInt(), 600);
    EXPECT_EQ(jumps.at(3).at(0).toInt(), 145);  // 93 / 384 x 600 = 145.3
    // The click at x = 392 went to 600 s, the full total, and still sent no sigPlayOver; only
    // SetCurrentTime reports the end.
    EXPECT_TRUE(overs.isEmpty()) << "a jump does not end the recording";
}

TEST_F(PlayBar, ReachingTheTotalEndsOnceUntilReset)
{
    bar.SetTotalTime(QStringLiteral("02:05"));
    // 02:05 is 125 s, so 124 is the last second that does not end the recording.
    bar.SetCurrentTime(124);
    EXPECT_TRUE(overs.isEmpty());
    bar.SetCurrentTime(125);
    EXPECT_EQ(overs.count(), 1);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("02:05"));
    // Once over, the bar ignores further positions: 10 does not move the text back and 200 does
    // not signal a second time.
    bar.SetCurrentTime(10);
    bar.SetCurrentTime(200);
    EXPECT_EQ(overs.count(), 1);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("02:05"));

    bar.Reset();
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("00:00"));
    // Reset leaves the over state, so the same value that was ignored above is accepted now. The
    // reset itself sends no signal, hence the count of 1 at the end.
    bar.SetCurrentTime(10);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("00:10"));
    EXPECT_EQ(overs.count(), 1);
}

TEST_F(PlayBar, ZeroTotalEndsAtOnce)
{
    // The fixture sets no total, so it is still zero and position 0 already reaches it.
    bar.SetCurrentTime(0);
    EXPECT_EQ(overs.count(), 1);
}

TEST_F(PlayBar, ConfirmedJumpLeavesTheEnd)
{
    bar.SetTotalTime(QStringLiteral("10:00"));
    bar.SetCurrentTime(600);
    ASSERT_EQ(overs.count(), 1);
    // The click changes the shown time to 05:00 but keeps the over state, which is why the 301
    // reported next is dropped.
    MouseEvents::Click(bar, QPoint(200, 15));
    ASSERT_EQ(jumps.count(), 1);
    bar.SetCurrentTime(301);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("05:00")) << "still over until confirmed";

    // ConfirmJump clears the over state. Position reports count again, and the end can be reached
    // and signalled a second time.
    bar.ConfirmJump();
    bar.SetCurrentTime(301);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("05:01"));
    bar.SetCurrentTime(600);
    EXPECT_EQ(overs.count(), 2);
}

TEST_F(PlayBar, TotalSplitsAtTheColon)
{
    // The total is shown as it was given, while shownAtEnd is built from the parsed seconds. "7"
    // has no colon and counts as minutes, 420 s; "12:75" is 12 x 60 + 75 = 795 s, shown as 13:15;
    // text that is not a number counts as zero.
    struct Case
    {
        const char* text;
        const char* shownAtEnd;
    };
    // ShowEnd prints the total seconds as the player does.
    const Case cases[] = {{"02:05", "02:05"}, {"100:05", "100:05"}, {"1:5", "01:05"}, {"7", "07:00"},
                          {"ab:cd", "00:00"}, {"", "00:00"},        {"12:75", "13:15"}};
    for (const Case& c : cases) {
        bar.SetTotalTime(QString::fromLatin1(c.text));
        EXPECT_EQ(TextOf(bar, "totalText"), QString::fromLatin1(c.text));
        bar.ShowEnd();
        EXPECT_EQ(TextOf(bar, "currentText"), QString::fromLatin1(c.shownAtEnd)) << c.text;
        bar.Reset();
    }
    EXPECT_TRUE(overs.isEmpty()) << "ShowEnd reports nothing";

    // Minutes run past 59 without turning into hours: 100 x 60 + 5 = 6005 s, so 6004 is still
    // before the end.
    bar.SetTotalTime(QStringLiteral("100:05"));
    bar.SetCurrentTime(6004);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("100:04"));
    EXPECT_TRUE(overs.isEmpty());
    bar.SetCurrentTime(6005);
    EXPECT_EQ(TextOf(bar, "currentText"), QStringLiteral("100:05"));
    EXPECT_EQ(overs.count(), 1);
}

TEST_F(PlayBar, PaintsThePlayedPartAndTheHandle)
{
    bar.SetTotalTime(QStringLiteral("10:00"));
    bar.SetCurrentTime(300);
    QImage image = Render(bar);
    // Played to x = 8 + 384 x 300 / 600 = 200, handle (197, 13, 8, 8), white track after it.
    EXPECT_EQ(image.pixelColor(100, 16), kBlue);
    // Just left of the handle, which starts at x = 197, so this blue comes from the played part
    // and not from the handle.
    EXPECT_EQ(image.pixelColor(195, 16), kBlue);
    EXPECT_EQ(image.pixelColor(300, 16), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(201, 14), kBlue);
    // Row 14 is inside the handle's rows 13 to 20 but above the track; row 12 in the next check is
    // just above the handle.
    EXPECT_NE(image.pixelColor(100, 14), kBlue) << "only the handle rises above the track";
    EXPECT_NE(image.pixelColor(201, 12), kBlue);
    // The shade darkens downwards.
    EXPECT_LT(image.pixelColor(2, 2).alpha(), image.pixelColor(2, 52).alpha());

    // With seeking off neither the played part nor the white track is painted.
    bar.SetSeekDisabled(true);
    image = Render(bar);
    EXPECT_NE(image.pixelColor(100, 16), kBlue);
    EXPECT_NE(image.pixelColor(300, 16), QColor(Qt::white));
    // A fresh x inside the band, so neither the band nor a repeated position can explain the
    // missing jump.
    MouseEvents::Click(bar, QPoint(250, 15));
    EXPECT_TRUE(jumps.isEmpty()) << "seeking is off";
}

TEST_F(PlayBar, DragMovesTheHandleWithinTheTrack)
{
    bar.SetTotalTime(QStringLiteral("10:00"));
    MouseEvents::Press(bar, QPoint(100, 15));
    MouseEvents::Move(bar, QPoint(500, 15));
    QImage image = Render(bar);
    // Clamped to x = 392: played over the whole track, handle at offset 384.
    EXPECT_EQ(image.pixelColor(385, 16), kBlue);
    // The handle starts 3 px left of its position, so at 392 it covers x = 389 to 396.
    EXPECT_EQ(image.pixelColor(393, 14), kBlue);
    // Released outside the band: no jump, the handle goes back to the position.
    MouseEvents::Release(bar, QPoint(500, 15));
    EXPECT_TRUE(jumps.isEmpty());
    image = Render(bar);
    // The position is still 0 because SetCurrentTime was not called, so the far end of the track
    // is white again.
    EXPECT_EQ(image.pixelColor(385, 16), QColor(Qt::white));

    // The release point decides the jump: the press at x = 100 would have given 143 s. A count of
    // one also shows that pressing and moving send nothing.
    MouseEvents::Press(bar, QPoint(100, 15));
    MouseEvents::Move(bar, QPoint(140, 18));
    MouseEvents::Release(bar, QPoint(140, 18));
    ASSERT_EQ(jumps.count(), 1);
    EXPECT_EQ(jumps.at(0).at(0).toInt(), 206);  // 132 / 384 x 600 = 206.25
}

TEST_F(PlayBar, OffersTheBottomLayoutAndHidesTheTimesWithoutSeeking)
{
    auto* bottom = bar.findChild<QHBoxLayout*>(QStringLiteral("bottomLayout"));
    ASSERT_NE(bottom, nullptr);
    QMargins margins = bottom->contentsMargins();
    // The side margins equal the 8 px by which the track is inset, so the contents of the layout
    // line up with its ends.
    EXPECT_EQ(margins, QMargins(8, 0, 8, 10));
    auto* current = bar.findChild<QYkWidget::Text*>(QStringLiteral("currentText"));
    ASSERT_NE(current, nullptr);
    // isVisible() also depends on the parent, so this check relies on the fixture having shown the
    // bar.
    EXPECT_TRUE(current->isVisible());
    bar.SetSeekDisabled(true);
    EXPECT_FALSE(current->isVisible());
    bar.SetSeekDisabled(false);
    EXPECT_TRUE(current->isVisible());
}
