// The origin and rectangle views drawn on GL against the CPU reference.
#include "PixelTestFixture.h"
#include "ReferenceCameras.h"
#include "StudioColour.h"

#include "render/dewarp/CExpandOrigin.h"
#include "render/dewarp/ExpandRectImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using FoundationPixelTest = PixelTestFixture;

}  // namespace

TEST_F(FoundationPixelTest, OriginMatchesTheReference)
{
    harness->Upload(*fisheye);
    for (int mode : {0, 1}) {
        for (float pan : {0.0f, 40.0f}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " pan " + std::to_string(pan));
            CExpandOrigin model;
            // A new model for each combination keeps the pan and mount of one round out of the
            // next. Attach comes before Init so that the model already has its GL functions.
            harness->Attach(model);
            model.Init();
            ASSERT_TRUE(model.SetPanoParam(mode, 1280, 720, 360, 640, 360));
            SetMesh(model, 0);
            model.Start();
            model.SetAngle(pan, 0.0f);
            // Nothing on the model changes between the two draws, so any difference between the
            // images comes from the buffer or client array path.
            const QImage buffers = harness->Draw(model, 0, true);
            const QImage arrays = harness->Draw(model, 0, false);
            const ReferenceImage want =
                RenderReference(*fisheye, OriginCamera(mode, pan, 360, float(kViewWidth) / kViewHeight), kViewWidth,
                                kViewHeight);
            const Comparison result = Compare(buffers, want, buffers.rect());
            EXPECT_TRUE(result.Passes()) << result.Describe();
            EXPECT_GT(result.pixels, 80000);
            // Exact equality is asked for here, unlike the tolerance against the reference, since
            // both images come from the same GL program and geometry.
            EXPECT_EQ(buffers, arrays);
        }
    }
}

TEST_F(FoundationPixelTest, RectangleMatchesTheReference)
{
    struct Case {
        int frameWidth, frameHeight;
        QRect viewport;
        float zoom;
    };
    const Case cases[] = {
        {1280, 720, QRect(0, 0, kViewWidth, kViewHeight), 1.0f},
        {1280, 720, QRect(0, 0, kViewWidth, kViewHeight), 0.5f},
        // A 16:9 picture in a square view is squeezed to fill it, not letterboxed.
        {1920, 1080, QRect(140, 0, 360, 360), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + " zoom " + std::to_string(c.zoom));
        const FisheyePicture picture = FisheyePicture::Make(c.frameWidth, c.frameHeight, c.frameWidth / 2.0f,
                                                            c.frameHeight / 2.0f);
        harness->Upload(picture);
        harness->BuildRectMesh(c.frameWidth, c.frameHeight);
        ExpandRectImage model;
        harness->Attach(model);
        Prepare(model, 0, c.frameWidth, c.frameHeight, c.frameHeight / 2.0f, c.frameWidth / 2.0f,
                c.frameHeight / 2.0f, c.viewport.width(), c.viewport.height());
        SetMesh(model, 6);
        // One wheel notch at a time, each followed by Layout, until the zoom is down to the wanted
        // value. The 1e-4 margin keeps rounding from causing an extra notch.
        while (model.Zoom() > c.zoom + 1e-4f) {
            model.AddWheel(-120.0f);
            Layout(model, c.viewport.width(), c.viewport.height());
        }
        const QImage got = harness->Draw(model, 6, true, c.viewport);

        const float a = float(c.frameWidth) / c.frameHeight;
        ReferenceCamera camera;
        // The box takes its shape from the picture, not from the viewport, which is what squeezes
        // a 16:9 picture into the square view. At zoom 0.5 it spans +-0.89 by +-0.5, the middle
        // half of the rectangle in each direction.
        camera.projection.ortho(-a * c.zoom, a * c.zoom, -c.zoom, c.zoom, 0.1f, 1000.0f);
        camera.modelView = LookAtMatrix({0, 0, 1}, {}, {0, 1, 0}) * MountMatrix(0);
        camera.surface = Surface::Rect;
        // Matches the mesh of BuildRectMesh for pictures at least as wide as they are high, as all
        // cases here are. A portrait case would need 1 and 1 / a.
        camera.rectX = a;
        camera.rectY = 1.0f;
        const ReferenceImage want = RenderReference(picture, camera, c.viewport.width(), c.viewport.height());
        // The reference is only as large as the viewport, so that part is cut out of the full
        // target first.
        const QImage region = got.copy(c.viewport);
        const Comparison result = Compare(region, want, region.rect());
        EXPECT_TRUE(result.Passes()) << result.Describe();
        // Letterbox bars would show up as black. The outermost pixel on each side is left out, and
        // up to 0.1 % is tolerated.
        EXPECT_LT(BlackShare(region, region.rect().adjusted(1, 1, -1, -1)), 0.001);
        EXPECT_EQ(got, harness->Draw(model, 6, false, c.viewport));
    }
}

// No accepted circle, or stopped: the target stays black.
TEST_F(FoundationPixelTest, NothingIsDrawnWithoutCircleOrAfterStop)
{
    harness->Upload(*fisheye);
    CExpandOrigin model;
    harness->Attach(model);
    model.Init();
    // The fourth argument is the radius, and a radius of 0 is refused. Start is still called
    // below, so the black target is due to the missing circle alone.
    EXPECT_FALSE(model.SetPanoParam(0, 1280, 720, 0, 640, 360));
    SetMesh(model, 0);
    model.Start();
    for (bool buffers : {true, false})
        EXPECT_EQ(BlackShare(harness->Draw(model, 0, buffers), QRect(0, 0, kViewWidth, kViewHeight)), 1.0);
    // The same model takes a valid circle later and draws without another Init, SetMesh or Start.
    // This also shows that the black after Stop comes from stopping.
    ASSERT_TRUE(model.SetPanoParam(0, 1280, 720, 360, 640, 360));
    EXPECT_LT(BlackShare(harness->Draw(model, 0, true), QRect(0, 0, kViewWidth, kViewHeight)), 0.6);
    model.Stop();
    for (bool buffers : {true, false})
        EXPECT_EQ(BlackShare(harness->Draw(model, 0, buffers), QRect(0, 0, kViewWidth, kViewHeight)), 1.0);
}

// The logo is decoded once and its three textures serve every model; it shows the
// table's picture in the middle of the view.
TEST_F(FoundationPixelTest, LogoIsSharedAndShown)
{
    harness->Upload(*fisheye);
    CExpandOrigin first;
    CExpandOrigin second;
    GLuint names[3] = {0, 0, 0};
    for (CExpandOrigin* model : {&first, &second}) {
        harness->Attach(*model);
        model->Init();
        ASSERT_TRUE(model->SetPanoParam(0, 1280, 720, 360, 640, 360));
        SetMesh(*model, 0);
        model->Start();
        model->showLogo = true;
        const QImage got = harness->Draw(*model, 0, true);
        ASSERT_TRUE(CModelBase::LogoDecoded());
        // The names are recorded after the first model has drawn. The comparison below is trivial
        // in that round and becomes the real check in the second, where new textures would have
        // new names.
        if (model == &first) {
            for (int i = 0; i < 3; ++i)
                names[i] = CModelBase::LogoTexture(i);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CModelBase::LogoTexture(i), names[i]);
        // The logo quad spans x +-2.5 of a +-7.5 box: the middle third. Its centre row
        // at x = 100 of the 200 x 80 picture is a bright bar (Y 200, U 150, V 110).
        const QColor centre = got.pixelColor(kViewWidth / 2, kViewHeight / 2);
        // The expected colour goes through the same conversion as the reference, and the margin of
        // 3 leaves room for the shader's rounding.
        const QColor want = StudioColour(200, 150, 110);
        EXPECT_NEAR(centre.red(), want.red(), 3);
        EXPECT_NEAR(centre.green(), want.green(), 3);
        EXPECT_NEAR(centre.blue(), want.blue(), 3);
    }
}
