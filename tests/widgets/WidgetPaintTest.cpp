// Painting of the toolkit's panels: rounded boxes, outlines, the window shadow, lines and images.
#include "WidgetTestSupport.h"

#include "widgets/CenterWidget.h"
#include "widgets/Image.h"
#include "widgets/Line.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/VBLayout.h"
#include "widgets/Widget.h"
#include "widgets/Window.h"

#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

using namespace QYkWidget;
using WidgetTest::Render;

namespace {

int AlphaAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).alpha();
}

}  // namespace

// Readable parameter values in the test names.
void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << "x" << size.height();
}

// Run with an even and an odd size, since an odd width or height has no pixel border at its middle
// and mirrored corners could end up a pixel off there.
class BoxSizes : public ::testing::TestWithParam<QSize>
{
};

TEST_P(BoxSizes, RoundedBoxHasFourEqualCornersAndNoSeam)
{
    const QSize size = GetParam();
    const int w = size.width();
    const int h = size.height();
    const int r = 8;
    Widget widget;
    widget.resize(size);
    widget.SetBoxColor("#ffffff");
    widget.SetRadius(r);
    const QImage image = Render(widget);

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inCorner = (x < r || x >= w - r) && (y < r || y >= h - r);
            if (!inCorner) {
                // ASSERT stops at the first wrong pixel; with EXPECT a box of the wrong colour
                // would print thousands of failures.
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << "at " << x << "," << y;
            }
        }
    }
    // Each pixel of the top-left corner is compared with its mirror images in the other three.
    // With w = 100, column 0 pairs with 99 and column 7 with 92. The tolerance of 2 allows for
    // rounding in the antialiasing.
    for (int dy = 0; dy < r; ++dy) {
        for (int dx = 0; dx < r; ++dx) {
            const int topLeft = AlphaAt(image, dx, dy);
            EXPECT_LE(std::abs(topLeft - AlphaAt(image, w - 1 - dx, dy)), 2) << dx << "," << dy;
            EXPECT_LE(std::abs(topLeft - AlphaAt(image, dx, h - 1 - dy)), 2) << dx << "," << dy;
            EXPECT_LE(std::abs(topLeft - AlphaAt(image, w - 1 - dx, h - 1 - dy)), 2) << dx << "," << dy;
        }
    }
    // The arc's centre is at (8, 8). The middle of pixel (0, 0) is about 10.6 away, beyond the
    // radius of 8, so it is nearly clear; that of (4, 4) is about 4.9 away, well inside.
    EXPECT_LT(AlphaAt(image, 0, 0), 40);
    EXPECT_EQ(AlphaAt(image, 4, 4), 255);
}

INSTANTIATE_TEST_SUITE_P(EvenAndOdd, BoxSizes, ::testing::Values(QSize(100, 50), QSize(101, 51)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             // gtest takes only letters, digits and underscores in this suffix,
                             // hence 101x51 with no comma or space.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST(WidgetPaint, EachCornerKeepsItsOwnRadius)
{
    Widget widget;
    widget.resize(80, 40);
    widget.SetBoxColor("#336699");
    // The radii are not given clockwise. In that order the third would be the bottom-right corner,
    // which has to stay square below, while the bottom-left is round.
    widget.SetRadii(0, 12, 12, 0);
    const QImage image = Render(widget);
    EXPECT_EQ(AlphaAt(image, 0, 0), 255);
    EXPECT_LT(AlphaAt(image, 79, 0), 40);
    EXPECT_LT(AlphaAt(image, 0, 39), 40);
    EXPECT_EQ(AlphaAt(image, 79, 39), 255);
}

TEST(WidgetPaint, BorderRadiusOneIsSquareAndLargerRadiiShrinkByOne)
{
    struct Case
    {
        int radius;
        bool squareCorner;
    };
    // Less one, the radii become 0, a square corner, and 3, a round one.
    for (const Case& c : {Case{1, true}, Case{4, false}}) {
        Widget widget;
        widget.resize(40, 30);
        widget.SetBorder("#ff0000", 1);
        widget.SetRadius(c.radius);
        const QImage image = Render(widget);
        SCOPED_TRACE(c.radius);
        // The straight edges lie on the outermost pixels.
        EXPECT_EQ(image.pixelColor(0, 15), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(20, 29), QColor(Qt::red));
        // Only a border was set and no box colour, so the middle stays fully transparent.
        EXPECT_EQ(AlphaAt(image, 20, 15), 0);
        if (c.squareCorner) {
            // Square, only the bevel join trims the outer tip of the corner pixel.
            EXPECT_GT(AlphaAt(image, 0, 0), 150);
        } else {
            EXPECT_LT(AlphaAt(image, 0, 0), 60);
            // A radius of 3 on the half-pixel rectangle passes through the second pixel.
            EXPECT_GT(AlphaAt(image, 1, 1), 60);
        }
    }
}

TEST(WindowPaint, ShadowRingsFadeOutwardsAndOuterBandStaysClear)
{
    Window window(QSize(100, 60));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.SetBackgroundColor("#ffffff");
    window.show();
    // The shadow adds 10 pixels on each side: 100 + 20 by 60 + 20. The content then covers columns
    // 10 to 109, and the shadow has to fit into 0 to 9 and 110 to 119.
    ASSERT_EQ(window.size(), QSize(120, 80));
    const QImage image = Render(window);
    // The samples run through the middle of each side, away from the corners, where the rings bend
    // and their alphas differ.
    const int midY = 40;
    const int midX = 60;
    for (int d = 0; d <= 5; ++d) {
        EXPECT_EQ(AlphaAt(image, d, midY), 0) << d;
        EXPECT_EQ(AlphaAt(image, 119 - d, midY), 0) << d;
        EXPECT_EQ(AlphaAt(image, midX, d), 0) << d;
        EXPECT_EQ(AlphaAt(image, midX, 79 - d), 0) << d;
    }
    // Rings at distance 1..4 from the content: darker towards the content, the same on all sides.
    for (int d = 6; d < 9; ++d) {
        EXPECT_GT(AlphaAt(image, d, midY), 0) << d;
        EXPECT_LT(AlphaAt(image, d, midY), AlphaAt(image, d + 1, midY)) << d;
        EXPECT_NEAR(AlphaAt(image, d, midY), AlphaAt(image, 119 - d, midY), 1) << d;
        EXPECT_NEAR(AlphaAt(image, d, midY), AlphaAt(image, midX, d), 1) << d;
        EXPECT_NEAR(AlphaAt(image, d, midY), AlphaAt(image, midX, 79 - d), 1) << d;
        EXPECT_LT(image.pixelColor(d, midY).value(), 10) << "the shadow is black at " << d;
    }
    // The two inner rings (alphas 100 and 50) are much stronger than the two outer ones (29, 13).
    EXPECT_GT(AlphaAt(image, 8, midY), AlphaAt(image, 6, midY) * 3);
    EXPECT_EQ(image.pixelColor(10, midY), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(109, midY), QColor(Qt::white));
    EXPECT_EQ(AlphaAt(image, 0, 0), 0);
}

TEST(WindowPaint, ZeroShadowWidthFillsTheWholeWindow)
{
    Window window(QSize(136, 66));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.SetBackgroundColor("#336699");
    window.SetShadowWidth(0);
    window.show();
    EXPECT_EQ(window.size(), QSize(136, 66));
    const QImage image = Render(window);
    EXPECT_EQ(WidgetTest::ColorBounds(image, QColor("#336699"), 0), QRect(0, 0, 136, 66));
    // The bounds above would span the whole window even with holes inside it. This second search
    // looks for any pixel of another colour, and a null rectangle means there is none.
    EXPECT_EQ(WidgetTest::Bounds(image, [](QColor c) { return c != QColor("#336699"); }), QRect());
}

TEST(LinePaint, HorizontalLineStretchesAcrossItsColumnOnePixelHigh)
{
    QWidget column;
    column.setAttribute(Qt::WA_DontShowOnScreen);
    column.setFixedSize(200, 50);
    auto* layout = new VBLayout();
    auto* line = new Line();
    line->SetColor(QColor("#e6e6e6"));
    line->SetHorizontal();
    layout->addWidget(line);
    column.setLayout(layout);
    column.show();
    // The test gives the line no width; the 200 comes from the column through the layout, and the
    // height stays at 1 although the column is 50 high.
    EXPECT_EQ(line->size(), QSize(200, 1));
    EXPECT_EQ(WidgetTest::ColorBounds(Render(*line), QColor("#e6e6e6"), 0), QRect(0, 0, 200, 1));
}

TEST(ImagePaint, PictureIsSqueezedToTheWidgetAndRotationsAddUp)
{
    const QColor quarter[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};  // top-left, top-right, bottom-left, bottom-right
    QPixmap picture(200, 200);
    {
        // The inner block ends the painter before the picture is used, as a pixmap must not be
        // handed on while it is still being painted.
        QPainter painter(&picture);
        painter.fillRect(0, 0, 100, 100, quarter[0]);
        painter.fillRect(100, 0, 100, 100, quarter[1]);
        painter.fillRect(0, 100, 100, 100, quarter[2]);
        painter.fillRect(100, 100, 100, 100, quarter[3]);
    }
    Image image;
    image.resize(100, 50);
    image.SetPixmap(picture);
    // The square picture is squeezed to 100 x 50 without keeping its proportions, so each quarter
    // covers 50 x 25 and these points lie near the middle of each.
    const QPoint samples[4] = {{25, 12}, {75, 12}, {25, 37}, {75, 37}};
    QImage shown = Render(image);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown.pixelColor(samples[i]), quarter[i]) << i;

    // Two quarter turns make a half turn, which brings the bottom-right colour to the top left,
    // hence quarter[3 - i]. If the second call replaced the first, the picture would be turned by
    // 90 degrees only and the samples would not match.
    image.Rotate(90);
    image.Rotate(90);
    shown = Render(image);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown.pixelColor(samples[i]), quarter[3 - i]) << i;
}

TEST(ImagePaint, UnreadableFileLeavesOnlyTheBackground)
{
    Image image;
    image.resize(30, 20);
    image.SetBackgroundColor("#123456");
    image.SetImage("/nonexistent/picture.png");
    EXPECT_EQ(WidgetTest::ColorBounds(Render(image), QColor("#123456"), 0), QRect(0, 0, 30, 20));
}

namespace {

// Fills itself with its colour; a new colour shows only where it is next repainted.
class Swatch : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override
    {
        OffscreenPainter offscreen(this);
        // Fills the whole widget no matter which part was asked for, so keeping to the repainted
        // part is left to the painter and Qt's clipping, which is what the test below looks at.
        offscreen->fillRect(rect(), colour);
    }
};

}  // namespace

// A partial repaint paints its own part of a widget that sits inside another, in place: on the
// X server's screen and through render() with a source region.
TEST(WidgetPaint, APartialRepaintLandsInPlace)
{
    QWidget top;
    top.setAttribute(Qt::WA_NoSystemBackground);
    top.resize(200, 150);
    Swatch swatch(&top);
    swatch.setGeometry(30, 20, 120, 90);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    // An exposed window need not show its content yet. The red must be on the screen first, or the
    // points checked outside the repainted part could fail for lack of a first paint.
    ASSERT_TRUE(WidgetTest::WaitFor([&] {
        return WidgetTest::Near(top.screen()->grabWindow(top.winId()).toImage().pixelColor(35, 25), Qt::red);
    }));

    swatch.colour = Qt::blue;
    // The part is given in the swatch's own coordinates. With the swatch at (30, 20) it covers 40
    // to 59 across and 30 to 49 down in the window. repaint also paints at once, where update
    // would only queue it.
    swatch.repaint(QRect(10, 10, 20, 20));
    const QImage shown = top.screen()->grabWindow(top.winId()).toImage();
    EXPECT_TRUE(WidgetTest::Near(shown.pixelColor(30 + 15, 20 + 15), Qt::blue)) << "inside the repainted part";
    // One point before the part, one to its right and one below, all within the swatch, so paint
    // that spills over or lands at the wrong offset shows up.
    for (const QPoint outside : {QPoint(30 + 5, 20 + 5), QPoint(30 + 35, 20 + 15), QPoint(30 + 15, 20 + 35)})
        EXPECT_TRUE(WidgetTest::Near(shown.pixelColor(outside), Qt::red)) << outside.x() << "," << outside.y();

    // render() puts the source region's corner at the target offset.
    QImage rendered(top.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill the check outside the source region
    // would read whatever was in memory.
    rendered.fill(Qt::transparent);
    // The region starts at (80, 60), in the swatch but outside the part repainted above. It still
    // comes out blue, because render paints the widget anew with its present colour.
    top.render(&rendered, QPoint(), QRegion(30 + 50, 20 + 40, 10, 10));
    EXPECT_EQ(WidgetTest::ColorBounds(rendered, Qt::blue), QRect(0, 0, 10, 10));
    EXPECT_EQ(rendered.pixelColor(15, 5).alpha(), 0) << "outside the source region";
}
