/*
 * Paints the overlay widget into an image without showing it and checks single pixels or pixel
 * counts. Each test sets state on a fresh widget of 200 by 160, calls Render, and reads the
 * returned image. Setters have to run before Render, because the image is a snapshot of the state
 * at that moment.
 */
#include "render/PaintArea.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 160;

QImage Render(PaintArea& area)
{
    QImage image(area.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined memory. Clearing it lets alpha 0 stand for "nothing painted
    // here", which the tests tell apart from painted black.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's own background out of the
    // image; with it, untouched pixels would no longer be transparent.
    area.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool IsRed(QRgb pixel)
{
    // Limits instead of one exact value let blended line edges count, while the yellow of the
    // cross fails on green.
    return qAlpha(pixel) > 0 && qRed(pixel) > 150 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

int CountPixels(const QImage& image, bool (*predicate)(QRgb))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += predicate(image.pixel(x, y)) ? 1 : 0;
    return count;
}

class PaintAreaTest : public ::testing::Test
{
protected:
    void SetUp() override { area.resize(kWidth, kHeight); }

    PaintArea area{nullptr};
    // Both corners are inclusive, so the square is 159 - 40 + 1 = 120 pixels wide and high and its
    // middle is (100, 80), the middle of the widget.
    const QRect circle{QPoint(40, 20), QPoint(159, 139)};
};

TEST_F(PaintAreaTest, FreshOverlayIsFullyTransparent)
{
    const QImage image = Render(area);
    EXPECT_EQ(CountPixels(image, [](QRgb p) { return qAlpha(p) != 0; }), 0);
}

TEST_F(PaintAreaTest, MaskWithEmptyCircleIsAllBlack)
{
    area.SetMask(true);
    const QImage image = Render(area);
    EXPECT_EQ(CountPixels(image, [](QRgb p) { return p != qRgba(0, 0, 0, 255); }), 0);
}

// Both the mask and the circle set: only the mask branch draws, so the red centre lines
// that the circle branch would draw stay away.
TEST_F(PaintAreaTest, MaskWithCircleOpensTheCircleAndDrawsNoRed)
{
    area.SetCircleRect(circle);
    area.SetAssistLine(true);
    area.SetDrawCircle(true);
    const QImage circleOnly = Render(area);
    // Proves that red is there before the mask goes on; otherwise the zero count below would pass
    // for nothing.
    EXPECT_GT(CountPixels(circleOnly, IsRed), kHeight) << "the circle branch draws red lines";

    area.SetMask(true);
    const QImage masked = Render(area);
    EXPECT_EQ(CountPixels(masked, IsRed), 0);
    EXPECT_EQ(masked.pixel(100, 80), 0u) << "inside the circle stays clear";
    EXPECT_EQ(masked.pixel(2, 2), qRgba(0, 0, 0, 255));
    EXPECT_EQ(masked.pixel(kWidth - 3, kHeight - 3), qRgba(0, 0, 0, 255));
    EXPECT_EQ(masked.pixel(30, 80), qRgba(0, 0, 0, 255)) << "left of the circle";
}

TEST_F(PaintAreaTest, CircleWithAssistLinesDrawsCentreLinesAndCross)
{
    area.SetCircleRect(circle);
    area.SetDrawCircle(true);
    area.SetAssistLine(true);
    const QImage image = Render(area);
    // Both points lie outside the circle, above its top at 20 and left of its edge at 40, so the
    // lines must run across the whole widget.
    EXPECT_TRUE(IsRed(image.pixel(kWidth / 2, 5)));
    EXPECT_TRUE(IsRed(image.pixel(5, kHeight / 2)));
    // The cross at the circle's centre (100, 80) is yellow, over the red lines.
    EXPECT_EQ(image.pixel(97, 77), qRgba(255, 255, 0, 255));
    // On row 60 the circle is at about x = 43, so green at x = 40 can only come from the square.
    EXPECT_EQ(image.pixel(40, 60), qRgba(0, 255, 0, 255)) << "bounding square";
}

// The text box is 4 pixels wider and taller than the text; a second line grows it.
TEST_F(PaintAreaTest, TextBoxFitsTheText)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    for (const QString& text : {QStringLiteral("fps 25"), QStringLiteral("fps 25\n1920x1080")}) {
        SCOPED_TRACE(text.toStdString());
        area.SetDebugText(true, text);
        const QImage image = Render(area);
        const QRect bounds = metrics.boundingRect(QRect(0, 0, kWidth, kHeight), Qt::AlignLeft, text);
        const int boxWidth = bounds.width() + 4;
        const int boxHeight = bounds.height() + 4;
        // The last row and column inside the box carry its alpha, and the next ones must be empty,
        // which pins the size to the pixel.
        EXPECT_EQ(qAlpha(image.pixel(0, boxHeight - 1)), 68);
        EXPECT_EQ(qAlpha(image.pixel(boxWidth - 1, 0)), 68);
        EXPECT_EQ(qAlpha(image.pixel(0, boxHeight)), 0);
        EXPECT_EQ(qAlpha(image.pixel(boxWidth, 0)), 0);
    }
    area.SetDebugText(false, QString());
    EXPECT_EQ(CountPixels(Render(area), [](QRgb p) { return qAlpha(p) != 0; }), 0);
}

}  // namespace
