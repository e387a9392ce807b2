// The controller's layouts, hit rule, angle hand-over and pair rules, without GL.
#include "ModelTestSupport.h"

#include "render/dewarp/CExpandController.h"
#include "render/dewarp/CExpandModelBase.h"
#include "render/dewarp/CTransitLnglat2Cylinder.h"
#include "render/dewarp/CTransitOrigin2Pers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = std::make_unique<CExpandController>(nullptr, 0, 0, 0);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a controller
        // without its mesh.
        ASSERT_TRUE(controller->IsMeshLoaded());
        controller->InitModels();
        controller->RequestExpandMode(1);
        controller->RequestExpandMode(0);
        controller->SetViewSize(kWidth, kHeight);
        // The circle goes in before the frame size. A changed circle leaves the parameters dirty,
        // and the tests expect them settled after SetFrameSize.
        controller->SetPanoCircle(0, 640, 360, 360);
        controller->SetFrameSize(1280, 720);
        // The backward transit that the start-up requests leave lands on the origin view.
        controller->StepTransitions();
        ASSERT_EQ(RegionModel(0), controller->Slot(0));
    }

    CModelBase* RegionModel(int index) const { return controller->Region(index).model; }
    float PanOf(int slot) const
    {
        float pan, tilt;
        controller->Slot(slot)->GetAngle(pan, tilt);
        return pan;
    }
    // Steps until region 0 shows model, at most limit steps; the number of steps taken.
    int StepUntil(CModelBase* model, int limit)
    {
        // The limit ends the loop if the model never appears. Callers pass a limit well above the
        // count they expect, so that case shows up as a wrong number. The result is 0 when the
        // model is already shown.
        int steps = 0;
        while (RegionModel(0) != model && steps < limit) {
            controller->StepTransitions();
            ++steps;
        }
        return steps;
    }
    // The point of the view at fractions (fx, fy) from the bottom left.
    static QPointF At(float fx, float fy) { return QPointF(fx * kWidth, kHeight - fy * kHeight); }

    std::unique_ptr<CExpandController> controller;
};

}  // namespace

TEST_F(ControllerTest, RefusedModesLeaveTheLayout)
{
    // RequestExpandMode returns 0 when it takes the mode and the refused number itself otherwise,
    // so -1 comes back as -1. A refusal must leave both the mode and the regions as they were.
    ASSERT_EQ(controller->RequestExpandMode(7), 0);
    EXPECT_EQ(controller->RequestExpandMode(14), 14);
    EXPECT_EQ(controller->RequestExpandMode(-1), -1);
    EXPECT_EQ(controller->ExpandMode(), 7);
    EXPECT_EQ(controller->RegionCount(), 4);

    controller->SetPanoCircle(1, 640, 360, 360);
    controller->SetFrameSize(1280, 720);
    EXPECT_EQ(controller->RequestExpandMode(13), 0);
    EXPECT_EQ(controller->ExpandMode(), 13);
    // With 1 as the first argument of SetPanoCircle these modes are refused, while 13 before the
    // loop and 4 after it are taken.
    for (int mode : {2, 3, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_EQ(controller->RequestExpandMode(mode), mode);
    EXPECT_EQ(controller->ExpandMode(), 13);
    EXPECT_EQ(controller->RequestExpandMode(4), 0);
}

TEST_F(ControllerTest, DefaultCircleAndUnchangedCircle)
{
    // A separate controller is needed because SetUp has already given the fixture's one a circle.
    CExpandController fresh(nullptr, 0, 0, 0);
    fresh.InitModels();
    // An all-zero circle asks for the default: the frame centre, 1280 / 2 = 640 and 720 / 2 = 360,
    // with half the frame height as radius.
    fresh.SetPanoCircle(0, 0, 0, 0);
    fresh.SetFrameSize(1280, 720);
    EXPECT_FLOAT_EQ(fresh.CircleX(), 640.0f);
    EXPECT_FLOAT_EQ(fresh.CircleY(), 360.0f);
    EXPECT_FLOAT_EQ(fresh.CircleR(), 360.0f);
    EXPECT_TRUE(fresh.Slot(0)->IsInitialised());
    EXPECT_FALSE(fresh.ParamsDirty());

    // Floats near 640 lie about 0.00006 apart, so this literal arrives as exactly 640 and counts
    // as the same circle. One pixel more of radius, below, does count as a change.
    controller->SetPanoCircle(0, 640.0000005f, 360, 360);
    EXPECT_FALSE(controller->ParamsDirty());
    controller->SetPanoCircle(0, 640, 360, 361);
    EXPECT_TRUE(controller->ParamsDirty());
}

TEST_F(ControllerTest, LogoCircleSwitchesTheOverlayOn)
{
    EXPECT_FALSE(controller->Slot(7)->showLogo);
    controller->SetPanoCircle(0, CExpandController::kLogoCircleX, CExpandController::kLogoCircleY,
                              CExpandController::kLogoCircleR);
    controller->SetFrameSize(1280, 720);
    // The switch has to reach every slot, including those that the current layout does not show.
    for (int slot = 0; slot < CExpandController::kSlotCount; ++slot)
        EXPECT_TRUE(controller->Slot(slot)->showLogo) << slot;
    EXPECT_FLOAT_EQ(controller->CircleR(), 360.0f);
}

// A boundary point belongs to the region right of and above it; every pixel centre of the
// view belongs to exactly one region.
TEST_F(ControllerTest, EveryLayoutSplitsTheViewWithoutGapsOrOverlaps)
{
    // Modes are requested in rising order on one controller, so each layout is also checked after
    // a change from the one before it.
    for (int mode = 0; mode < CExpandController::kModeCount; ++mode) {
        ASSERT_EQ(controller->RequestExpandMode(mode), 0);
        for (int i = 0; i < controller->RegionCount(); ++i) {
            const ViewRegion& r = controller->Region(i);
            // Edges at 0.33, 0.4 and 0.66 fall between pixels; halves lie on them exactly.
            auto exact = [](float f) { return f == 0.0f || f == 0.5f || f == 1.0f; };
            if (!exact(r.left) || !exact(r.right) || !exact(r.bottom) || !exact(r.top))
                continue;
            // For a region from (0, 0.5) to (0.5, 1) the bottom left corner is (0, 300) and
            // belongs to it, while (400, 300) and (0, 0) do not.
            const QPointF corner = At(r.left, r.bottom);
            EXPECT_TRUE(r.Contains(corner.x(), corner.y(), kWidth, kHeight)) << mode << " region " << i;
            const QPointF right = At(r.right, r.bottom);
            EXPECT_FALSE(r.Contains(right.x(), right.y(), kWidth, kHeight)) << mode << " region " << i;
            const QPointF top = At(r.left, r.top);
            EXPECT_FALSE(r.Contains(top.x(), top.y(), kWidth, kHeight)) << mode << " region " << i;
        }
        // Every third pixel in both directions keeps the loop short. The added 0.5 gives the pixel
        // centre, which never lies on an edge at one half.
        for (int y = 0; y < kHeight; y += 3) {
            for (int x = 0; x < kWidth; x += 3) {
                int hits = 0;
                for (int i = 0; i < controller->RegionCount(); ++i)
                    hits += controller->Region(i).Contains(x + 0.5f, y + 0.5f, kWidth, kHeight);
                ASSERT_EQ(hits, 1) << "mode " << mode << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(ControllerTest, SlotsAndBorders)
{
    // The slots stand in region order. Mode 2 runs backwards: region 0 shows slot 4 and region 2
    // shows slot 2. Modes 0, 1 and 3 are not in the table; the transit tests go through them.
    const struct {
        int mode;
        std::vector<int> slotOrder;
    } layouts[] = {{2, {4, 3, 2}},         {4, {7}},  {5, {8}},  {6, {9, 10}},           {7, {11, 12, 13, 14}},
                   {8, {15, 16, 17, 18}}, {9, {19, 20, 21, 22, 23, 24}},   {10, {25, 26}}, {11, {27, 28, 29, 30}},
                   {12, {31}},            {13, {32}}};
    for (const auto& layout : layouts) {
        controller->RequestExpandMode(layout.mode);
        // The count is asserted first so that the loop below does not ask for a region beyond the
        // layout.
        ASSERT_EQ(controller->RegionCount(), int(layout.slotOrder.size())) << layout.mode;
        for (size_t i = 0; i < layout.slotOrder.size(); ++i)
            EXPECT_EQ(RegionModel(int(i)), controller->Slot(layout.slotOrder[i])) << layout.mode;
    }
    // In modes 2, 8, 9, 10 and 11 the slot of region 0 (4, 15, 19, 25, 27) has no border but the
    // others do; in modes 6 and 7 all slots have one. Adding a slot to a layout means deciding its
    // entry here.
    const std::vector<int> bordered = {2, 3, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22, 23, 24, 26, 28, 29, 30};
    for (int slot = 0; slot < CExpandController::kSlotCount; ++slot) {
        const bool border = std::find(bordered.begin(), bordered.end(), slot) != bordered.end();
        EXPECT_EQ(controller->Slot(slot)->ShowsBorder(), border) << slot;
    }
}

TEST_F(ControllerTest, FirstEntryAnglesAreSetOnce)
{
    // The pan of slot 0 seeds mode 2 on its first entry: slot 2 takes 30 and slot 3 takes 30 + 180
    // = 210.
    controller->Slot(0)->SetAngle(30.0f, 0.0f);
    controller->RequestExpandMode(2);
    EXPECT_FLOAT_EQ(PanOf(2), 30.0f);
    EXPECT_FLOAT_EQ(PanOf(3), 210.0f);
    controller->RequestExpandMode(0);
    // The second entry must ignore the new 50 and keep the angles from the first one.
    controller->Slot(0)->SetAngle(50.0f, 0.0f);
    controller->RequestExpandMode(2);
    EXPECT_FLOAT_EQ(PanOf(2), 30.0f);
    EXPECT_FLOAT_EQ(PanOf(3), 210.0f);

    // Slot 11 seeds mode 7 in the same way, with a quarter turn between slots: 10 + 90 * k.
    controller->Slot(11)->SetAngle(10.0f, -40.0f);
    controller->RequestExpandMode(7);
    const float expected[4] = {10.0f, 100.0f, 190.0f, 280.0f};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(PanOf(11 + k), expected[k]) << k;
    // An angle changed after the first entry survives leaving and returning. Slot 13 stays at 190,
    // so it is not derived again from slot 12.
    controller->Slot(12)->SetAngle(-5.0f, -40.0f);
    controller->RequestExpandMode(4);
    controller->RequestExpandMode(7);
    EXPECT_FLOAT_EQ(PanOf(12), -5.0f);
    EXPECT_FLOAT_EQ(PanOf(13), 190.0f);
}

TEST_F(ControllerTest, DoubleClickZoomsSplitLayouts)
{
    controller->RequestExpandMode(8);
    // This is (200, 450), inside region 2 of mode 8, which shows slot 17.
    const QPointF region2 = At(0.25f, 0.25f);
    controller->OnDoubleClick(region2.x(), region2.y());
    ASSERT_EQ(controller->RegionCount(), 1);
    EXPECT_EQ(RegionModel(0), controller->Slot(17));
    // A single region that reaches the right edge means that the clicked view has taken over the
    // window.
    EXPECT_EQ(controller->Region(0).right, 1.0f);
    EXPECT_FALSE(controller->Slot(17)->TracksOutline());
    // The same point now hits the enlarged view; the second double click must bring back four
    // regions with slot 17 in its old place.
    controller->OnDoubleClick(region2.x(), region2.y());
    EXPECT_EQ(controller->RegionCount(), 4);
    EXPECT_EQ(RegionModel(2), controller->Slot(17));

    controller->RequestExpandMode(11);
    // In mode 11 a double click on this lower part, at (400, 540), is expected to change nothing,
    // whereas region 1 further up does enlarge.
    const QPointF strip = At(0.5f, 0.1f);
    controller->OnDoubleClick(strip.x(), strip.y());
    EXPECT_EQ(controller->RegionCount(), 4);
    const QPointF region1 = At(0.8f, 0.8f);
    controller->OnDoubleClick(region1.x(), region1.y());
    ASSERT_EQ(controller->RegionCount(), 1);
    EXPECT_EQ(RegionModel(0), controller->Slot(28));
}

// Origin -> transit -> perspective, and back when the perspective is zoomed out.
TEST_F(ControllerTest, OriginAndPerspectiveChangeThroughTheTransit)
{
    ASSERT_EQ(RegionModel(0), controller->Slot(0));
    // Asking for mode 1 from the origin view does not show slot 1 at once; region 0 first holds
    // the transit model.
    controller->RequestExpandMode(1);
    ASSERT_EQ(RegionModel(0), controller->TransitA());
    EXPECT_TRUE(controller->TransitA()->IsForward());
    // The count is exact on purpose: a changed transit length fails here, and 200 is only the
    // upper bound of the loop.
    EXPECT_EQ(StepUntil(controller->Slot(1), 200), 80);
    EXPECT_EQ(controller->ExpandMode(), 1);

    // Wheel input, Layout and one step follow each other in this order; the step is where the
    // controller swaps the model for the transit.
    controller->Slot(1)->AddWheel(120.0f);
    Layout(*controller->Slot(1), kWidth, kHeight);
    controller->StepTransitions();
    ASSERT_EQ(RegionModel(0), controller->TransitA());
    EXPECT_FALSE(controller->TransitA()->IsForward());
    EXPECT_EQ(StepUntil(controller->Slot(0), 200), 80);
    // The mode has gone back to 0 without a request, as a result of the zoom alone.
    EXPECT_EQ(controller->ExpandMode(), 0);

    // Zooming into the origin view starts the transit forward again.
    controller->Slot(0)->AddWheel(-120.0f);
    Layout(*controller->Slot(0), kWidth, kHeight);
    controller->StepTransitions();
    EXPECT_EQ(RegionModel(0), controller->TransitA());
    // The mode already reads 1 while the transit is still on screen.
    EXPECT_EQ(controller->ExpandMode(), 1);
}

TEST_F(ControllerTest, StripAndCylinderChangeThroughTheTransit)
{
    controller->RequestExpandMode(3);
    ASSERT_EQ(RegionModel(0), controller->Slot(6));
    Layout(*controller->Slot(6), kWidth, kHeight);
    const QPointF middle = At(0.5f, 0.5f);
    // The button goes down in the middle and the pointer moves up by 6 and then 10 more pixels,
    // since smaller y is higher. The sideways pixel keeps the drag mainly vertical.
    controller->OnMouseButton(true, middle.x(), middle.y());
    controller->OnMouseDrag(middle.x(), middle.y() - 6);
    controller->OnMouseDrag(middle.x() + 1, middle.y() - 16);
    Layout(*controller->Slot(6), kWidth, kHeight);
    controller->StepTransitions();
    ASSERT_EQ(RegionModel(0), controller->TransitB());
    EXPECT_FALSE(controller->TransitB()->IsForward());
    // The release comes only after the transit has started, so the change does not wait for the
    // button.
    controller->OnMouseButton(false, middle.x(), middle.y() - 16);
    EXPECT_EQ(StepUntil(controller->Slot(5), 100), 30);
    // Slots 5 and 6 both belong to mode 3, so the mode must not change with the model.
    EXPECT_EQ(controller->ExpandMode(), 3);

    Layout(*controller->Slot(5), kWidth, kHeight);
    // The mirrored drag, 16 pixels down, leads forward from slot 5 to slot 6 in the same 30 steps.
    controller->OnMouseButton(true, middle.x(), middle.y());
    controller->OnMouseDrag(middle.x(), middle.y() + 6);
    controller->OnMouseDrag(middle.x() + 1, middle.y() + 16);
    Layout(*controller->Slot(5), kWidth, kHeight);
    controller->StepTransitions();
    ASSERT_EQ(RegionModel(0), controller->TransitB());
    EXPECT_TRUE(controller->TransitB()->IsForward());
    controller->OnMouseButton(false, middle.x(), middle.y() + 16);
    EXPECT_EQ(StepUntil(controller->Slot(6), 100), 30);
}

TEST_F(ControllerTest, InputReachesTheRegionsUnderThePointer)
{
    controller->RequestExpandMode(7);
    const QPointF topRight = At(0.75f, 0.75f);
    controller->OnMouseButton(true, topRight.x(), topRight.y());
    EXPECT_TRUE(controller->Region(1).pressed);
    EXPECT_TRUE(RegionModel(1)->IsSelected());
    EXPECT_FALSE(controller->Region(0).pressed);
    // The drag goes to the pressed region only; region 0 must stay unmoved.
    controller->OnMouseDrag(topRight.x() + 40, topRight.y());
    EXPECT_TRUE(RegionModel(1)->IsMoved());
    EXPECT_FALSE(RegionModel(0)->IsMoved());
    // OnFastMove takes no position, and region 3 is expected to fling although the press was in
    // region 1.
    controller->OnFastMove(40, 0);
    EXPECT_TRUE(RegionModel(3)->IsFling());
    controller->OnMouseButton(false, topRight.x() + 40, topRight.y());

    // A press elsewhere clears the selection, except for the overview's steered view.
    const QPointF bottomLeft = At(0.25f, 0.25f);
    controller->OnMouseButton(true, bottomLeft.x(), bottomLeft.y());
    EXPECT_FALSE(RegionModel(1)->IsSelected());
    controller->OnMouseButton(false, bottomLeft.x(), bottomLeft.y());
    controller->RequestExpandMode(8);
    controller->OnMouseButton(true, topRight.x(), topRight.y());
    controller->OnMouseButton(false, topRight.x(), topRight.y());
    // The point (200, 150) lies in region 0 of mode 8. Pressing there must leave region 1
    // selected, unlike the press in mode 7 above.
    const QPointF overview = At(0.25f, 0.75f);
    controller->OnMouseButton(true, overview.x(), overview.y());
    EXPECT_TRUE(RegionModel(1)->IsSelected());
}
