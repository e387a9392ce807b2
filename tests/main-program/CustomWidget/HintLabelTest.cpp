// The bubble hint beside toolbar buttons and the date-time label over video.
#include "WidgetTestSupport.h"

#include "BtnBubHintWidget.h"
#include "DateTimeHint.h"

#include "widgets/Text.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace {

const QColor kBubbleBlue("#0080FF");

bool IsBlue(const QImage& image, int x, int y)
{
    // Colour equality includes alpha, so a half-covered pixel on a smoothed edge does not count as
    // blue.
    return image.pixelColor(x, y) == kBubbleBlue;
}

int AlphaAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).alpha();
}

// The white text's pixels, over blue or translucent black.
QRect TextBounds(const QImage& image)
{
    // The bubble's blue has red 0 and fails the red test; the date label's black has alpha 125 and
    // fails the alpha test. Only mostly white pixels are left.
    return Bounds(image, [](QColor c) { return c.alpha() > 128 && c.red() > 128 && c.green() > 128; });
}

}  // namespace

TEST(BtnBubHintWidget, TailBelowTheBody)
{
    // A first argument of 1 puts the tail below the body and 0 puts it above.
    BtnBubHintWidget bubble(1, QString::fromUtf8("录像"));
    EXPECT_EQ(bubble.size(), QSize(44, 30));
    EXPECT_TRUE(bubble.isHidden());
    EXPECT_TRUE(bubble.testAttribute(Qt::WA_DeleteOnClose));

    const QImage image = Render(bubble);
    // Body 44 x 26: full width in the middle, full height beside the tail.
    EXPECT_TRUE(IsBlue(image, 0, 13));
    EXPECT_TRUE(IsBlue(image, 43, 13));
    EXPECT_TRUE(IsBlue(image, 8, 0));
    // The body fills rows 0 to 25, so at x = 8, away from the tail, row 25 is blue and row 26
    // empty.
    EXPECT_TRUE(IsBlue(image, 8, 25));
    EXPECT_EQ(AlphaAt(image, 8, 26), 0);
    // The tail from (18, 26) over (22, 30) to (26, 26).
    EXPECT_TRUE(IsBlue(image, 22, 28));
    EXPECT_EQ(AlphaAt(image, 17, 29), 0);
    EXPECT_EQ(AlphaAt(image, 27, 27), 0);

    const QRect text = TextBounds(image);
    ASSERT_FALSE(text.isEmpty());
    // Centred on the body alone, 44 / 2 and 26 / 2, not on the full 30 px height that includes the
    // tail.
    EXPECT_NEAR(text.center().x(), 22, 2);
    EXPECT_NEAR(text.center().y(), 13, 3);
}

TEST(BtnBubHintWidget, TailAboveTheBodyMovesTheTextDown)
{
    BtnBubHintWidget below(1, QString::fromUtf8("录像"));
    BtnBubHintWidget above(0, QString::fromUtf8("录像"));
    const QImage image = Render(above);
    // The tail takes rows 0 to 3 here, so the body starts at row 4 and ends at row 29.
    EXPECT_EQ(AlphaAt(image, 8, 3), 0);
    EXPECT_TRUE(IsBlue(image, 8, 4));
    EXPECT_TRUE(IsBlue(image, 8, 29));
    // The tip at (22, 0): half covered, full just below it, nothing beside it.
    EXPECT_NEAR(AlphaAt(image, 22, 0), 128, 40);
    EXPECT_TRUE(IsBlue(image, 22, 1));
    EXPECT_EQ(AlphaAt(image, 17, 1), 0);

    const QRect textBelow = TextBounds(Render(below));
    const QRect textAbove = TextBounds(image);
    ASSERT_FALSE(textAbove.isEmpty());
    // Moving the text up by the 4 px tail height must give exactly the same rectangle, so only its
    // offset may differ between the two forms.
    EXPECT_EQ(textAbove.translated(0, -4), textBelow);
}

TEST(BtnBubHintWidget, SizeFollowsTheText)
{
    BtnBubHintWidget bubble(1, QString());
    // The widths expected here fit 20 px plus 12 per character: 20 for none, 44 for two, 68 for
    // four. Two narrow Latin letters also give 44, so the count matters and not the drawn width.
    EXPECT_EQ(bubble.size(), QSize(20, 30));
    const QImage image = Render(bubble);
    EXPECT_TRUE(TextBounds(image).isEmpty());
    EXPECT_TRUE(IsBlue(image, 10, 13));
    EXPECT_TRUE(IsBlue(image, 10, 28));

    bubble.SetText(QString::fromUtf8("回放录像"));
    EXPECT_EQ(bubble.size(), QSize(68, 30));
    bubble.SetText(QStringLiteral("ab"));
    EXPECT_EQ(bubble.size(), QSize(44, 30));
}

TEST(DateTimeHint, HalfTransparentBlackLabelWithCentredWhiteText)
{
    QWidget holder;
    // Lets the holder be shown and laid out without a window appearing on the screen.
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    auto* hint = new DateTimeHint(&holder);
    holder.show();
    EXPECT_EQ(hint->size(), QSize(138, 28));
    auto* label = hint->findChild<QYkWidget::Text*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), QStringLiteral("2020/07/02 01:01:01"));

    // The label fits itself to its text when painted; the layout then centres it.
    QRect previous;
    // Paints and handles events until the label's geometry stops changing. The limit of ten passes
    // keeps a label that never settles from hanging the test.
    for (int i = 0; i < 10 && label->geometry() != previous; ++i) {
        previous = label->geometry();
        Render(*hint);
        QApplication::processEvents();
    }
    const QImage image = Render(*hint);
    // Taken near the left edge at half height, clear of the text.
    const QColor fill = image.pixelColor(3, 14);
    EXPECT_EQ(fill.alpha(), 125);
    EXPECT_EQ(fill.red() + fill.green() + fill.blue(), 0);
    EXPECT_EQ(AlphaAt(image, 0, 0), AlphaAt(image, 137, 27)) << "four equal corners";
    // Less opaque than the fill, as a rounded corner leaves that pixel partly or wholly uncovered.
    EXPECT_LT(AlphaAt(image, 0, 0), 125);

    const QRect text = TextBounds(image);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.center().x(), 69, 2);

    // The text is shown as given; dashes instead of slashes are not converted.
    hint->SetText(QStringLiteral("2024-03-15 08:30:05"));
    EXPECT_EQ(label->GetText(), QStringLiteral("2024-03-15 08:30:05"));
}
