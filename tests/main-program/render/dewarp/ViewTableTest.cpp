// Behaviour tables of the perspective, longitude-latitude and transit models, without GL.
#include "ModelTestSupport.h"

#include "render/dewarp/CExpandLnglat360.h"
#include "render/dewarp/CExpandLnglat360B.h"
#include "render/dewarp/CExpandLnglatCylinder.h"
#include "render/dewarp/CExpandLnglatHori.h"
#include "render/dewarp/CTransitLnglat2Cylinder.h"
#include "render/dewarp/CTransitOrigin2Pers.h"
#include "render/dewarp/ExpandPerspective.h"
#include "render/dewarp/ExpandPerspective2.h"
#include "render/dewarp/PanoMeshData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The getter fills three references at once; this keeps one of them, so that a test can compare a
// speed within a single expression.
float PanSpeed(const CModelBase& model)
{
    float pan, tilt, zoom;
    model.GetVelocity(pan, tilt, zoom);
    return pan;
}

float ZoomSpeed(const CModelBase& model)
{
    float pan, tilt, zoom;
    model.GetVelocity(pan, tilt, zoom);
    return zoom;
}

// Where the projection puts a point of the view plane, in normalised device coordinates.
QPointF Ndc(const QMatrix4x4& projection, float x, float y, float z = -100.0f)
{
    // `map` divides by w, so the result is right for perspective and for orthographic matrices
    // alike. A point on the right or upper edge of the view comes out as 1.
    const QVector3D p = projection.map(QVector3D(x, y, z));
    return QPointF(p.x(), p.y());
}

}  // namespace

TEST(PerspectiveTest, WheelOutAsksToLeaveUntilRestarted)
{
    ExpandPerspective model;
    // After the model come the mount mode, the picture size, the circle's radius and centre, and
    // the view size. Here a circle of radius 360 around the middle just fits the picture's height
    // of 720.
    Prepare(model, 0, 1280, 720, 360, 640, 360, 640, 360);
    // The wheel step is only collected here; the checks on the field of view follow the Layout
    // that applies it.
    model.AddWheel(120.0f);
    Layout(model, 640, 360);
    EXPECT_FLOAT_EQ(model.Fov(), 90.0f);
    EXPECT_TRUE(model.IsZoomedOut());
    // The request is not used up by reading it: every further Update repeats it until Start is
    // called.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(model.Update(), ModelSwitch);
    model.Start();
    EXPECT_NE(model.Update(), ModelSwitch);
    model.AddWheel(120.0f);
    Layout(model, 640, 360);
    // Stop withdraws a pending request as Start does. The second wheel step raises it again first,
    // so this is not just the state left by Start.
    model.Stop();
    EXPECT_NE(model.Update(), ModelSwitch);
}

TEST(PerspectiveTest, ZoomInSpringsBackToSixty)
{
    ExpandPerspective model;
    Prepare(model, 0, 1280, 720, 360, 640, 360, 640, 360);
    // A negative step narrows the view. A full step of 120 goes straight to the limit of 40.
    model.AddWheel(-120.0f);
    Layout(model, 640, 360);
    EXPECT_FLOAT_EQ(model.Fov(), 40.0f);
    int frames = 0;
    float previous = model.Fov();
    // The spring adds 0.6 a frame. From 40 it reaches 59.8 after 33 full steps; the 34th call
    // covers the remaining 0.2, returns ModelRunning and so ends the loop uncounted. The bound of
    // 100 keeps a spring that does not settle from hanging the test.
    while (model.Update() != ModelRunning && frames < 100) {
        ++frames;
        EXPECT_NEAR(model.Fov() - previous, 0.6f, 1e-4);
        previous = model.Fov();
    }
    EXPECT_EQ(frames, 33);
    EXPECT_FLOAT_EQ(model.Fov(), 60.0f);

    // A small wheel step keeps its speed (clamped to -3), which then decays by 0.05 a
    // frame until the limit of 40; the spring then takes over.
    ExpandPerspective other;
    Prepare(other, 0, 1280, 720, 360, 640, 360, 640, 360);
    other.AddWheel(-2.0f);
    Layout(other, 640, 360);
    EXPECT_FLOAT_EQ(other.Fov(), 82.0f);
    EXPECT_FLOAT_EQ(ZoomSpeed(other), -3.0f);
    // The speed decays first and is applied afterwards: -3 becomes -2.95, and 82 - 2.95 gives
    // 79.05. The other order would give 79.
    other.Update();
    EXPECT_NEAR(ZoomSpeed(other), -2.95f, 1e-5);
    EXPECT_NEAR(other.Fov(), 79.05f, 1e-4);
    // After 16 frames the speeds add up to 41.2 degrees and leave 40.8; the 17th passes the limit
    // of 40. The spring back to 60 takes some 34 more, so 200 frames are ample.
    for (int i = 0; i < 200 && other.GetState() != ModelRunning; ++i)
        other.Update();
    EXPECT_FLOAT_EQ(other.Fov(), 60.0f);
}

// Released outside the view range: pulled back ever faster, then a bounce, until it
// settles on the bound.
TEST(PerspectiveTest, SidewaysMountPullsBackAndBounces)
{
    ExpandPerspective model;
    Prepare(model, 1, 1280, 720, 300, 640, 360, 400, 400);
    // The bound for this mount and view is 45, so the pan starts 15 degrees outside.
    model.SetAngle(60.0f, 0.0f);
    float expectedPan = 60.0f;
    // The pull grows by 0.1 a frame, so k frames move the pan by 0.1 * k * (k + 1) / 2. After 16
    // frames that is 13.6, which leaves 46.4, still outside the bound.
    for (int k = 1; k <= 16; ++k) {
        model.Update();
        expectedPan -= 0.1f * k;
        EXPECT_NEAR(PanSpeed(model), -0.1f * k, 1e-4) << k;
        EXPECT_NEAR(model.Pan(), expectedPan, 1e-3) << k;
    }
    // A 17th step of 1.7 would go from 46.4 to 44.7, past the bound. Instead the speed turns round
    // and shrinks to 0.51, which is 0.3 times 1.7.
    model.Update();
    EXPECT_NEAR(PanSpeed(model), 0.51f, 1e-4);
    for (int i = 0; i < 300; ++i)
        model.Update();
    // The pan has to rest on the bound itself with a speed of exactly zero, not creep around it.
    EXPECT_FLOAT_EQ(model.Pan(), 45.0f);
    EXPECT_EQ(PanSpeed(model), 0.0f);
}

TEST(PerspectiveTest, DownwardMountFlingCruisesAtTheFloor)
{
    // Both directions run through the same numbers, so a decay or floor that handles one sign only
    // would show.
    for (float direction : {1.0f, -1.0f}) {
        ExpandPerspective model;
        Prepare(model, 0, 1280, 720, 360, 640, 360, 640, 360);
        model.SetAngle(0.0f, -45.0f);
        model.AddDrag(direction, 0.0f);
        // The fling starts from this speed: the first Update already yields 1.95, one step of 0.05
        // less.
        model.SetVelocity(2.0f * direction, 0.0f, 0.0f);
        model.StartFling(0, 0);
        float speed = 2.0f;
        // From 2.0 down to 0.25 takes 35 steps of 0.05. The small margin absorbs the rounding of
        // the repeated subtraction, which could otherwise add a 36th pass where the linear decay
        // no longer holds.
        for (int frame = 0; speed > 0.25f + 1e-4f; ++frame) {
            model.Update();
            speed -= 0.05f;
            ASSERT_NEAR(PanSpeed(model), speed * direction, 1e-3) << frame;
        }
        // Then more slowly, never below the floor.
        for (int i = 0; i < 50; ++i) {
            // Comparing magnitudes lets the same bounds serve both directions.
            const float before = std::fabs(PanSpeed(model));
            model.Update();
            EXPECT_LE(before - std::fabs(PanSpeed(model)), 0.05f + 1e-5f);
            EXPECT_GE(std::fabs(PanSpeed(model)), 0.2f - 1e-6f);
        }
        // The fling does not die out: after the decay the view keeps turning at 0.2, in the
        // direction it was thrown.
        EXPECT_NEAR(PanSpeed(model), 0.2f * direction, 1e-6);
    }
}

TEST(PerspectiveTest, TargetIsReachedTheShortWayAndThenCleared)
{
    ExpandPerspective model;
    Prepare(model, 0, 1280, 720, 360, 640, 360, 640, 360);
    model.SetAngle(0.0f, -45.0f);
    // From pan 0 the short way to 350 leads down through 0 to -10, which is the same direction;
    // the long way would climb through 350 degrees.
    model.SetTarget(true, 350.0f, -45.0f);
    int frames = 0;
    // Comparing floats exactly works because the pan takes the target's own value on arrival, 350
    // and not -10.
    while (model.Pan() != 350.0f && frames < 100) {
        model.Update();
        ++frames;
        if (model.Pan() != 350.0f) {
            EXPECT_LE(model.Pan(), 0.0f);
            EXPECT_GE(model.Pan(), -10.0f);
        }
    }
    EXPECT_LT(frames, 20);
    // The target is still on in the frame that reaches it; the next Update clears it. Code that
    // watches the flag therefore sees the end one frame after the angle.
    EXPECT_TRUE(model.IsTargetOn());
    model.Update();
    EXPECT_FALSE(model.IsTargetOn());

    // A target equal to the present angle needs no movement and is cleared by a single Update.
    model.SetTarget(true, model.Pan(), model.Tilt());
    model.Update();
    EXPECT_FALSE(model.IsTargetOn());
}

TEST(PerspectiveTest, CutCircleNarrowsTheFullViewAndStepsItsEyeBack)
{
    for (int mode : {0, 1}) {
        ExpandPerspective2 model;
        // A radius of 468 is more than half the picture height of 360, so the circle is cut off at
        // the top and bottom.
        Prepare(model, mode, 1280, 720, 468, 640, 360, 640, 360);
        QMatrix4x4 expected;
        expected.perspective(75.87f, 640.0f / 360, 1.0f, 400.0f);
        EXPECT_TRUE(qFuzzyCompare(model.Projection(), expected)) << mode;
        // The eye moves by the same distance in both modes, but along the axis that belongs to the
        // mount: negative y for mode 1, positive z for mode 0.
        const QVector3D eye = mode == 1 ? QVector3D(0, -19.673035f, 0) : QVector3D(0, 0, 19.673035f);
        EXPECT_LT((model.Eye() - eye).length(), 1e-4f) << mode;
    }
    ExpandPerspective2 whole;
    // With a radius of 300 the circle lies wholly inside the picture, so the view keeps its 90
    // degrees and the eye stays at the origin.
    Prepare(whole, 0, 1280, 720, 300, 640, 360, 640, 360);
    QMatrix4x4 expected;
    expected.perspective(90.0f, 640.0f / 360, 1.0f, 400.0f);
    EXPECT_TRUE(qFuzzyCompare(whole.Projection(), expected));
    EXPECT_EQ(whole.Eye(), QVector3D());
}

TEST(PerspectiveTest, OutlineFollowsTheViewWithoutNaN)
{
    // The last two values lie at and next to the pole, where the longitude of a point is poorly
    // determined or undefined.
    for (float tilt : {-45.0f, -89.9f, -90.0f}) {
        ExpandPerspective model;
        Prepare(model, 0, 1280, 720, 360, 640, 360, 200, 100);
        model.SetTrackOutline(true);
        model.SetPressed(true, 0, 0);
        model.SetAngle(30.0f, tilt);
        Layout(model, 200, 100);
        model.Update();
        const QVector2D* points = nullptr;
        int count = 0;
        model.GetOutline(points, count);
        ASSERT_NE(points, nullptr);
        // The count grows with the view: 290 is just below 200 + 100, as 4400 is just below 3000 +
        // 1480 for the large view further down.
        EXPECT_GT(count, 290);
        EXPECT_LT(count, ExpandPerspective::kOutlineCapacity);
        for (int k = 0; k < count; ++k) {
            // One NaN would be followed by many more, so the test stops at the first and names its
            // index.
            ASSERT_FALSE(std::isnan(points[k].x()) || std::isnan(points[k].y())) << tilt << " point " << k;
            EXPECT_LE(points[k].y(), float(M_PI_2));
        }
        // A tilt of -90 is held at -89.9, so both give the same first point.
        const float t = std::max(tilt, -89.9f);
        // The first point's latitude is a quarter turn plus the tilt: pi/4 for -45, and about
        // 0.0017 for -89.9.
        EXPECT_NEAR(points[0].y(), float(M_PI_2) + t * float(M_PI) / 180, 1e-4) << tilt;
        if (tilt == -45.0f) {
            // The longitude is the negated pan in radians. It is compared only here, since close
            // to the axis a tiny shift changes it greatly.
            EXPECT_NEAR(points[0].x(), -30.0f * float(M_PI) / 180, 1e-5);
        } else {
            // Looking along the axis, the top middle of the view is 45 degrees (S = 50)
            // off the axis.
            EXPECT_NEAR(points[count - 1].y(), float(M_PI_4), 0.003f) << tilt;
        }
    }
    // Largest view that still fits.
    ExpandPerspective big;
    Prepare(big, 0, 1280, 720, 360, 640, 360, 3000, 1480);
    big.SetTrackOutline(true);
    big.SetPressed(true, 0, 0);
    Layout(big, 3000, 1480);
    big.Update();
    const QVector2D* points = nullptr;
    int count = 0;
    big.GetOutline(points, count);
    EXPECT_GT(count, 4400);
    EXPECT_LT(count, ExpandPerspective::kOutlineCapacity);
}

TEST(LnglatTest, StripStoresPanNinetyLower)
{
    CExpandLnglat360 strip;
    Prepare(strip, 0, 1280, 720, 360, 640, 360, 400, 200);
    // The stored pan is 90 below the one passed to SetAngle, and GetAngle adds the 90 back. Code
    // that reads Pan() directly has to allow for this.
    EXPECT_FLOAT_EQ(strip.Pan(), -90.0f);
    strip.SetAngle(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(strip.Pan(), -90.0f);
    float pan, tilt;
    strip.GetAngle(pan, tilt);
    EXPECT_FLOAT_EQ(pan, 0.0f);
    // A 2:1 view shows 400 of the strip's 200 pi.
    Layout(strip, 400, 200);
    // The view is 400 x 200 units around the origin, so its corner (200, 100) lands on (1, 1).
    EXPECT_NEAR(Ndc(strip.Projection(), 200, 100).x(), 1.0, 1e-5);
    EXPECT_NEAR(Ndc(strip.Projection(), 200, 100).y(), 1.0, 1e-5);

    CExpandLnglat360B whole;
    Prepare(whole, 0, 1280, 720, 360, 640, 360, 400, 400);
    // Half of the strip's length of 200 pi is 314.159. That point lies on the right edge, so the
    // whole strip is visible, even in a square view.
    EXPECT_NEAR(Ndc(whole.Projection(), 314.15927f, 0).x(), 1.0, 1e-5);
}

TEST(LnglatTest, FlingKeepsTheStripScrolling)
{
    for (float direction : {1.0f, -1.0f}) {
        CExpandLnglat360 strip;
        Prepare(strip, 0, 1280, 720, 360, 640, 360, 400, 200);
        strip.SetVelocity(3.0f * direction, 0, 0);
        strip.StartFling(0, 0);
        for (int i = 0; i < 80; ++i)
            strip.Update();
        // After 80 frames the speed has fallen from 3 to its floor of 0.2. The next frame must
        // still move the pan by that much.
        const float before = strip.Pan();
        strip.Update();
        EXPECT_FLOAT_EQ(PanSpeed(strip), 0.2f * direction);
        EXPECT_NEAR(strip.Pan() - before, 0.2f * direction, 1e-4);
    }
}

TEST(LnglatTest, SidewaysMountKeepsTheReportedPanInRange)
{
    CExpandLnglat360 strip;
    Prepare(strip, 1, 1280, 720, 300, 640, 360, 400, 400);
    // A hundred drags of 200 in each direction push far beyond both ends of the range, so the pan
    // is held at the bound again and again.
    for (float step : {200.0f, -200.0f}) {
        for (int i = 0; i < 100; ++i) {
            strip.AddDrag(step, 0.0f);
            Layout(strip, 400, 400);
            float pan, tilt;
            // The range is that of the reported pan, 45 to either side of 90, and not that of the
            // stored one. It has to hold after each Layout, not just once the drag is over.
            strip.GetAngle(pan, tilt);
            ASSERT_GE(pan, 45.0f - 1e-4f);
            ASSERT_LE(pan, 135.0f + 1e-4f);
        }
    }
}

TEST(LnglatTest, VerticalDragsAskToSwitchBetweenStripAndCylinder)
{
    CExpandLnglat360 strip;
    CExpandLnglatCylinder cylinder;
    // The casts give the list a single element type. The pointers refer to the two models above,
    // so the checks after the loop see the state left by the gesture.
    for (CModelBase* model : {static_cast<CModelBase*>(&strip), static_cast<CModelBase*>(&cylinder)}) {
        Prepare(*model, 0, 1280, 720, 360, 640, 360, 400, 200);
        model->SetPressed(true, 0, 0);
        // Both drags belong to one gesture, 16 down against 1 sideways, so it counts as vertical.
        model->AddDrag(0.0f, 6.0f);
        model->AddDrag(1.0f, 10.0f);
        Layout(*model, 400, 200);
    }
    // The same downward gesture makes the strip ask for a switch and leaves the cylinder as it is;
    // the cylinder reacts to the upward one.
    EXPECT_EQ(strip.GetState(), ModelSwitch);
    EXPECT_NE(cylinder.GetState(), ModelSwitch);
    // Releasing and pressing again begins a new gesture, so that the upward drags are not set
    // against the 16 already travelled downwards.
    cylinder.SetPressed(false, 0, 0);
    cylinder.SetPressed(true, 0, 0);
    cylinder.AddDrag(0.0f, -6.0f);
    cylinder.AddDrag(1.0f, -10.0f);
    Layout(cylinder, 400, 200);
    EXPECT_EQ(cylinder.GetState(), ModelSwitch);
}

TEST(LnglatTest, UnwrapAndCylinderBoxes)
{
    CExpandLnglatHori unwrap;
    Prepare(unwrap, 0, 1440, 720, 720, 720, 360, 400, 400);
    // The sheet is 200 x 100 units and fills the view in both directions, although the view is
    // square.
    EXPECT_NEAR(Ndc(unwrap.Projection(), 100, 50).x(), 1.0, 1e-5);
    EXPECT_NEAR(Ndc(unwrap.Projection(), 100, 50).y(), 1.0, 1e-5);

    // The value is 2.2 times 136.60, the sum of 100 cos 30 and 100 sin 30 degrees.
    EXPECT_NEAR(CylinderBoxHeight(float(M_PI) / 6, 2.2f), 300.53f, 0.01f);
    CExpandLnglatCylinder cylinder;
    Prepare(cylinder, 0, 1280, 720, 360, 640, 360, 800, 200);
    // In a wide view the box height is the limit: half of 300.53 lies on the upper edge.
    EXPECT_NEAR(Ndc(cylinder.Projection(), 0, 300.53f / 2).y(), 1.0, 1e-4);
    Prepare(cylinder, 0, 1280, 720, 360, 640, 360, 200, 400);
    // In a tall view the width is the limit instead: the box is 220 wide, so 110 lies on the right
    // edge.
    EXPECT_NEAR(Ndc(cylinder.Projection(), 110, 0).x(), 1.0, 1e-5);
}

// Vertices() of a transit points into the mesh data bound to it. The meshes are therefore a member
// of the fixture, which outlives the transits declared in the test bodies.
class TransitTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test binds meshes that did not
    // load.
    void SetUp() override { ASSERT_TRUE(meshes.Load()); }
    void Bind(CTransitModelBase& transit, int grid, int texMesh)
    {
        const QVector3D* points = nullptr;
        const QVector2D* texCoords = nullptr;
        int width = 0, height = 0, count = 0;
        // A grid is a table with `width` vertices for each frame; frame n starts at n * width.
        meshes.GetGrid(grid, points, width, height);
        meshes.GetTexCoords(texMesh, texCoords, count);
        transit.SetFrames(points, texCoords, width, 13566, height);
    }
    PanoMeshData meshes;
};

TEST_F(TransitTest, RunsEndInTheirStates)
{
    CTransitOrigin2Pers transit;
    Prepare(transit, 0, 1280, 720, 360, 640, 360, 640, 480);
    Bind(transit, 0, 0);
    transit.SetTransit(true, true);
    // The frames run from 0 to 79. The first 79 calls must not report the end, the 80th does, and
    // the index then stays at 79.
    for (int call = 1; call < 80; ++call)
        ASSERT_NE(transit.Update(), ModelTransitEnd) << call;
    EXPECT_EQ(transit.Update(), ModelTransitEnd);
    EXPECT_EQ(transit.FrameIndex(), 79);

    transit.Start();
    // A backward run begins at the last frame and needs the same 80 calls, but ends in the other
    // state.
    transit.SetTransit(false, true);
    EXPECT_EQ(transit.FrameIndex(), 79);
    for (int call = 1; call < 80; ++call)
        ASSERT_NE(transit.Update(), ModelTransitStart) << call;
    EXPECT_EQ(transit.Update(), ModelTransitStart);
    Layout(transit, 640, 480);
    const QVector3D* grid = nullptr;
    int width = 0, height = 0;
    meshes.GetGrid(0, grid, width, height);
    // Equal pointers show that the first frame is used straight from the mesh table.
    EXPECT_EQ(transit.Vertices(), grid);
}

TEST_F(TransitTest, DragsAndWheelMoveThroughTheFrames)
{
    CTransitOrigin2Pers transit;
    Prepare(transit, 0, 1280, 720, 360, 640, 360, 640, 480);
    Bind(transit, 0, 0);
    transit.SetTransit(true, true);
    transit.SetPressed(true, 0, 0);
    // 3.6 px a frame: 36.5 px down in half-pixel steps moves ten frames forward.
    for (int i = 0; i < 73; ++i) {
        // Each step is far below the 3.6 pixels of a frame, so the remainder has to carry over
        // from one Layout to the next. 73 steps make 36.5 pixels, or 10.1 frames.
        transit.AddDrag(0.0f, 0.5f);
        Layout(transit, 640, 480);
    }
    EXPECT_EQ(transit.FrameIndex(), 10);
    // A new gesture upwards goes back towards the origin view.
    transit.SetPressed(false, 0, 0);
    transit.SetPressed(true, 0, 0);
    for (int i = 0; i < 37; ++i) {
        // 37 steps make 18.5 pixels upwards, or 5.1 frames: from 10 back to 5.
        transit.AddDrag(0.0f, -0.5f);
        Layout(transit, 640, 480);
    }
    EXPECT_EQ(transit.FrameIndex(), 5);
    // The direction of the drag also sets the direction of the transit.
    EXPECT_FALSE(transit.IsForward());
    // One wheel step towards zooming in moves a single frame forward.
    transit.AddWheel(-120.0f);
    Layout(transit, 640, 480);
    EXPECT_EQ(transit.FrameIndex(), 6);
    const QVector3D* grid = nullptr;
    int width = 0, height = 0;
    meshes.GetGrid(0, grid, width, height);
    EXPECT_EQ(transit.Vertices(), grid + 6 * width);
}

TEST_F(TransitTest, CameraEndsOnThePerspectiveView)
{
    for (float radius : {360.0f, 468.0f}) {
        CTransitOrigin2Pers transit;
        Prepare(transit, 0, 1280, 720, radius, 640, 360, 640, 360);
        Bind(transit, 0, 0);
        transit.SetTransit(true, true);
        // The starting height is read before the first Update, because the final position still
        // contains a share of it.
        const float start = transit.Eye().z();
        // One call fewer than a whole run, so the camera has covered 79/80 of its way.
        for (int i = 0; i < 79; ++i)
            transit.Update();
        Layout(transit, 640, 360);
        const bool cut = radius > 400;
        QMatrix4x4 expected;
        // The cut circle ends near the perspective model's 75.87 degrees: 90 - 14.13 * 79 / 80 is
        // 76.05. The uncut one stays at 90 throughout.
        expected.perspective(cut ? 90.0f - 14.13f * 79 / 80 : 90.0f, 640.0f / 360, 1.0f, 400.0f);
        EXPECT_TRUE(qFuzzyCompare(transit.Projection(), expected)) << radius;
        // 1/80 of the starting height remains, plus 79/80 of the distance the perspective model
        // steps back for a cut circle.
        EXPECT_NEAR(transit.Eye().z(), start / 80 + (cut ? 19.67303f * 79 / 80 : 0.0f), 1e-3) << radius;
    }
}

TEST_F(TransitTest, SidewaysTiltAtTheFirstFrame)
{
    for (float tilt : {0.7f, 1.2f}) {
        CTransitOrigin2Pers transit;
        Prepare(transit, 1, 1280, 720, 300, 640, 360, 640, 360);
        Bind(transit, 0, 0);
        // Running backwards for 79 calls is how the test gets to frame 0, where the tilt rule is
        // checked.
        transit.SetTransit(false, true);
        for (int i = 0; i < 79; ++i)
            transit.Update();
        ASSERT_EQ(transit.FrameIndex(), 0);
        transit.SetAngle(20.0f, tilt);
        Layout(transit, 640, 360);
        // A tilt of 0.7 is kept together with its pan; 1.2 is too large here and resets both to 0.
        // The 1.0 only tells the two cases apart.
        EXPECT_FLOAT_EQ(transit.Tilt(), tilt < 1.0f ? tilt : 0.0f);
        EXPECT_FLOAT_EQ(transit.Pan(), tilt < 1.0f ? 20.0f : 0.0f);
    }
}

TEST_F(TransitTest, CylinderTransitStartsJustAboveTheStrip)
{
    CTransitLnglat2Cylinder transit;
    Prepare(transit, 0, 1280, 720, 360, 640, 360, 640, 360);
    Bind(transit, 5, 2);
    transit.SetTransit(true, true);
    // This is 0.2 degrees in radians: the run does not start at an elevation of exactly zero.
    EXPECT_NEAR(transit.Elevation(), 0.0034907f, 1e-7);
    for (int call = 1; call < 30; ++call)
        ASSERT_NE(transit.Update(), ModelTransitEnd);
    EXPECT_EQ(transit.Update(), ModelTransitEnd);
    // The run takes 30 calls and ends at pi/6, the 30 degrees also used for the cylinder's box
    // height.
    EXPECT_NEAR(transit.Elevation(), 0.5235988f, 1e-6);
    transit.SetAngle(0.0f, 0.0f);
    // The transit stores its pan 90 lower, as the strip does.
    EXPECT_FLOAT_EQ(transit.Pan(), -90.0f);
}
