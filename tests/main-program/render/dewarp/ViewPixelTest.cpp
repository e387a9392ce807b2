// The perspective, longitude-latitude and transit views drawn on GL against the CPU
// reference; every camera below is built from the view's formulas, not by the model.
#include "PixelTestFixture.h"
#include "ReferenceCameras.h"

#include "render/dewarp/CExpandLnglat360.h"
#include "render/dewarp/CExpandLnglat360B.h"
#include "render/dewarp/CExpandLnglatCylinder.h"
#include "render/dewarp/CExpandLnglatHori.h"
#include "render/dewarp/CExpandLnglatVert.h"
#include "render/dewarp/CTransitLnglat2Cylinder.h"
#include "render/dewarp/CTransitOrigin2Pers.h"
#include "render/dewarp/ExpandPerspective.h"
#include "render/dewarp/ExpandPerspective2.h"

#include <cmath>

namespace {

// Adds one helper to the shared fixture, for the views whose mesh changes from frame to frame.
class ViewPixelTest : public PixelTestFixture
{
protected:
    // A forward run of the transit over the frames of grid, stepped to frame and drawn.
    QImage DrawTransitFrame(CTransitModelBase& transit, float radius, int grid, int texMesh, float pan, int frame)
    {
        harness->Attach(transit);
        Prepare(transit, 0, 1280, 720, radius, 640, 360, kViewWidth, kViewHeight);
        const QVector3D* points = nullptr;
        const QVector2D* t = nullptr;
        int width = 0, height = 0, count = 0;
        harness->meshes.GetGrid(grid, points, width, height);
        harness->meshes.GetTexCoords(texMesh, t, count);
        // Each frame is one row of the grid, so the row width is the vertex count and the grid
        // height the number of frames. 13566 is the index count of mesh 0, whose indices the draw
        // below uses.
        transit.SetFrames(points, t, width, 13566, height);
        transit.SetTransit(true, true);
        transit.SetAngle(pan, 0.0f);
        // The run starts at frame 0 and each Update moves it on by one, so frame 0 is drawn
        // without a single update.
        for (int i = 0; i < frame; ++i)
            transit.Update();
        return harness->Draw(transit, 0, true);
    }
};

constexpr float kAspect = float(kViewWidth) / kViewHeight;
constexpr float kEyeBack = 19.67303466796875f;

// Draws the reference for the same view size and compares the whole image. The pixel minimum keeps
// a nearly empty comparison from passing; the view has 230400 pixels, so 150000 asks for about two
// thirds of them.
void ExpectMatches(const QImage& got, const ReferenceCamera& camera, const FisheyePicture& picture, int minimumPixels)
{
    const ReferenceImage want = RenderReference(picture, camera, kViewWidth, kViewHeight);
    const Comparison result = Compare(got, want, got.rect());
    EXPECT_TRUE(result.Passes()) << result.Describe();
    EXPECT_GT(result.pixels, minimumPixels);
}

}  // namespace

TEST_F(ViewPixelTest, PerspectiveMatchesTheReference)
{
    harness->Upload(*fisheye);
    const struct {
        int mode;
        float pan, tilt;
    } cases[] = {{0, 0, -45}, {0, 90, -45}, {0, 200, -45}, {1, 30, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " pan " + std::to_string(c.pan));
        ExpandPerspective model;
        harness->Attach(model);
        // Prepare starts the model and lays it out before the mesh and angles are set, so the
        // angles below are the ones the picture is drawn with.
        Prepare(model, c.mode, 1280, 720, 360, 640, 360, kViewWidth, kViewHeight);
        SetMesh(model, 1);
        model.SetAngle(c.pan, c.tilt);
        const QImage got = harness->Draw(model, 0, true);
        // Mode 0 wraps pan into [-180, 180]; the picture turns the same.
        ExpectMatches(got, PerspectiveCamera(c.mode, c.pan, c.tilt, 90.0f, 0.0f, 360, kAspect), *fisheye, 150000);
        // A second draw with the last argument switched must give exactly the same image, without
        // the tolerance allowed against the reference.
        EXPECT_EQ(got, harness->Draw(model, 0, false));
    }
}

TEST_F(ViewPixelTest, FullPerspectiveOfACutCircle)
{
    harness->Upload(*fisheye);
    ExpandPerspective2 model;
    harness->Attach(model);
    // Radius 468 is more than the 360 pixels above and below the centre, so the picture cuts the
    // circle at top and bottom. The view then opens 0.843 * 90 = 75.87 degrees and its eye stands
    // back by kEyeBack.
    Prepare(model, 0, 1280, 720, 468, 640, 360, kViewWidth, kViewHeight);
    SetMesh(model, 1);
    model.SetAngle(0.0f, -45.0f);
    const QImage got = harness->Draw(model, 0, true);
    ExpectMatches(got, PerspectiveCamera(0, 0, -45, 0.843f * 90, kEyeBack, 468, kAspect), *fisheye, 150000);
}

TEST_F(ViewPixelTest, LongitudeLatitudeViewsMatchTheReference)
{
    harness->Upload(*fisheye);
    CExpandLnglat360 strip;
    CExpandLnglat360B whole;
    CExpandLnglatCylinder cylinder;
    CExpandLnglatHori hori;
    CExpandLnglatVert vert;
    // Positions, texture coordinates and indices may come from different meshes: the cylinder
    // bends the positions of mesh 3 but keeps the texture coordinates of the strip, mesh 2, and
    // the indices of mesh 0. The reference takes the stored pan, so a reported 30 becomes -60. The
    // whole strip is 100 pi to each side, which is the full width of mesh 2.
    const struct {
        const char* name;
        CModelBase* model;
        int mesh, texMesh, indexMesh;
        float reportedPan;
        ReferenceCamera camera;
    } cases[] = {
        {"strip", &strip, 2, 2, 0, 30, StripCamera(30 - 90, 100 * kAspect, 360)},
        {"whole strip", &whole, 2, 2, 0, 0, StripCamera(-90, 314.1592712402344f, 360)},
        {"cylinder", &cylinder, 3, 2, 0, 70, CylinderCamera(70 - 90, 360, kAspect)},
        {"horizontal unwrap", &hori, 4, 4, 4, 0, UnwrapCamera(true, 360)},
        {"vertical unwrap", &vert, 5, 5, 5, 0, UnwrapCamera(false, 360)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness->Attach(*c.model);
        Prepare(*c.model, 0, 1280, 720, 360, 640, 360, kViewWidth, kViewHeight);
        const QVector3D* v = nullptr;
        const QVector2D* t = nullptr;
        int count = 0;
        harness->meshes.GetVertices(c.mesh, v, count);
        harness->meshes.GetTexCoords(c.texMesh, t, count);
        // The count has to belong to the index mesh that is drawn: 13566 for mesh 0, and 13806 for
        // the unwrap meshes 4 and 5.
        c.model->SetMesh(v, t, count, c.indexMesh == 0 ? 13566 : 13806);
        // The unwraps show the whole circle at a fixed turn, so no angle is set for them.
        if (c.indexMesh == 0)
            c.model->SetAngle(c.reportedPan, 0.0f);
        const QImage got = harness->Draw(*c.model, c.indexMesh, true);
        ExpectMatches(got, c.camera, *fisheye, 30000);
    }
}

TEST_F(ViewPixelTest, OriginPerspectiveTransitFrames)
{
    harness->Upload(*fisheye);
    // One circle that fits the picture and one that is cut at top and bottom, since the cut one
    // also narrows the opening and moves the eye back.
    for (float radius : {360.0f, 468.0f}) {
        for (int frame : {0, 40, 79}) {
            SCOPED_TRACE("radius " + std::to_string(radius) + " frame " + std::to_string(frame));
            CTransitOrigin2Pers transit;
            const QImage got = DrawTransitFrame(transit, radius, 0, 0, 25.0f, frame);

            // Dividing by 80 while the last frame is 79 means the run ends at 0.9875, just short
            // of the perspective view.
            const float progress = frame / 80.0f;
            const bool cut = radius > 400;
            const float ey = 360, ex = std::min(radius, 640.0f);
            // The same eye distance as in the origin view: 100 for radius 360 and about 76.9 for
            // 468.
            const float d = kAspect > ex / ey ? 100 * ey / radius : 100 / kAspect * ex / radius;
            // Forward from the origin view the tilt is 0 at frame 0, then held at -0.1.
            const float tilt = frame == 0 ? 0.0f : -0.1f;
            // Turns the view from straight down towards the final tilt. At frame 40 the angle is
            // 89.9 * 0.5 = 44.95 degrees.
            const float t2 = Radians((tilt + 90) * progress);
            ReferenceCamera camera;
            camera.projection.perspective(cut ? 90 - 14.13f * progress : 90.0f, kAspect, 1, 400);
            // The eye slides from the origin distance to its final place. Frame 40 with radius 468
            // gives 0.5 * 76.9 + 0.5 * 19.67, about 48.3.
            const QVector3D eye(0, 0, (1 - progress) * d + (cut ? kEyeBack * progress : 0.0f));
            camera.modelView =
                LookAtMatrix(eye, {0, 100 * std::sin(t2), -100 * std::cos(t2)}, {0, 1, 0}) * MountMatrix(0);
            camera.texture = FisheyeTexture(1280, 720, radius, 640, 360, 25.0f);
            camera.surface = Surface::Cap;
            camera.frame = frame;
            ExpectMatches(got, camera, *fisheye, 50000);
        }
    }
}

TEST_F(ViewPixelTest, StripCylinderTransitFrames)
{
    harness->Upload(*fisheye);
    for (int frame : {0, 15, 29}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        CTransitLnglat2Cylinder transit;
        const QImage got = DrawTransitFrame(transit, 360, 5, 2, 40.0f, frame);

        // Here the last frame reaches 1 exactly, so frame 29 has the angle of 30 degrees and the
        // factor 2.2 of the finished cylinder view.
        const float s = frame / 29.0f;
        // Frame 0 uses a tiny angle of about 0.2 degrees instead of 0. At exactly 0 the eye would
        // look along the up vector (0, 1, 0), and the look-at matrix would have no defined
        // sideways direction.
        const float a = frame == 0 ? 0.10471976f / 30 : s * 0.5235988f;
        const float factor = 2 + 0.2f * s;
        // The visible height grows with the angle and the factor, from about 200.7 at frame 0 to
        // about 300.5 at frame 29.
        const float h = std::cos(float(M_PI_2) - float(M_PI_4) - a) * factor * std::sqrt(20000.0f);
        ReferenceCamera camera;
        const float narrow = (kAspect * h - factor * 100) * (1 - s) + factor * 100;
        // The limit falls from about 0.997 at frame 0 to 0.73 at frame 29. The 16:9 view is above
        // it at all three frames, so the height decides the box.
        camera.projection = kAspect > factor * 100 / h ? Ortho(kAspect * h / 2, h / 2, 1, 1600)
                                                       : Ortho(narrow / 2, narrow / 2 / kAspect, 1, 1600);
        camera.modelView =
            LookAtMatrix({0, -400 * std::cos(a), 400 * std::sin(a)}, {}, {0, 1, 0}) * MountMatrix(0);
        // The transit is given the reported pan of 40, and the texture is turned by 90 less, as in
        // the strip and cylinder views it joins.
        camera.texture = FisheyeTexture(1280, 720, 360, 640, 360, 40.0f - 90.0f);
        camera.surface = Surface::Roll;
        camera.frame = frame;
        ExpectMatches(got, camera, *fisheye, 30000);
    }
}
