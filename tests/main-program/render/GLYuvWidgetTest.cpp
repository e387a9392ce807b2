#include "render/GLYuvWidget.h"
#include "render/PaintArea.h"

#include "GuardedBuffer.h"
#include "StudioColour.h"
#include "ShownWidget.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The colour the widget should draw for one Y, U, V sample, in 0..255.
QColor ShaderColour(int y, int u, int v)
{
    return StudioColour(y, u, v);
}

bool Near(const QColor& got, const QColor& want, int tolerance = 2)
{
    return std::abs(got.red() - want.red()) <= tolerance &&
           std::abs(got.green() - want.green()) <= tolerance &&
           std::abs(got.blue() - want.blue()) <= tolerance;
}

std::string Describe(const QColor& c)
{
    return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " +
           std::to_string(c.blue()) + ")";
}

const QColor kBlack(0, 0, 0);

// An I420 picture of one colour, size bytes long (the planes cut short when size is
// below the picture), in memory that ends at an inaccessible page.
std::unique_ptr<GuardedBuffer> UniformFrame(int width, int height, size_t size, int y, int u,
                                            int v)
{
    auto frame = std::make_unique<GuardedBuffer>(size);
    const size_t luma = size_t(width) * height;
    const size_t chroma = size_t(width / 2) * (height / 2);
    for (size_t i = 0; i < size; ++i)
        frame->data()[i] = uchar(i < luma ? y : i < luma + chroma ? u : v);
    return frame;
}

QByteArray Wrap(const GuardedBuffer& buffer)
{
    return QByteArray::fromRawData(buffer.chars(), int(buffer.size()));
}

class GLYuvWidgetTest : public ::testing::Test
{
protected:
    void Show(int width, int height)
    {
        widget = ShowGLYuvWidget(width, height);
        ASSERT_NE(widget, nullptr);
    }
    QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    // Frames outlive the widget, which keeps them by reference.
    std::vector<std::unique_ptr<GuardedBuffer>> frames;
    std::unique_ptr<GLYuvWidget> widget;
};

// One byte short of width * height * 3 / 2 paints black; the full picture paints the
// shader's colour; a short frame after a good one paints black again.
TEST_F(GLYuvWidgetTest, FullHdFrameDrawsOnlyWhenComplete)
{
    Show(320, 180);
    frames.push_back(UniformFrame(1920, 1080, 3110399, 150, 90, 200));
    frames.push_back(UniformFrame(1920, 1080, 3110400, 150, 90, 200));
    const QByteArray shortFrame = Wrap(*frames[0]);
    const QByteArray fullFrame = Wrap(*frames[1]);
    const QColor expected = ShaderColour(150, 90, 200);

    const struct {
        const QByteArray* frame;
        QColor colour;
    } steps[] = {{&shortFrame, kBlack}, {&fullFrame, expected}, {&shortFrame, kBlack}};
    for (const auto& step : steps) {
        widget->SetDisplay(*step.frame, 1920, 1080);
        const QImage image = widget->grabFramebuffer();
        ASSERT_EQ(image.size(), QSize(320, 180));
        for (const QPoint p : {QPoint(0, 0), QPoint(160, 90), QPoint(319, 179)}) {
            EXPECT_TRUE(Near(Pixel(image, p.x(), p.y()), step.colour))
                << step.frame->size() << " bytes at (" << p.x() << ", " << p.y() << "): "
                << Describe(Pixel(image, p.x(), p.y())) << " want " << Describe(step.colour);
        }
    }
    widget->ClearDisplay();
    EXPECT_TRUE(Near(Pixel(widget->grabFramebuffer(), 160, 90), kBlack));
}

// Cameras send BT.601 studio range: the standard's samples of pure colours come out pure,
// not dulled (red once came out as 209, 30, 5).
TEST_F(GLYuvWidgetTest, StudioRangeSamplesOfPureColoursDrawPure)
{
    const struct {
        int y, u, v;
        QColor colour;
    } cases[] = {{81, 90, 240, QColor(255, 0, 0)},   {145, 54, 34, QColor(0, 255, 0)},
                 {41, 240, 110, QColor(0, 0, 255)},  {210, 16, 146, QColor(255, 255, 0)},
                 {235, 128, 128, QColor(255, 255, 255)}, {16, 128, 128, kBlack}};
    Show(64, 36);
    for (const auto& c : cases) {
        frames.push_back(UniformFrame(64, 36, 64 * 36 * 3 / 2, c.y, c.u, c.v));
        widget->SetDisplay(Wrap(*frames.back()), 64, 36);
        const QColor shown = Pixel(widget->grabFramebuffer(), 32, 18);
        EXPECT_TRUE(Near(shown, c.colour, 3))
            << "(" << c.y << ", " << c.u << ", " << c.v << ") shows " << Describe(shown) << " want "
            << Describe(c.colour);
    }
}

// With scaling the picture keeps its aspect ratio and is centred between black bars; the
// viewport is truncated to whole pixels, with GL rows counted from the bottom.
TEST_F(GLYuvWidgetTest, LetterboxBarsAtTheComputedEdges)
{
    struct Case {
        int widgetWidth, widgetHeight, frameWidth, frameHeight;
        QRect picture;  // in image coordinates, top row first
    };
    const Case cases[] = {
        // 300 x 200 with a 4:1 picture: 300 x 75 at GL y 62, that is image rows 63..137.
        {300, 200, 64, 16, QRect(0, 63, 300, 75)},
        // 200 x 200 with a 1:4 picture: 50 x 200 at x 75.
        {200, 200, 16, 64, QRect(75, 0, 50, 200)},
        // 320 x 180 with 4:3: 240 x 180 at x 40.
        {320, 180, 640, 480, QRect(40, 0, 240, 180)},
    };
    const QColor expected = ShaderColour(180, 60, 160);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widgetWidth << "x" << c.widgetHeight << " showing "
                                        << c.frameWidth << "x" << c.frameHeight);
        Show(c.widgetWidth, c.widgetHeight);
        widget->SetScale(true);
        frames.push_back(UniformFrame(c.frameWidth, c.frameHeight,
                                      size_t(c.frameWidth) * c.frameHeight * 3 / 2, 180, 60, 160));
        widget->SetDisplay(Wrap(*frames.back()), c.frameWidth, c.frameHeight);
        const QImage image = widget->grabFramebuffer();
        const QRect& r = c.picture;
        const int midX = r.center().x();
        const int midY = r.center().y();
        const struct {
            QPoint inside, outside;
        } edges[] = {
            {QPoint(midX, r.top()), QPoint(midX, r.top() - 1)},
            {QPoint(midX, r.bottom()), QPoint(midX, r.bottom() + 1)},
            {QPoint(r.left(), midY), QPoint(r.left() - 1, midY)},
            {QPoint(r.right(), midY), QPoint(r.right() + 1, midY)},
        };
        for (const auto& edge : edges) {
            const QColor in = Pixel(image, edge.inside.x(), edge.inside.y());
            EXPECT_TRUE(Near(in, expected))
                << "inside (" << edge.inside.x() << ", " << edge.inside.y() << ") " << Describe(in);
            if (image.rect().contains(edge.outside)) {
                const QColor out = Pixel(image, edge.outside.x(), edge.outside.y());
                EXPECT_TRUE(Near(out, kBlack)) << "outside (" << edge.outside.x() << ", "
                                               << edge.outside.y() << ") " << Describe(out);
            }
        }
    }
}

// 6 x 4: chroma rows of 3 bytes, the last byte of V right before an inaccessible page.
// Each 2 x 2 block has its own Y, U and V, so every plane's row layout shows in the
// block centres.
TEST_F(GLYuvWidgetTest, SixByFourPictureReadsExactlyItsPlanes)
{
    Show(240, 160);
    const int blockY[2][3] = {{60, 110, 160}, {200, 90, 140}};
    const int blockU[2][3] = {{70, 128, 190}, {100, 160, 40}};
    const int blockV[2][3] = {{180, 128, 60}, {90, 210, 120}};
    frames.push_back(std::make_unique<GuardedBuffer>(36));
    uchar* data = frames.back()->data();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            data[row * 6 + col] = uchar(blockY[row / 2][col / 2]);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            data[24 + row * 3 + col] = uchar(blockU[row][col]);
            data[30 + row * 3 + col] = uchar(blockV[row][col]);
        }
    }
    widget->SetDisplay(Wrap(*frames.back()), 6, 4);
    const QImage image = widget->grabFramebuffer();
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QColor want = ShaderColour(blockY[row][col], blockU[row][col], blockV[row][col]);
            const QColor got = Pixel(image, 40 + 80 * col, 40 + 80 * row);
            EXPECT_TRUE(Near(got, want, 3))
                << "block (" << col << ", " << row << "): " << Describe(got) << " want "
                << Describe(want);
        }
    }
}

// Circle crop, mode 0: the square around the circle fills the widget. A picture that is
// blue on its left half and red on its right, with the circle in the right half (or,
// mirrored, in the left), shows one colour only.
TEST_F(GLYuvWidgetTest, CircleCropFillsTheWidgetWithTheCircle)
{
    Show(200, 200);
    frames.push_back(std::make_unique<GuardedBuffer>(64 * 32 * 3 / 2));
    uchar* data = frames.back()->data();
    const int blue[3] = {41, 240, 110};
    const int red[3] = {81, 90, 240};
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col)
            data[row * 64 + col] = uchar(col < 32 ? blue[0] : red[0]);
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 32; ++col) {
            const int* colour = col < 16 ? blue : red;
            data[2048 + row * 32 + col] = uchar(colour[1]);
            data[2560 + row * 32 + col] = uchar(colour[2]);
        }
    }
    widget->SetDisplay(Wrap(*frames.back()), 64, 32);
    for (const bool reverse : {false, true}) {
        widget->EnablePano(GLYuvWidget::PanoModeInstall2, 48, 16, 16, reverse);
        const int* colour = reverse ? blue : red;
        const QColor want = ShaderColour(colour[0], colour[1], colour[2]);
        const QImage image = widget->grabFramebuffer();
        // Away from the middle of the picture, where the halves blend.
        for (const QPoint p : {QPoint(12, 100), QPoint(100, 100), QPoint(187, 100),
                               QPoint(100, 3), QPoint(100, 196)}) {
            EXPECT_TRUE(Near(Pixel(image, p.x(), p.y()), want, 3))
                << (reverse ? "mirrored " : "") << "at (" << p.x() << ", " << p.y()
                << "): " << Describe(Pixel(image, p.x(), p.y())) << " want " << Describe(want);
        }
    }
    EXPECT_FALSE(widget->ClearDraw()) << "circle crop on";
    widget->DisablePano();
    EXPECT_TRUE(widget->ClearDraw());
}

// DrawCircle fits the picture into the widget: a 200 x 100 picture in 400 x 400 scales by
// 2 with a 100 px top offset, so the circle (100, 50) of radius 40 has the square
// (120, 120)-(279, 279), which the overlay outlines.
TEST_F(GLYuvWidgetTest, DrawCircleOutlinesTheFittedCircle)
{
    Show(400, 400);
    EXPECT_FALSE(widget->DrawCircle(100, 50, 40)) << "no picture yet";
    frames.push_back(UniformFrame(200, 100, 200 * 100 * 3 / 2, 128, 128, 128));
    widget->SetDisplay(Wrap(*frames.back()), 200, 100);
    ASSERT_TRUE(widget->DrawCircle(100, 50, 40));

    auto* overlay = widget->findChild<PaintArea*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 400, 400));
    QImage image(overlay->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    overlay->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                drawn |= QRect(x, y, 1, 1);
    const QRect square(QPoint(120, 120), QPoint(279, 279));
    EXPECT_LE(std::abs(drawn.left() - square.left()), 2) << drawn.left();
    EXPECT_LE(std::abs(drawn.right() - square.right()), 2) << drawn.right();
    EXPECT_LE(std::abs(drawn.top() - square.top()), 2) << drawn.top();
    EXPECT_LE(std::abs(drawn.bottom() - square.bottom()), 2) << drawn.bottom();

    widget->EnablePano(GLYuvWidget::PanoModeInstall2, 100, 50, 40);
    EXPECT_FALSE(widget->DrawCircle(100, 50, 40)) << "circle crop on";
}

TEST_F(GLYuvWidgetTest, DebugTextNeedsAnOverlayToClear)
{
    Show(100, 100);
    EXPECT_FALSE(widget->SetDebugText(false));
    EXPECT_EQ(widget->findChild<PaintArea*>(), nullptr);
    EXPECT_TRUE(widget->SetDebugText(true, QStringLiteral("fps 25")));
    EXPECT_NE(widget->findChild<PaintArea*>(), nullptr);
    EXPECT_TRUE(widget->SetDebugText(false));
}

}  // namespace
