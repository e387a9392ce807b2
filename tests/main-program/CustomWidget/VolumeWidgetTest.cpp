// The vertical volume slider: values from pointer positions, reports while dragging, painting.
#include "WidgetTestSupport.h"

#include "MouseEvents.h"
#include "VolumeWidget.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace WidgetTest;

namespace {

// The first argument of each recorded signal, in the order of emission, so a test can compare a
// whole drag with one list.
QList<int> Reported(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& args : spy)
        values << args.at(0).toInt();
    return values;
}

// The knob: pixels more white than not, whatever lies under their edge.
QRect KnobBounds(VolumeWidget& volume)
{
    // The limits tell the knob from its surroundings: the background's alpha is 0xb2, or 178, the
    // blue level has a red of 76 and the grey bar one of 102. The small distance between red and
    // blue keeps only near-neutral pixels.
    return Bounds(Render(volume), [](QColor c) {
        return c.alpha() > 200 && c.red() > 128 && std::abs(c.red() - c.blue()) < 40;
    });
}

class Volume : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must precede show(), so the slider counts as visible without appearing on the display.
        volume.setAttribute(Qt::WA_DontShowOnScreen);
        volume.show();
    }

    VolumeWidget volume;
    // Declared after volume because members are constructed in that order and the spy connects to
    // the slider.
    QSignalSpy changes{&volume, &VolumeWidget::sigVolumeChange};
};

}  // namespace

TEST_F(Volume, StartsHiddenAtFifty)
{
    VolumeWidget fresh;
    EXPECT_TRUE(fresh.isHidden());
    // The scale runs from y = 10 for 100 down to y = 70 for 0, so one percent is 0.6 px. The 8 px
    // knob is centred on the level, which puts its top at 40 - 4 = 36.
    EXPECT_EQ(fresh.size(), QSize(32, 80));
    // At 50 the level runs from y = 40 to 70 and the knob is (12, 36, 8, 8).
    EXPECT_EQ(KnobBounds(fresh), QRect(12, 36, 8, 8));
    const QImage image = Render(fresh);
    EXPECT_TRUE(Near(image.pixelColor(15, 60), QColor("#4C84FF")));
    EXPECT_TRUE(Near(image.pixelColor(15, 20), QColor("#666666")));
    EXPECT_EQ(image.pixelColor(2, 40).alpha(), 0xb2);
}

TEST_F(Volume, PressAndDragReportEachNewValueOnce)
{
    // A press reports its value even when it equals the current one, here (70 - 40) / 60 = 50 %.
    // The moves to 10, 4 and -30 all mean 100, since positions above the scale are limited, so
    // they give one report.
    MouseEvents::Press(volume, QPoint(16, 40));
    MouseEvents::Move(volume, QPoint(16, 10));
    MouseEvents::Move(volume, QPoint(16, 4));
    MouseEvents::Move(volume, QPoint(16, -30));
    EXPECT_EQ(Reported(changes), (QList<int>{50, 100}));

    MouseEvents::Move(volume, QPoint(16, 40));
    // y = 41 is 48.3 % of the scale and is reported as 49, so fractions go up. The repeated move
    // to the same place adds nothing.
    MouseEvents::Move(volume, QPoint(16, 41));
    MouseEvents::Move(volume, QPoint(16, 41));
    EXPECT_EQ(Reported(changes), (QList<int>{50, 100, 50, 49}));
    MouseEvents::Release(volume, QPoint(16, 41));
    MouseEvents::Move(volume, QPoint(16, 70));
    EXPECT_EQ(changes.count(), 4) << "moves after the release are ignored";
}

TEST_F(Volume, PressValuesAndTheHitArea)
{
    struct Case
    {
        QPoint pos;
        int reported;  // -1: nothing
    };
    // Presses count from x 12 to 20 and y 6 to 74, and the last five cases are just or well
    // outside. Within the area, the few pixels beyond the scale's ends give 100 or 0, and y = 22
    // gives 48 / 60 = 80 %.
    const Case cases[] = {{{16, 72}, 0},  {{16, 8}, 100}, {{16, 70}, 0},  {{12, 6}, 100},
                          {{20, 74}, 0},  {{16, 22}, 80}, {{25, 40}, -1}, {{11, 40}, -1},
                          {{21, 40}, -1}, {{16, 5}, -1},  {{16, 75}, -1}};
    for (const Case& c : cases) {
        changes.clear();
        MouseEvents::Press(volume, c.pos);
        const QList<int> expected = c.reported < 0 ? QList<int>{} : QList<int>{c.reported};
        EXPECT_EQ(Reported(changes), expected) << c.pos.x() << "," << c.pos.y();
        // Ends the drag so that the next case begins with a fresh press.
        MouseEvents::Release(volume, c.pos);
    }

    // A press outside the hit area starts no drag either.
    changes.clear();
    MouseEvents::Press(volume, QPoint(25, 40));
    MouseEvents::Move(volume, QPoint(16, 10));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(Volume, DragBackToTheLastValueOfAnEarlierDragIsReported)
{
    MouseEvents::Press(volume, QPoint(16, 40));
    MouseEvents::Move(volume, QPoint(16, 70));
    MouseEvents::Release(volume, QPoint(16, 70));
    EXPECT_EQ(Reported(changes), (QList<int>{50, 0}));

    // The press reports 50; dragging to the bottom reports 0 again, or the owner would stay at 50.
    changes.clear();
    MouseEvents::Press(volume, QPoint(16, 40));
    MouseEvents::Move(volume, QPoint(16, 70));
    EXPECT_EQ(Reported(changes), (QList<int>{50, 0}));
    // Back to the value the drag reported last: nothing.
    MouseEvents::Move(volume, QPoint(16, 72));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(Volume, OwnerSetsTheValueSilentlyAndHidingIsReported)
{
    QSignalSpy hides(&volume, &VolumeWidget::sigHide);
    volume.SetVolume(100);
    EXPECT_EQ(KnobBounds(volume), QRect(12, 6, 8, 8));
    volume.SetVolume(0);
    EXPECT_EQ(KnobBounds(volume), QRect(12, 66, 8, 8));
    // A value above the range is limited to 100, so the knob stands where it did for 100.
    volume.SetVolume(250);
    EXPECT_EQ(KnobBounds(volume), QRect(12, 6, 8, 8));
    EXPECT_TRUE(changes.isEmpty());

    // The fixture has shown the slider, so this is a real change from visible to hidden.
    volume.hide();
    EXPECT_EQ(hides.count(), 1);
}
