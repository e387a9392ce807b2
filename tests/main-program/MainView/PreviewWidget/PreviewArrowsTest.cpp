// The pan-tilt arrows: the arrow rule for both sets, showing and hiding with the pointer, and the
// turn signals while an arrow is held.
#include "PreviewFixture.h"

#include "PreviewWidget.h"
#include "WidgetTestSupport.h"
#include "widgets/IButton.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <array>

using namespace PreviewTest;

namespace {

// Left, right, up, down.
using Placement = std::array<QRect, 4>;

class PreviewArrows : public PreviewFixture
{
protected:
    std::array<QYkWidget::IButton*, 4> Arrows() const
    {
        std::array<QYkWidget::IButton*, 4> arrows{};
        const char* names[] = {"arrow_left", "arrow_right", "arrow_up", "arrow_down"};
        for (int i = 0; i < 4; ++i) {
            arrows[i] = window->findChild<QYkWidget::IButton*>(names[i]);
            EXPECT_TRUE(arrows[i]) << names[i];
        }
        return arrows;
    }

    Placement Geometry() const
    {
        Placement placement;
        const auto arrows = Arrows();
        for (int i = 0; i < 4; ++i)
            placement[i] = arrows[i]->geometry();
        return placement;
    }

    bool AllVisible(bool visible) const
    {
        for (QYkWidget::IButton* arrow : Arrows()) {
            if (arrow->isVisible() != visible)
                return false;
        }
        return true;
    }
};

// The arrow rule worked out by hand for a 400 x 300 window.
const Placement kSmall{{QRect(180, 264, 16, 24), QRect(204, 264, 16, 24), QRect(188, 256, 24, 16),
                        QRect(188, 274, 24, 16)}};
const Placement kNormal{{QRect(137, 183, 42, 86), QRect(221, 183, 42, 86), QRect(158, 162, 84, 42),
                         QRect(158, 248, 84, 42)}};

void ExpectPlacement(const Placement& got, const Placement& want, const char* what)
{
    const char* names[] = {"left", "right", "up", "down"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[i], want[i]) << what << " " << names[i];
}

}  // namespace

TEST_F(PreviewArrows, ArrowRuleForBothSets)
{
    Open(400, 300);
    EXPECT_TRUE(window->findChildren<QYkWidget::IButton*>().isEmpty()) << "the first ShowConnecting makes them";
    window->SetPreviewMode(5);
    window->ShowConnecting();
    EXPECT_TRUE(AllVisible(false));

    window->OpenPtz();
    ExpectPlacement(Geometry(), kSmall, "grid 5 after OpenPtz");
    EXPECT_TRUE(AllVisible(false)) << "the arrows wait for the pointer";
    WidgetTest::SendEnter(*window);
    EXPECT_TRUE(AllVisible(true));

    window->SetPreviewMode(5);
    ExpectPlacement(Geometry(), kNormal, "the next SetPreviewMode");

    // A resize runs SetPreviewMode as well.
    window->OpenPtz();
    ExpectPlacement(Geometry(), kSmall, "grid 5 after OpenPtz again");
    window->resize(401, 300);
    window->resize(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Geometry() == kNormal; }, 2000));

    // The compact form keeps the small set.
    window->SetPreviewMode(PreviewWidget::kCompactMode);
    ExpectPlacement(Geometry(), kSmall, "compact form");
    window->SetPreviewMode(3);
    window->OpenPtz();
    ExpectPlacement(Geometry(), kNormal, "grid 3 after OpenPtz");
}

TEST_F(PreviewArrows, PointerShowsAndHidesTheArrows)
{
    Open(400, 300);
    window->ShowConnecting();
    WidgetTest::SendEnter(*window);
    EXPECT_TRUE(AllVisible(false)) << "pan-tilt is not open";
    window->OpenPtz();
    WidgetTest::SendEnter(*window);
    EXPECT_TRUE(AllVisible(true));
    // Closing leaves shown arrows until the pointer leaves.
    window->ClosePtz();
    EXPECT_TRUE(AllVisible(true));
    WidgetTest::SendLeave(*window);
    EXPECT_TRUE(AllVisible(false));
    WidgetTest::SendEnter(*window);
    EXPECT_TRUE(AllVisible(false));

    // An idle window leaves its arrows as they are.
    window->OpenPtz();
    WidgetTest::SendEnter(*window);
    window->StopPlay();
    WidgetTest::SendLeave(*window);
    EXPECT_TRUE(AllVisible(true));
    WidgetTest::SendEnter(*window);
    window->ShowConnecting();
    EXPECT_TRUE(AllVisible(false));
}

TEST_F(PreviewArrows, HoldingAnArrowTurnsEvery200Ms)
{
    Open(400, 300);
    window->SetPreviewMode(3);
    window->ShowConnecting();
    window->OpenPtz();
    WidgetTest::SendEnter(*window);
    const auto arrows = Arrows();
    ASSERT_TRUE(AllVisible(true));
    QSignalSpy turns(window.get(), &PreviewWidget::sigPtzCtr);

    // A click on each arrow turns once in its direction.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(arrows[i], Qt::LeftButton);
        ASSERT_EQ(turns.count(), i + 1);
        EXPECT_EQ(turns.at(i).at(0).value<PreviewWidget::PtzDirection>(), PreviewWidget::PtzDirection(i));
    }
    turns.clear();

    // Held for a little over a second: a turn every 200 ms, the fifth one after 1000 ms (coarse
    // timers may run 5 % early), then one more on release.
    QYkWidget::IButton* up = arrows[PreviewWidget::PtzUp];
    QTest::mousePress(up, Qt::LeftButton);
    QElapsedTimer held;
    held.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns.count() >= 5; }, 5000));
    EXPECT_GE(held.elapsed(), 950);
    EXPECT_EQ(turns.count(), 5) << "held " << held.elapsed() << " ms";
    QTest::mouseRelease(up, Qt::LeftButton);
    ASSERT_EQ(turns.count(), 6);
    for (const QList<QVariant>& turn : turns)
        EXPECT_EQ(turn.at(0).value<PreviewWidget::PtzDirection>(), PreviewWidget::PtzUp);
}
