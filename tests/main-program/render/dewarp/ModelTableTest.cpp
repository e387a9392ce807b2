// Behaviour tables of the base, origin, overview and rectangle models, without GL.
#include "ModelTestSupport.h"

#include "render/dewarp/CExpandOrigin.h"
#include "render/dewarp/CExpandOrigin2.h"
#include "render/dewarp/ExpandRectImage.h"

#include <gtest/gtest.h>

#include <cmath>

// Each component is limited on its own: pan 10 comes back as 5, tilt -4 as -3, and zoom 0.5 lies
// inside its range and passes unchanged.
TEST(ModelBaseTest, VelocityIsClamped)
{
    CExpandOrigin model;
    model.SetVelocity(10.0f, -4.0f, 0.5f);
    float pan, tilt, zoom;
    model.GetVelocity(pan, tilt, zoom);
    EXPECT_FLOAT_EQ(pan, 5.0f);
    EXPECT_FLOAT_EQ(tilt, -3.0f);
    EXPECT_FLOAT_EQ(zoom, 0.5f);
}

// The table fixes the direction codes. The larger of the two movements decides: (-3, 2) gives 3
// for negative x, (1, -5) gives 1 for negative y and (2, 5) gives 2 for positive y. A tie such as
// (5, 5) gives 4, the same code as no movement at all, so only IsMoved tells those two apart.
TEST(ModelBaseTest, DragDirectionFollowsTheDominantAxis)
{
    const struct {
        float dx, dy;
        int direction;
        bool moved;
    } cases[] = {{0, 0, 4, false}, {-3, 2, 3, true}, {1, -5, 1, true}, {2, 5, 2, true}, {5, 5, 4, true}};
    for (const auto& c : cases) {
        // A new model for each case keeps one drag from adding to the next.
        CExpandOrigin model;
        model.SetTarget(true, 10.0f, 0.0f);
        model.AddDrag(c.dx, c.dy);
        EXPECT_EQ(model.DragDirection(), c.direction) << c.dx << ", " << c.dy;
        EXPECT_EQ(model.IsMoved(), c.moved);
        // A real movement switches the target off, while the (0, 0) drag leaves it on.
        EXPECT_EQ(model.IsTargetOn(), !c.moved);
    }
}

// Each bad row breaks one value of radius, centre x and centre y: zero or negative, or above
// 100000. The checks run on one model, so they also show that a refusal leaves it uninitialised.
TEST(ModelBaseTest, CircleOutsideTheRangeIsRefused)
{
    CExpandOrigin model;
    const float bad[][3] = {{0, 640, 360}, {360, 0, 360}, {360, 640, -1}, {100001, 640, 360}, {360, 640, 100000.5f}};
    for (const auto& c : bad)
        EXPECT_FALSE(model.SetPanoParam(0, 1280, 720, c[0], c[1], c[2]));
    EXPECT_FALSE(model.IsInitialised());
    // The upper bound itself is accepted: a radius of 100000 passes where 100001 was refused.
    EXPECT_TRUE(model.SetPanoParam(0, 1280, 720, 100000, 640, 360));
}

TEST(ModelBaseTest, ViewRangeOfTheSidewaysMount)
{
    CExpandOrigin model;
    // Radius 300 around (640, 360) covers y from 60 to 660, so the whole circle lies inside the
    // picture and no edge narrows the range.
    ASSERT_TRUE(model.SetPanoParam(1, 1280, 720, 300, 640, 360));
    float panMin, panMax, tiltMin, tiltMax;
    model.GetViewRange(panMin, panMax, tiltMin, tiltMax);
    EXPECT_NEAR(panMin, -45.0f, 1e-4);
    EXPECT_NEAR(panMax, 45.0f, 1e-4);
    EXPECT_NEAR(tiltMin, -26.92f, 1e-4);
    EXPECT_NEAR(tiltMax, 26.92f, 1e-4);
    // The centre range reuses the same four variables. Its pan limit is twice that of the view
    // range, 90 against 45, while the tilt limit is the same 26.92.
    model.GetCenterRange(panMin, panMax, tiltMin, tiltMax);
    EXPECT_NEAR(panMax, 90.0f, 1e-4);
    EXPECT_NEAR(tiltMax, 26.92f, 1e-4);

    // A circle that the picture holds only a sliver of still leaves a range of +-1.
    ASSERT_TRUE(model.SetPanoParam(1, 1280, 720, 100000, 1, 1));
    // Only acceptance is checked for this circle and the one before it. The range checks below
    // read the last setting, a 1 x 1 picture inside a circle of radius 50.
    ASSERT_TRUE(model.SetPanoParam(1, 2, 2, 1, 1, 1));
    ASSERT_TRUE(model.SetPanoParam(1, 1, 1, 50, 0.5f, 0.5f));
    model.GetViewRange(panMin, panMax, tiltMin, tiltMax);
    EXPECT_GE(panMax, 1.0f);
    EXPECT_LE(panMin, -1.0f);
    EXPECT_GE(tiltMax, 1.0f);
    EXPECT_LE(tiltMin, -1.0f);

    // The other mount has no practical pan limit: 3600000 degrees is ten thousand full turns. Its
    // tilt stops at -45, so the view stays pointed well below the horizon.
    ASSERT_TRUE(model.SetPanoParam(0, 1280, 720, 300, 640, 360));
    model.GetViewRange(panMin, panMax, tiltMin, tiltMax);
    EXPECT_EQ(panMax, 3600000.0f);
    EXPECT_FLOAT_EQ(tiltMax, -45.0f);
}

// Each test gets a fresh mode 0 model that has already been laid out once at 640 x 360. Its circle
// of radius 360 around (640, 360) just touches the top and bottom of the 1280 x 720 picture, so
// nothing of it is cut off, and the zoom starts at 1.
class OriginTest : public ::testing::Test
{
protected:
    void SetUp() override { Prepare(model, 0, 1280, 720, 360, 640, 360, 640, 360); }
    CExpandOrigin model;
};

// Zoom 1 is the near end of this view. Wheeling further in does not go below it but sets the state
// to ModelSwitch, by which the model asks for another view.
TEST_F(OriginTest, WheelZoomsOutOrAsksForThePerspective)
{
    model.AddWheel(-120.0f);
    Layout(model, 640, 360);
    EXPECT_EQ(model.GetState(), ModelSwitch);
    EXPECT_FLOAT_EQ(model.Zoom(), 1.0f);

    // The first model is already in the switch state, so the outward step needs a model of its
    // own.
    CExpandOrigin other;
    Prepare(other, 0, 1280, 720, 360, 640, 360, 640, 360);
    other.AddWheel(120.0f);
    Layout(other, 640, 360);
    // A wheel amount of 120 adds just 1 to the zoom, while the later tests show that 0.8 and 0.4
    // are added in full.
    EXPECT_FLOAT_EQ(other.Zoom(), 2.0f);
    EXPECT_NE(other.GetState(), ModelSwitch);
}

TEST_F(OriginTest, VerticalDragsMoveTheCamera)
{
    const float eye = model.Eye().z();
    // A drag counts as a fraction of the view height: -45 of 360 pixels is 1/8 and adds 0.5 to the
    // zoom, so the rate is four times the fraction. The eye distance grows by the same factor as
    // the zoom.
    model.AddDrag(0.0f, -360.0f / 8);
    Layout(model, 640, 360);
    EXPECT_FLOAT_EQ(model.Zoom(), 1.5f);
    EXPECT_FLOAT_EQ(model.Eye().z(), eye * 1.5f);
    EXPECT_NE(model.GetState(), ModelSwitch);
    // At that rate half the height would take 2 off a zoom of 1.5. That passes the near end at 1,
    // so the model asks for the switch just as the wheel does.
    model.AddDrag(1.0f, 360.0f / 2);
    Layout(model, 640, 360);
    EXPECT_EQ(model.GetState(), ModelSwitch);
}

TEST_F(OriginTest, ReleaseFarOutZoomsBackAndTurnsBack)
{
    // Sets up the far-out release: zoom 1.8, with the pan then turned to 40 so that the way back
    // has both to undo.
    model.AddWheel(0.8f);
    Layout(model, 640, 360);
    model.SetAngle(40.0f, 0.0f);
    ASSERT_FLOAT_EQ(model.Zoom(), 1.8f);
    // The zoom has 0.8 to lose. The first 53 calls report ModelZoomBack, and call 54 lands on zoom
    // 1 and returns to ModelRunning. A change of the step size changes this count.
    for (int call = 1; call <= 54; ++call) {
        const int state = model.Update();
        if (call == 1)
            EXPECT_EQ(state, ModelZoomBack);
        if (call < 54) {
            ASSERT_EQ(state, ModelZoomBack) << call;
            // The pan shrinks in proportion to the zoom still left, so both arrive together: at
            // zoom 1.4 half of the 0.8 remains and the pan would be 20.
            EXPECT_NEAR(model.Pan(), (model.Zoom() - 1.0f) / 0.8f * 40.0f, 1e-3) << call;
        } else {
            EXPECT_EQ(state, ModelRunning);
        }
    }
    EXPECT_FLOAT_EQ(model.Zoom(), 1.0f);
    EXPECT_NEAR(model.Pan(), 0.0f, 1e-5);
}

// The counterpart of the test above: from 1.4 nothing runs back, so the limit that starts the
// return lies above 1.4 and not above 1.8. Ten updates leave both zoom and pan alone.
TEST_F(OriginTest, ReleaseAtModestZoomStays)
{
    model.AddWheel(0.4f);
    Layout(model, 640, 360);
    model.SetAngle(20.0f, 0.0f);
    for (int i = 0; i < 10; ++i)
        model.Update();
    EXPECT_FLOAT_EQ(model.Zoom(), 1.4f);
    EXPECT_FLOAT_EQ(model.Pan(), 20.0f);
}

TEST(OriginModeTest, HorizontalDragsTurnOnlyTheDownwardMount)
{
    for (int mode : {0, 1}) {
        CExpandOrigin model;
        Prepare(model, mode, 1280, 720, 360, 640, 360, 640, 360);
        model.AddDrag(16.0f, 0.0f);
        Layout(model, 640, 360);
        // 16 pixels turn the mode 0 view by 4.5 degrees, or 0.28125 a pixel. The 64 pixels below
        // would give 18 at that rate, but the cap lets through 5, hence 9.5.
        EXPECT_FLOAT_EQ(model.Pan(), mode == 0 ? 4.5f : 0.0f) << mode;
        model.AddDrag(64.0f, 0.0f);
        Layout(model, 640, 360);
        EXPECT_FLOAT_EQ(model.Pan(), mode == 0 ? 9.5f : 0.0f) << mode;  // at most 5 a step
    }
}

// A centred, fully visible circle in a square view: the view spans the circle exactly.
TEST(OverviewTest, PressGivesTheAnglesOfThePoint)
{
    // Pointer y grows upwards here, so y near 400 is the top of the view. Tilt follows the
    // distance from the centre evenly: 0 gives -90 and half the radius gives -45. The rim would
    // give 0 but stops at -5.7296 degrees, which is -0.1 radian.
    CExpandOrigin2 model;
    Prepare(model, 0, 720, 720, 360, 360, 360, 400, 400);
    const QVector2D centre(0.0f, 0.0f);
    model.SetRegion(true, &centre, 1);
    ASSERT_TRUE(model.RegionShown());
    // These angles differ from the expected ones, so the first case shows that the pan of 33
    // survives while the tilt is set. That case has to stay first, since the later ones overwrite
    // the pan.
    model.SetAngle(33.0f, -20.0f);
    model.SetPressed(true, 0, 0);
    const struct {
        float x, y, pan, tilt;
    } cases[] = {
        {200, 200, 33.0f, -90.0f},        // the exact centre keeps the pan
        {200, 399.999f, 0.0f, -5.7296f},  // the rim, straight up
        {0, 200, 90.0f, -5.7296f},        // left rim
        {300, 200, -90.0f, -45.0f},       // half way to the right
    };
    for (const auto& c : cases) {
        model.SetPointer(true, c.x, c.y);
        // The pointer position takes effect in Update, and only because the model was marked as
        // pressed above.
        model.Update();
        EXPECT_NEAR(model.Pan(), c.pan, 1e-3) << c.x << ", " << c.y;
        EXPECT_NEAR(model.Tilt(), c.tilt, 1e-3) << c.x << ", " << c.y;
    }
    // Outside the view or released: unchanged.
    model.SetPointer(true, 400, 200);
    model.Update();
    EXPECT_NEAR(model.Pan(), -90.0f, 1e-3);
}

TEST(OverviewTest, RegionIsHiddenInTheSidewaysMountAndKeptWhenTooLong)
{
    CExpandOrigin2 model;
    Prepare(model, 1, 720, 720, 360, 360, 360, 400, 400);
    const QVector2D points[2] = {{0, 0}, {0, float(M_PI_2)}};
    model.SetRegion(true, points, 2);
    EXPECT_FALSE(model.RegionShown());

    // The same model is prepared again in the other mount, and the same two points are now shown.
    Prepare(model, 0, 720, 720, 360, 360, 360, 400, 400);
    model.SetRegion(true, points, 2);
    ASSERT_TRUE(model.RegionShown());
    EXPECT_EQ(model.RegionPointCount(), 2);
    // Point (0, pi/2) is the top of the rim: (0, 1) in clip coordinates of a square view.
    EXPECT_NEAR(model.RegionPoints()[1].y(), 1.0f, 1e-6);
    // One point more than the capacity. The list is refused as a whole rather than cut short, so
    // the two earlier points stay.
    std::vector<QVector2D> tooMany(CExpandOrigin2::kRegionCapacity + 1);
    model.SetRegion(true, tooMany.data(), int(tooMany.size()));
    EXPECT_EQ(model.RegionPointCount(), 2);
}

TEST(RectImageTest, WheelZoomsByFiveHundredthsBetweenTheLimits)
{
    ExpandRectImage model;
    // Zoom works the other way round from the origin view: a smaller value shows less of the
    // picture, larger. It starts at 1 and each wheel step changes it by 0.05, so 18 steps reach
    // the lower limit of 0.1 and the other 12 change nothing.
    Prepare(model, 0, 1920, 1080, 540, 960, 540, 640, 360);
    for (int i = 0; i < 30; ++i) {
        model.AddWheel(-120.0f);
        Layout(model, 640, 360);
    }
    ASSERT_NEAR(model.Zoom(), 0.1f, 1e-6);
    for (int i = 0; i < 25; ++i) {
        model.AddWheel(120.0f);
        Layout(model, 640, 360);
    }
    // 25 steps of 0.05 add 1.25 to 0.1. One more reaches the upper limit of 1.4, and the step
    // after that is held there.
    EXPECT_NEAR(model.Zoom(), 1.35f, 1e-4);
    model.AddWheel(120.0f);
    Layout(model, 640, 360);
    EXPECT_NEAR(model.Zoom(), 1.4f, 1e-4);
    model.AddWheel(120.0f);
    Layout(model, 640, 360);
    EXPECT_FLOAT_EQ(model.Zoom(), 1.4f);
}

TEST(RectImageTest, DragsPanOnlyWhileZoomedInAndStayInTheLimits)
{
    ExpandRectImage model;
    Prepare(model, 0, 1920, 1080, 540, 960, 540, 640, 360);
    for (int i = 0; i < 20; ++i) {
        model.AddDrag(-50.0f, 30.0f);
        Layout(model, 640, 360);
    }
    // At zoom 1 the full picture height is in view, so there is nowhere to pan and twenty drags
    // leave both offsets at exactly 0.
    EXPECT_EQ(model.Eye().x(), 0.0f);
    EXPECT_EQ(model.YOffset(), 0.0f);

    for (int i = 0; i < 10; ++i) {
        model.AddWheel(-120.0f);
        Layout(model, 640, 360);
    }
    ASSERT_NEAR(model.Zoom(), 0.5f, 1e-5);
    float maxEye = 0.0f, maxOffset = 0.0f;
    // Both directions are driven far past the edge. The largest value seen on the way is kept, so
    // a single overshoot in any step would fail the test.
    for (int direction : {1, -1}) {
        for (int i = 0; i < 200; ++i) {
            model.AddDrag(-50.0f * direction, -30.0f * direction);
            Layout(model, 640, 360);
            maxEye = std::max(maxEye, std::fabs(model.Eye().x()));
            maxOffset = std::max(maxOffset, std::fabs(model.YOffset()));
        }
    }
    // The picture is 1 high and 1920 / 1080 wide from its centre, and zoom 0.5 shows half of each.
    // The other half is the room to move: 0.889 sideways and 0.5 vertically.
    EXPECT_NEAR(maxEye, 0.5f * 1920 / 1080, 1e-4);
    EXPECT_NEAR(maxOffset, 0.5f, 1e-5);
}

// A region without width or height is not drawn: no aspect divides by zero, no NaN
// reaches the angles or the camera, and the next real size draws normally.
TEST(ModelBaseTest, EmptyRegionLeavesTheCameraAlone)
{
    CExpandOrigin origin;
    ExpandRectImage rect;
    for (CModelBase* model : {static_cast<CModelBase*>(&origin), static_cast<CModelBase*>(&rect)}) {
        Prepare(*model, 0, 1280, 720, 360, 640, 360, 0, 360);
        // Pending drag and wheel input makes the empty layouts below meet the steps that scale by
        // the view size.
        model->AddDrag(30.0f, -20.0f);
        model->AddWheel(60.0f);
        Layout(*model, 640, 0);
        Layout(*model, 0, 0);
        EXPECT_FALSE(std::isnan(model->Pan()) || std::isnan(model->Tilt()));
        // The eye still has its default value, so no camera was set up for the zero-sized views.
        EXPECT_EQ(model->Eye(), QVector3D());
        Layout(*model, 640, 360);
        // NaN in one component makes the whole sum NaN, so one check covers all three.
        EXPECT_FALSE(std::isnan(model->Eye().x() + model->Eye().y() + model->Eye().z()));
        EXPECT_NE(model->Eye(), QVector3D());
    }
}
