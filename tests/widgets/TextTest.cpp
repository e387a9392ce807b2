// Self-sizing labels and the text input.
#include "WidgetTestSupport.h"

#include "widgets/FSItem.h"
#include "widgets/FontFamilies.h"
#include "widgets/HBLayout.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace QYkWidget;
using namespace WidgetTest;

namespace {

// A label in a row of a shown (off-screen) container, settled on its text.
struct LabelInRow
{
    explicit LabelInRow(const QString& caption, int rowWidth = 400)
    {
        // Qt then counts the host as visible and lays it out without putting a window on the
        // screen.
        host.setAttribute(Qt::WA_DontShowOnScreen);
        host.setFixedSize(rowWidth, 100);
        auto* row = new HBLayout();
        label = new Text(caption);
        row->addWidget(label);
        row->addItem(new FSItem());
        host.setLayout(row);
        // Attached before the host is first shown, so the sizes reported during Settle's paints
        // are recorded. Anything the label emits while it is being built is not.
        spy = std::make_unique<QSignalSpy>(label, &Text::sigShowSize);
    }

    // Paints until the label keeps its size from one paint to the next.
    void Settle()
    {
        host.show();
        QSize previous;
        // An invalid QSize equals no widget's size, so the first pass cannot end the loop and at
        // least two paints take place. After ten passes it gives up without failing, and the
        // caller's expectations have to notice.
        for (int i = 0; i < 10; ++i) {
            Render(host);
            QApplication::processEvents();
            if (label->size() == previous)
                return;
            previous = label->size();
        }
    }

    // Without a signal this is an invalid size, which no label can have, so a comparison with the
    // label's size fails instead of passing by chance.
    QSize LastShownSize() const { return spy->isEmpty() ? QSize() : spy->last().at(0).toSize(); }

    // Declared before the spy and so destroyed after it. The host owns the label through its
    // layout, which is why nothing here deletes it.
    QWidget host;
    Text* label = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

// The level of 40 leaves out the faintest antialiased pixels at the edges of the glyphs.
QRect Ink(QWidget& widget)
{
    return OpaqueBounds(Render(widget), 40);
}

}  // namespace

TEST(Text, LabelHugsItsMeasuredText)
{
    LabelInRow shortRow("Device");
    shortRow.Settle();
    const QSize shown = shortRow.LastShownSize();
    EXPECT_EQ(shortRow.label->size(), shown);
    const QRect ink = Ink(*shortRow.label);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(shown.width() - ink.width(), 6) << "no room beside the text";
    EXPECT_GE(shown.height(), ink.height());
    EXPECT_LE(shown.height() - ink.height(), 12) << "one line high";
    EXPECT_EQ(shortRow.label->GetFont().family(), FontFamilies()[1]);
    EXPECT_EQ(shortRow.label->GetFont().pixelSize(), 16);

    LabelInRow longRow("Device name and more");
    longRow.Settle();
    // Twenty characters against six: the width has to grow with the text, while the height, one
    // line in both rows, must not.
    EXPECT_GT(longRow.label->width(), shown.width() + 40);
    EXPECT_EQ(longRow.label->height(), shown.height());
}

TEST(Text, EmptiedLabelKeepsItsMinimumAndShowsALaterText)
{
    LabelInRow row("");
    row.Settle();
    EXPECT_GE(row.label->width(), 1);
    EXPECT_GE(row.label->height(), 1);
    // Without a size of its own the label would get no paint and stay empty for good.
    row.label->SetText("Device");
    row.Settle();
    EXPECT_GT(row.label->width(), 20);
    EXPECT_FALSE(Ink(*row.label).isEmpty());
}

TEST(Text, ChineseTextRendersInACjkFace)
{
    LabelInRow row(QString::fromUtf8("设备列表"));
    row.Settle();
    const QRect ink = Ink(*row.label);
    // Four full-width glyphs of 16 pixels.
    EXPECT_GE(ink.width(), 50);
    EXPECT_GE(ink.height(), 10);
}

TEST(Text, NoAutoWidthKeepsTheLayoutWidthAndCentresTheText)
{
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.setFixedSize(300, 60);
    auto* row = new HBLayout();
    auto* label = new Text("Centred");
    label->SetNoAutoWidth(true);
    // No FSItem stands beside the label here, so as the only item it gets all 300 pixels unless it
    // fits itself to its text.
    row->addWidget(label);
    host.setLayout(row);
    host.show();
    Render(host);
    QApplication::processEvents();
    EXPECT_EQ(label->width(), 300);
    const QRect ink = Ink(*label);
    // Compares the blank columns on both sides. The last column is 299, so ink from 100 to 199
    // would leave 100 on the left and 299 - 199 = 100 on the right.
    EXPECT_NEAR(ink.left(), 300 - 1 - ink.right(), 3);
}

TEST(Text, BoldAndLightPickTheirFamilyAndWeight)
{
    LabelInRow bold("Bold");
    bold.label->SetBold();
    bold.Settle();
    EXPECT_EQ(bold.label->GetFont().weight(), QFont::Bold);
    // The tests count on the order of FontFamilies: 0 is light, 1 the usual face checked in
    // LabelHugsItsMeasuredText, 2 bold.
    EXPECT_EQ(bold.label->GetFont().family(), FontFamilies()[2]);
    LabelInRow light("Light");
    light.label->SetLight();
    light.Settle();
    EXPECT_EQ(light.label->GetFont().weight(), QFont::Light);
    EXPECT_EQ(light.label->GetFont().family(), FontFamilies()[0]);
}

TEST(Text, WordWrapFitsTheLabelToTheWrappedLines)
{
    LabelInRow oneLine("one two three four five six");
    oneLine.Settle();
    LabelInRow wrapped("one two three four five six");
    wrapped.label->SetWordWrap(true, 80, 400);
    wrapped.Settle();
    EXPECT_LE(wrapped.label->width(), 80);
    // The unwrapped label gives the height of one line. More than twice that means the text really
    // was broken up, not just cut off at 80 pixels.
    EXPECT_GT(wrapped.label->height(), 2 * oneLine.label->height());
}

TEST(Text, FixedHeightStopsFittingTheHeight)
{
    LabelInRow row("Tall");
    row.label->SetFixedHeight(40);
    row.Settle();
    EXPECT_EQ(row.label->height(), 40);
    EXPECT_LT(row.label->width(), 60) << "the width still hugs the text";
}

TEST(TextInput, OutlineFadesToTheActiveColourAndStaysWhileFocused)
{
    QWidget host;
    host.setFixedSize(220, 60);
    auto* input = new TextInput(&host);
    input->setGeometry(10, 10, 200, 36);
    host.show();
    // A widget has the focus only inside the active window, so the hasFocus wait further down
    // depends on this.
    QApplication::setActiveWindow(&host);
    const QColor rest("#999999");
    const QColor active("#1795ff");
    // Samples the leftmost column halfway down the 36 pixel height, away from the corners.
    auto outline = [&] { return Render(*input).pixelColor(0, 18); };
    EXPECT_EQ(outline(), rest);

    SendEnter(*input);
    // SendEnter delivers the event before it returns, so a colour that changed without animation
    // would already be the active one here.
    EXPECT_NE(input->borderColor(), active) << "the change is animated";
    ASSERT_TRUE(WaitFor([&] { return input->borderColor() == active; }));
    EXPECT_EQ(outline(), active);

    input->setFocus();
    ASSERT_TRUE(WaitFor([&] { return input->hasFocus(); }));
    SendLeave(*input);
    // Whatever the leave set off has run its course once the border's animation stands still.
    QPropertyAnimation* border = nullptr;
    for (auto* animation : input->findChildren<QPropertyAnimation*>())
        if (animation->propertyName() == "borderColor")
            border = animation;
    ASSERT_NE(border, nullptr);
    // Waiting for the colour would prove nothing: it is active already, so the wait would end
    // before a wrong fade had begun.
    ASSERT_TRUE(WaitFor([&] { return border->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(input->borderColor(), active) << "focus keeps the active outline";

    // The leave event was sent before, so the focus was all that still held the active outline.
    input->clearFocus();
    ASSERT_TRUE(WaitFor([&] { return input->borderColor() == rest; }));
}

TEST(TextInput, PaddingPlacesTheTextFromTheLeft)
{
    auto textLeft = [](int left, int right) {
        TextInput input;
        input.setAttribute(Qt::WA_DontShowOnScreen);
        input.resize(200, 36);
        input.SetPadding(left, right);
        input.setText("WWW");
        input.show();
        // Cuts 2 pixels off each side, 200 x 36 becoming 196 x 32, to keep the outline out of the
        // search. The 2 added at the end turns the result back into a widget coordinate.
        const QImage inner = Render(input).copy(2, 2, 196, 32);
        return Bounds(inner, [](QColor c) { return c.alpha() > 100 && c.value() < 120; }).left() + 2;
    };
    const int narrow = textLeft(10, 30);
    const int wide = textLeft(30, 10);
    EXPECT_GE(narrow, 10);
    EXPECT_LE(narrow, 14);
    // The paddings add up to 40 both times, so the room for the text stays the same and only its
    // start moves, by 30 - 10 = 20.
    EXPECT_NEAR(wide - narrow, 20, 1);
}

TEST(TextInput, ProgramWideDefaultsWithoutOutline)
{
    // The defaults are shared by the whole program. They are put back below, before the next input
    // is made, and a failed EXPECT does not return early, so later tests find the usual colours.
    const InputColors saved = TextInput::DefaultColors();
    TextInput::SetDefaultColors({Qt::transparent, Qt::transparent, QColor("#333333"), QColor("#cccccc")});
    TextInput input;
    input.setAttribute(Qt::WA_DontShowOnScreen);
    input.resize(200, 36);
    input.show();
    EXPECT_TRUE(OpaqueBounds(Render(input), 1).isEmpty());
    TextInput::SetDefaultColors(saved);

    TextInput usual;
    EXPECT_EQ(usual.borderColor(), QColor("#999999"));
    usual.SetColors({QColor("#ff0000"), QColor("#00ff00"), QColor("#0000ff"), QColor("#cccccc")});
    EXPECT_EQ(usual.borderColor(), QColor("#ff0000")) << "applied at once";
    EXPECT_EQ(usual.palette().color(QPalette::Active, QPalette::Text), QColor("#0000ff"));
}
