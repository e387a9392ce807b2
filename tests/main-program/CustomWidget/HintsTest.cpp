// The toast, the button hint bubble, the count badge and the device counter.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "LeftBtnHintWidget.h"
#include "NumHintWidget.h"
#include "TextHintWidget.h"
#include "deviceNumHint.h"
#include "widgets/Text.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace CustomWidgetTest;

namespace {

using TextHintWidgetTest = ShownParentFixture;

// The bounding box of the text as Qt lays it out in the toast's font.
QSize TextSize(const QString& text, int px)
{
    QFont font("Microsoft YaHei UI");
    font.setPixelSize(px);
    return TextBounds(font, text, Qt::AlignHCenter | Qt::AlignVCenter);
}

}  // namespace

// The expected size is the measured text plus 20 px in width and 10 px in height, so 100 x 20
// gives 120 x 30. That rectangle is then centred in the 400 x 300 parent.
TEST_F(TextHintWidgetTest, SizesItselfToTheTextAndSitsCentredInItsParent)
{
    // With the project's fonts this text is 100 x 20 at 16 px, as wide as a new child widget.
    const QString text = "已保存截图!!!";
    const QSize textSize = TextSize(text, 16);
    EXPECT_EQ(textSize, QSize(100, 20)) << "other fonts; the checks below still hold";
    TextHintWidget hint(text, 16, &parent);
    EXPECT_TRUE(hint.isHidden());
    hint.ShowHint();
    const QSize expected = textSize + QSize(20, 10);
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return hint.size() == expected; })) << hint.width() << "x" << hint.height();
    // A 120 x 30 toast lands at (140, 135).
    EXPECT_EQ(hint.pos(), QPoint((400 - expected.width()) / 2, (300 - expected.height()) / 2));
    // The opacity (1.0 until set) replaces the alpha of "#af000000": a black box, white text.
    const QImage image = WidgetTest::Render(hint);
    // Row 2 lies in the padding above the text, so this reads the bare box.
    EXPECT_EQ(image.pixelColor(expected.width() / 2, 2), QColor(Qt::black));
    EXPECT_TRUE(WidgetTest::Bounds(image, [](QColor c) { return c.lightness() > 230; }).isValid());
    hint.HideHint();
}

// Setting a size that a widget already has brings no resize event. A toast that waited for such an
// event before padding itself would stay at the bare text size, which starting at exactly that
// size would reveal.
TEST_F(TextHintWidgetTest, PadsTheTextAlsoWhenTheWidgetIsAsWideAsTheTextAlready)
{
    const QString text = "录像已保存";
    const QSize textSize = TextSize(text, 14);
    TextHintWidget hint(text, 14, &parent);
    hint.resize(textSize);
    hint.ShowHint();
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return hint.size() == textSize + QSize(20, 10); }))
        << hint.width() << "x" << hint.height();
    hint.HideHint();
}

// The second ShowHint comes about 600 ms after the first. With a duration of 1000 ms a restarted
// timer ends near 1600 ms, while one kept from the first call would end near 1000 ms, just 400 ms
// after the second.
TEST_F(TextHintWidgetTest, SecondShowRestartsTheFullDuration)
{
    TextHintWidget hint("已复制", 14, &parent);
    QSignalSpy hidden(&hint, &TextHintWidget::sigHide);
    QElapsedTimer clock;
    qint64 secondShow = -1;
    hint.ShowHint();
    clock.start();
    QTimer::singleShot(600, &hint, [&] {
        secondShow = clock.elapsed();
        hint.ShowHint();
    });
    ASSERT_TRUE(hidden.wait(5000));
    const qint64 hiddenAt = clock.elapsed();
    ASSERT_GE(secondShow, 550);
    // Coarse timers may fire up to 5 % early.
    EXPECT_GE(hiddenAt - secondShow, 950);
    EXPECT_TRUE(hint.isHidden());
    // The first timer would have fired 400 ms before this one; it was replaced, so only one came.
    EXPECT_EQ(hidden.count(), 1);
}

TEST_F(TextHintWidgetTest, HideHintStopsTheTimerWithoutSignal)
{
    TextHintWidget hint("已复制", 14, &parent);
    QSignalSpy hidden(&hint, &TextHintWidget::sigHide);
    hint.ShowHint();
    hint.HideHint();
    EXPECT_TRUE(hint.isHidden());
    // Shown by other means, it stays: no timer of its own is left to hide it.
    hint.show();
    // The second toast serves as the clock. Once it has hidden itself, a timer left running in the
    // first one would have been due as well, so no fixed waiting time has to be guessed.
    TextHintWidget witness("witness", 14, &parent);
    QSignalSpy witnessHidden(&witness, &TextHintWidget::sigHide);
    witness.ShowHint();
    ASSERT_TRUE(witnessHidden.wait(5000)) << "started later with the same duration";
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hidden.count(), 0);
}

TEST_F(TextHintWidgetTest, OpacityReplacesTheColoursAlpha)
{
    TextHintWidget hint("提示", 14, &parent);
    hint.SetOpacity(0.5);
    hint.ShowHint();
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return hint.width() > 20; }));
    const QImage image = WidgetTest::Render(hint);
    // Half of 255 is 127.5, so a tolerance of 1 admits rounding either way. The sample lies above
    // the text, where just the box is drawn.
    EXPECT_NEAR(image.pixelColor(hint.width() / 2, 2).alpha(), 127, 1);
    hint.HideHint();
}

TEST(LeftBtnHintWidget, WidthFollowsTheCharacterCount)
{
    // The sizes fit 32 px plus 12 px per character at a fixed height of 38: two characters give
    // 56, four give 80, five give 92. Latin letters count as much as Chinese ones.
    struct Case
    {
        QString text;
        QSize size;
    };
    for (const Case& c : {Case{"设备列表", {80, 38}}, Case{"设置", {56, 38}}, Case{"Cloud", {92, 38}}}) {
        // WA_DeleteOnClose calls for a heap object. It is never closed here, so the test deletes
        // it itself.
        auto* hint = new LeftBtnHintWidget(c.text, nullptr);
        EXPECT_EQ(hint->size(), c.size) << c.text.toStdString();
        EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(hint->testAttribute(Qt::WA_DeleteOnClose));
        delete hint;
    }
}

TEST(LeftBtnHintWidget, PaintsAWhitePanelWithDarkTextInsideTheShadow)
{
    LeftBtnHintWidget hint("设备列表", nullptr);
    const QImage image = WidgetTest::Render(hint);
    // Row 19 is half of the 38 px height. Column 8 is already panel, while column 0 is the outer
    // edge, still fully transparent.
    EXPECT_EQ(image.pixelColor(8, 19), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 19).alpha(), 0);
    const QRect text = WidgetTest::Bounds(image, [](QColor c) { return c.alpha() == 255 && c.value() < 0x60; });
    ASSERT_TRUE(text.isValid());
    // Centred within a pixel or two.
    EXPECT_NEAR(text.center().x(), 40, 2);
    EXPECT_NEAR(text.center().y(), 19, 3);
}

TEST(NumHintWidget, CountsCapsAndHides)
{
    QWidget parent;
    // Created before the parent is shown, so that it appears with it; a child added to a visible
    // parent would stay hidden until shown itself.
    auto* badge = new NumHintWidget(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(badge->size(), QSize(24, 14));
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(badge->GetText(), "0");

    for (int i = 0; i < 99; ++i)
        badge->AddNum();
    EXPECT_EQ(badge->GetText(), "99");
    badge->AddNum();
    EXPECT_EQ(badge->GetText(), "99+");
    badge->Clear();
    EXPECT_EQ(badge->GetText(), "0");
    EXPECT_TRUE(badge->isVisible());

    // Zero and negative numbers hide the badge. Clear brings it back, which is why it precedes the
    // second SetNum(150): the text is the same "99+" as before, but the badge is now visible.
    badge->SetNum(0);
    EXPECT_TRUE(badge->isHidden());
    badge->SetNum(150);
    EXPECT_EQ(badge->GetText(), "99+");
    EXPECT_TRUE(badge->isHidden()) << "SetNum never shows the badge";
    badge->SetNum(-3);
    EXPECT_TRUE(badge->isHidden());
    badge->Clear();
    badge->SetNum(150);
    EXPECT_TRUE(badge->isVisible()) << "nor hides it above 0";
    badge->SetNum(42);
    EXPECT_EQ(badge->GetText(), "42");
    // SetNum leaves the count alone: the next AddNum goes on from 0.
    badge->AddNum();
    EXPECT_EQ(badge->GetText(), "1");

    const QImage image = WidgetTest::Render(*badge);
    EXPECT_EQ(image.pixelColor(12, 1), QColor("#F34E4E"));
    // White glyph cores over the red.
    EXPECT_TRUE(WidgetTest::Bounds(image, [](QColor c) { return c.green() > 200 && c.blue() > 200; }).isValid());
}

TEST(deviceNumHint, ReadsManagedDevicesWithTheSelectedCountInOrange)
{
    deviceNumHint hint(nullptr);
    hint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
    hint.SetNum(3, 10);
    // The joined line depends on the order of the children, so the parts must be created in
    // reading order, with the selected count in the middle.
    const QList<QYkWidget::Text*> parts = hint.findChildren<QYkWidget::Text*>();
    ASSERT_EQ(parts.size(), 3);
    QString line;
    for (QYkWidget::Text* part : parts)
        line += part->GetText();
    EXPECT_EQ(line, "管理设备（3/10)");

    WidgetTest::Render(hint);
    // Until the layout has run, the parts may still overlap, and the geometry check below would
    // use the wrong rectangle.
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return parts.at(1)->x() > parts.at(0)->x(); }));
    hint.adjustSize();
    const QImage image = WidgetTest::Render(hint);
    const QRect orange = WidgetTest::Bounds(image, [](QColor c) {
        return c.alpha() > 128 && c.red() > 200 && c.red() - c.blue() > 100 && c.green() > c.blue();
    });
    ASSERT_TRUE(orange.isValid());
    EXPECT_TRUE(parts.at(1)->geometry().contains(orange)) << "only the count is orange";
}
