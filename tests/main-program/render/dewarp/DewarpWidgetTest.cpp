// The dewarping mode of the video widget under the X server: the repaint timer, input
// forwarding, expand modes and every layout's pixels against the CPU reference.
#include "../ShownWidget.h"
#include "FisheyePicture.h"
#include "ReferenceCameras.h"

#include "render/GLYuvWidget.h"
#include "render/dewarp/CExpandController.h"
#include "render/dewarp/CExpandLnglat360B.h"
#include "render/dewarp/CExpandLnglatCylinder.h"
#include "render/dewarp/CExpandLnglatHori.h"
#include "render/dewarp/CExpandOrigin.h"
#include "render/dewarp/CExpandOrigin2.h"
#include "render/dewarp/CExpandPerspectiveBase.h"
#include "render/dewarp/ExpandRectImage.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The colour EveryModeDrawsItsRegions expects at the left edge of a region whose slot is listed as
// bordered, and expects not to find there for the other slots.
const QColor kBorder(34, 42, 65);

// Compares channel by channel, ignoring alpha. With the default tolerance a red of 37 still
// matches 34 and 38 does not, which leaves room for rounding in the draw.
bool NearColour(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Each test gets a fresh picture and no widget. Show must come first, because Dewarp, Send,
// RepaintTimers and RegionModel all use the widget it makes.
class DewarpWidgetTest : public ::testing::Test
{
protected:
    void Show(int width, int height)
    {
        widget = ShowGLYuvWidget(width, height);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->Controller(), nullptr);
    }
    // Dewarping of the centred circle, then the picture.
    void Dewarp(GLYuvWidget::PanoMode mode = GLYuvWidget::PanoModeInstall2)
    {
        // The circle has the same centre as the rings of the fixture's picture. It is set before
        // the picture because new circle parameters reach the models with the next SetDisplay.
        widget->EnablePanoHY(mode, 640, 360, 360);
        widget->SetDisplay(picture.bytes, picture.width, picture.height);
    }
    int RepaintTimers() const
    {
        int count = 0;
        // Asks the event dispatcher of this thread rather than the widget, so a timer the widget
        // has lost track of is counted too. Only 20 ms timers count.
        for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(widget.get()))
            count += timer.interval == 20;
        return count;
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // sendEvent delivers before it returns, so a test can check the model's state on the next
        // line without running the event loop.
        QMouseEvent event(type, at, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &event);
    }
    CModelBase* RegionModel(int index) const { return widget->Controller()->Region(index).model; }

    FisheyePicture picture = FisheyePicture::Make(kFrameWidth, kFrameHeight, 640, 360);
    std::unique_ptr<GLYuvWidget> widget;
};

// The reference camera of a region's model in its current state.
ReferenceCamera CameraOf(CModelBase* model, float aspect)
{
    // The first cast that fits wins, so a class must be tested before any base of it that is also
    // listed here.
    if (auto* origin = dynamic_cast<CExpandOrigin*>(model))
        return OriginCamera(0, origin->Pan(), 360, aspect, origin->Zoom());
    if (dynamic_cast<CExpandOrigin2*>(model))
        return OriginCamera(0, 0.0f, 360, aspect);
    if (dynamic_cast<CExpandPerspectiveBase*>(model))
        return PerspectiveCamera(0, model->Pan(), model->Tilt(), model->Fov(), 0.0f, 360, aspect);
    // This strip has a fixed length whatever the view's shape. The plain 360 strip below follows
    // the aspect instead: a 320 x 180 region gives 100 * 1.78, about 178.
    if (dynamic_cast<CExpandLnglat360B*>(model))
        return StripCamera(model->Pan(), 314.1592712402344f, 360);
    if (dynamic_cast<CExpandLnglat360*>(model))
        return StripCamera(model->Pan(), 100 * aspect, 360);
    if (dynamic_cast<CExpandLnglatCylinder*>(model))
        return CylinderCamera(model->Pan(), 360, aspect);
    // One branch serves both unwraps, and the inner cast picks the horizontal or the vertical
    // surface.
    if (dynamic_cast<CExpandLnglatUnwrap*>(model))
        return UnwrapCamera(dynamic_cast<CExpandLnglatHori*>(model) != nullptr, 360);
    // The last case is not checked: whatever reaches it is taken to be an ExpandRectImage. A new
    // model type needs its own branch above.
    return RectCamera(static_cast<ExpandRectImage*>(model)->Zoom());
}

}  // namespace

TEST_F(DewarpWidgetTest, RepaintTimerRunsWhileDewarping)
{
    Show(320, 180);
    Dewarp();
    // Switching on a second time must neither add a second timer nor stop the first.
    Dewarp();
    EXPECT_NE(widget->RepaintTimerId(), 0);
    EXPECT_EQ(RepaintTimers(), 1);
    widget->DisablePano();
    // qWaitFor runs the event loop for up to 2 s, so the timer may stop after DisablePano has
    // returned.
    EXPECT_TRUE(QTest::qWaitFor([this] { return widget->RepaintTimerId() == 0; }, 2000));
    EXPECT_EQ(RepaintTimers(), 0);
}

TEST_F(DewarpWidgetTest, FastMoveIsMoreThanFivePercentInOneEvent)
{
    Show(1000, 600);
    Dewarp();
    widget->grabFramebuffer();
    ASSERT_EQ(RegionModel(0), widget->Controller()->Slot(0));
    // Five percent of the 1000 px width is 50 px. A move of exactly 50 is therefore not a fling
    // and one of 100 is, which fixes the comparison as strict.
    for (int distance : {50, 100}) {
        Send(QEvent::MouseButtonPress, {100, 300}, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(RegionModel(0)->IsPressed());
        // The flag has to be clear before the move, or the check after it could pass on a leftover
        // value.
        ASSERT_FALSE(RegionModel(0)->IsFling());
        Send(QEvent::MouseMove, {100 + distance, 300}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(RegionModel(0)->IsFling(), distance > 50) << distance;
        EXPECT_TRUE(RegionModel(0)->IsMoved());
        Send(QEvent::MouseButtonRelease, {100 + distance, 300}, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(RegionModel(0)->IsPressed());
    }
    // The wheel reaches the region under the pointer.
    QWheelEvent wheel(QPointF(500, 300), QPointF(500, 300), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &wheel);
    // The zoom is read after a paint, when one notch of 120 has taken it to 2.
    widget->grabFramebuffer();
    EXPECT_FLOAT_EQ(static_cast<CExpandOrigin*>(widget->Controller()->Slot(0))->Zoom(), 2.0f);
}

TEST_F(DewarpWidgetTest, InputStaysOutsideTheControllerInOtherModes)
{
    Show(640, 360);
    widget->SetDisplay(picture.bytes, picture.width, picture.height);
    for (bool crop : {false, true}) {
        if (crop)
            widget->EnablePano(GLYuvWidget::PanoModeInstall2, 640, 360, 360);
        // The second round presses one pixel lower, at y = 46, so a point left over from the first
        // round cannot satisfy the check.
        Send(QEvent::MouseButtonPress, {123, 45 + crop}, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(widget->LastPressPoint(), QPoint(123, 45 + crop));
        EXPECT_FALSE(RegionModel(0)->IsPressed());
        Send(QEvent::MouseButtonRelease, {123, 45}, Qt::LeftButton, Qt::NoButton);
    }
}

TEST_F(DewarpWidgetTest, ExpandModesRequestedThroughTheWidget)
{
    Show(320, 180);
    Dewarp();
    // The return value tells the outcome: a refused mode comes back as its own number, while 0
    // means it was taken. Mode 14 is refused here and 7 is accepted.
    EXPECT_EQ(widget->SetExpandModeHY(14), 14);
    EXPECT_EQ(widget->SetExpandModeHY(7), 0);
    EXPECT_EQ(widget->Controller()->ExpandMode(), 7);
    widget->DisablePano();
    Dewarp(GLYuvWidget::PanoModeInstall1);
    // Under PanoModeInstall1 mode 3 is refused and the controller stays in mode 7, which also
    // shows that the mode outlives DisablePano. Mode 13 is accepted under this mount.
    EXPECT_EQ(widget->SetExpandModeHY(3), 3);
    EXPECT_EQ(widget->Controller()->ExpandMode(), 7);
    EXPECT_EQ(widget->SetExpandModeHY(13), 0);
}

// Every region of every layout against the reference of its model, and the frames where
// the slot table puts them.
TEST_F(DewarpWidgetTest, EveryModeDrawsItsRegions)
{
    Show(640, 360);
    Dewarp();
    CExpandController* controller = widget->Controller();
    // Slot numbers, not modes, whose regions have the border. The check below works both ways, so
    // a slot missing from this list fails if it draws one.
    const std::vector<int> bordered = {2, 3, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22, 23, 24, 26, 28, 29, 30};
    for (int mode = 0; mode < CExpandController::kModeCount; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ASSERT_EQ(widget->SetExpandModeHY(mode), 0);
        QImage image = widget->grabFramebuffer();
        // Modes 0 and 1 settle on their own model after the transit.
        CModelBase* settled = mode == 1 ? controller->Slot(1) : mode == 0 ? controller->Slot(0) : nullptr;
        // Each grab is one paint and moves the transit on. The limit of 100 keeps a transit that
        // never ends from hanging the test; other modes have no settled model and skip the loop.
        for (int i = 0; settled && RegionModel(0) != settled && i < 100; ++i)
            image = widget->grabFramebuffer();
        image = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const int w = widget->width(), h = widget->height();
        for (int i = 0; i < controller->RegionCount(); ++i) {
            SCOPED_TRACE("region " + std::to_string(i));
            const ViewRegion& r = controller->Region(i);
            // Both edges are cut to whole pixels before subtracting, so neighbouring regions meet
            // without a gap. In 640 px, thirds fall at 213 and 426, giving widths of 213, 213 and
            // 214.
            const int left = int(w * r.left), bottom = int(h * r.bottom);
            const int width = int(w * r.right) - left, height = int(h * r.top) - bottom;
            // Regions measure y from the bottom and QImage from the top. In a 360 px view, a
            // region with bottom 0 and height 180 starts at image row 180.
            const QRect rect(left, h - bottom - height, width, height);
            const QImage region = image.copy(rect);
            const ReferenceImage want = RenderReference(picture, CameraOf(r.model, float(width) / height), width, height);
            const Comparison result = Compare(region, want, region.rect());
            EXPECT_TRUE(result.Passes()) << result.Describe();
            // A comparison of very few pixels would prove little, so more than a fifth of the
            // region must have been compared.
            EXPECT_GT(result.pixels, width * height / 5);

            int slot = 0;
            // The slot is found by the model's address. The search relies on the region's model
            // being in one of the slots.
            while (controller->Slot(slot) != r.model)
                ++slot;
            const bool border = std::find(bordered.begin(), bordered.end(), slot) != bordered.end();
            const QColor edge = region.pixelColor(0, height / 2);
            EXPECT_EQ(NearColour(edge, kBorder), border) << "slot " << slot;
        }
    }
}

// A mesh table that cannot be loaded leaves the dewarping black.
TEST_F(DewarpWidgetTest, MissingMeshTableDrawsBlack)
{
    // The table is taken away before Show creates the widget and put back straight after, ahead of
    // the checks, so later tests find it again. The controller still reports no mesh once the
    // table is back.
    Q_CLEANUP_RESOURCE(panodata);
    Show(320, 180);
    Q_INIT_RESOURCE(panodata);
    EXPECT_FALSE(widget->Controller()->IsMeshLoaded());
    Dewarp();
    const QImage image = widget->grabFramebuffer();
    EXPECT_EQ(BlackShare(image, image.rect()), 1.0);
    widget->DisablePano();
    // Plain display of the same picture still works, so the black image came from the missing mesh
    // and not from the picture or the context.
    EXPECT_LT(BlackShare(widget->grabFramebuffer(), image.rect()), 0.1);
}

// Without buffer objects the models draw from client arrays, with the same pixels.
TEST_F(DewarpWidgetTest, ClientArraysDrawTheSamePixels)
{
    Show(640, 360);
    Dewarp();
    CExpandController* controller = widget->Controller();
    for (int mode : {4, 6, 13}) {
        ASSERT_EQ(widget->SetExpandModeHY(mode), 0);
        // The previous round ended with client arrays, so each round has to switch the buffers
        // back on before its first image.
        controller->SetBuffersAvailable(true);
        widget->grabFramebuffer();
        const QImage buffers = widget->grabFramebuffer();
        controller->SetBuffersAvailable(false);
        const QImage arrays = widget->grabFramebuffer();
        EXPECT_EQ(buffers, arrays) << mode;
        // Two black images would be equal as well, so the picture must really be visible.
        EXPECT_LT(BlackShare(arrays, arrays.rect()), 0.6) << mode;
    }
    controller->SetBuffersAvailable(true);
}

// A circle within 1e-6 of the stored one changes nothing; another circle reaches the
// models with the next picture and re-fills the buffers.
TEST_F(DewarpWidgetTest, UnchangedCircleKeepsBuffersAndModels)
{
    Show(320, 180);
    Dewarp();
    CExpandController* controller = widget->Controller();
    // A paint fills the buffers; the start-up transit may still change the layout once.
    for (int i = 0; i < 5 && (i == 0 || controller->BuffersDirty()); ++i)
        widget->grabFramebuffer();
    ASSERT_FALSE(controller->BuffersDirty());
    controller->SetPanoCircle(0, 640.0000005f, 359.9999995f, 360.0000005f);
    EXPECT_FALSE(controller->BuffersDirty());
    EXPECT_FALSE(controller->ParamsDirty());
    controller->SetPanoCircle(0, 640, 360, 300);
    EXPECT_TRUE(controller->BuffersDirty());
    // SetDisplay hands the circle to the models and clears ParamsDirty; the paint after it leaves
    // BuffersDirty clear. The test follows that order.
    widget->SetDisplay(picture.bytes, picture.width, picture.height);
    EXPECT_FALSE(controller->ParamsDirty());
    widget->grabFramebuffer();
    EXPECT_FALSE(controller->BuffersDirty());
}

// The rectangle view under the sideways mount shows the picture upright, as under the
// downward one (turned by the mount its quad would be seen edge-on).
TEST_F(DewarpWidgetTest, RectangleUnderTheSidewaysMountIsUpright)
{
    Show(640, 360);
    Dewarp(GLYuvWidget::PanoModeInstall1);
    ASSERT_EQ(widget->SetExpandModeHY(13), 0);
    widget->grabFramebuffer();
    const QImage image = widget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // The reference takes no mount, so the same image is expected here as for the rectangle view
    // in EveryModeDrawsItsRegions.
    const ReferenceImage want = RenderReference(picture, RectCamera(1.0f), 640, 360);
    const Comparison result = Compare(image, want, image.rect());
    EXPECT_TRUE(result.Passes()) << result.Describe();
    // The view has 230400 pixels, so nearly all of it must be covered and compared.
    EXPECT_GT(result.pixels, 200000);
}
