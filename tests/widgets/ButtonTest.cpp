// The painted buttons: state colours and their animations, image strips, hint and repeat signals,
// icon-and-text layout and the check box.
#include "WidgetTestSupport.h"

#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/ImageFrames.h"
#include "widgets/TButton.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace QYkWidget;
using namespace WidgetTest;

namespace {

// The order matches the button states as the strip test reads them: normal, hovered, pressed,
// disabled.
const QColor kFrameColors[4] = {QColor("#ff0000"), QColor("#00ff00"), QColor("#0000ff"), QColor("#ffff00")};

// A strip of four solid frames (plus stray columns after them that must be dropped).
QPixmap FourColorStrip(int frame)
{
    // For a frame of 20 the strip is 83 by 20 pixels, and frame i starts at column 20 * i. The
    // three spare columns stay black, a colour no frame uses.
    QPixmap strip(4 * frame + 3, frame);
    strip.fill(Qt::black);
    QPainter painter(&strip);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * frame, 0, frame, frame, kFrameColors[i]);
    return strip;
}

template <typename W>
void ShowOffScreen(W& widget)
{
    // Has to be set before show(): the widget then counts as visible and can be painted, but no
    // window appears.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
}

// A pixel inside the box, clear of the centred text.
QColor BoxPixel(QWidget& button)
{
    return Render(button).pixelColor(4, button.height() / 2);
}

}  // namespace

TEST(TButton, HoverAndPressMoveTheBoxColourOverTheAnimation)
{
    TButton button("OK");
    button.resize(100, 36);
    ShowOffScreen(button);
    EXPECT_EQ(BoxPixel(button), QColor("#0080FF"));

    SendEnter(button);
    // Read straight after the event, before the event loop has run, so the colour cannot have
    // reached its target yet.
    EXPECT_NE(button.boxColor(), QColor("#077BEF")) << "the change is animated, not immediate";
    ASSERT_TRUE(WaitFor([&] { return button.boxColor() == QColor("#077BEF"); }));
    EXPECT_EQ(BoxPixel(button), QColor("#077BEF"));

    QSignalSpy pressed(&button, &TButton::sigPressed);
    QSignalSpy clicked(&button, &TButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton);
    // The press has its own target colour. The button stays down until the release below, so the
    // animation can finish.
    ASSERT_TRUE(WaitFor([&] { return button.boxColor() == QColor("#0073E5"); }));
    EXPECT_EQ(BoxPixel(button), QColor("#0073E5"));
    EXPECT_EQ(pressed.count(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // The pointer is still over the button after the release, so it returns to the hover colour
    // and not to the normal one.
    ASSERT_TRUE(WaitFor([&] { return button.boxColor() == QColor("#077BEF"); }));

    SendLeave(button);
    ASSERT_TRUE(WaitFor([&] { return button.boxColor() == QColor("#0080FF"); }));
    EXPECT_EQ(BoxPixel(button), QColor("#0080FF"));
}

TEST(TButton, FlatButtonShowsOutlineAndTextOnlyAndGreysWhenDisabled)
{
    struct Case
    {
        bool disabled;
        QColor expected;
    };
    for (const Case& c : {Case{false, QColor("#0080FF")}, Case{true, QColor("#CCCCCC")}}) {
        SCOPED_TRACE(c.disabled);
        TButton button("Flat");
        button.resize(100, 36);
        ShowOffScreen(button);
        // The image is taken right after these two calls without any wait, so both changes have to
        // be complete when they return.
        button.SetFlat(true, false);
        button.SetDisabled(c.disabled, false);
        const QImage image = Render(button);
        EXPECT_EQ(image.pixelColor(4, 18).alpha(), 0) << "no box";
        EXPECT_EQ(image.pixelColor(0, 18), c.expected) << "outline";
        EXPECT_EQ(image.pixelColor(50, 0), c.expected) << "outline";
        // Cutting two pixels from each side of the 100 by 36 image removes the outline, which has
        // the same colour as the text and would otherwise be found instead.
        const QRect text = ColorBounds(image.copy(2, 2, 96, 32), c.expected, 0);
        EXPECT_FALSE(text.isEmpty()) << "text in the flat text colour";
    }
}

TEST(TButton, SetColorsAppliesAtOnce)
{
    TButton button("Link");
    button.resize(100, 36);
    ShowOffScreen(button);
    // Starts the hover animation, so that one is under way towards the old colours when the set is
    // replaced.
    SendEnter(button);
    button.SetColors(TButton::PresetColors());
    // No animation may still be running towards the old set.
    EXPECT_EQ(button.boxColor().alpha(), 0);
    EXPECT_EQ(button.textColor(), QColor("#4477e5"));
    // An animation still heading for the old set would have arrived once all stand still.
    ASSERT_TRUE(WaitFor([&] {
        // Finds the animations through the button's child objects and waits until none is running.
        // Checking only at once would miss one that later overwrites the new colours.
        for (auto* animation : button.findChildren<QAbstractAnimation*>())
            if (animation->state() != QAbstractAnimation::Stopped)
                return false;
        return true;
    }));
    EXPECT_EQ(button.boxColor().alpha(), 0);
    EXPECT_EQ(BoxPixel(button).alpha(), 0);
}

TEST(TButton, DoubleClickIsNeitherPressNorClickButALaterPressIs)
{
    TButton button("Twice");
    button.resize(100, 36);
    ShowOffScreen(button);
    QSignalSpy pressed(&button, &TButton::sigPressed);
    QSignalSpy clicked(&button, &TButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Neither the double click nor the release after it adds to the counts, which stay at one from
    // the first click.
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    // A full click afterwards must count again, so whatever suppressed the double click may not
    // outlast its release.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(clicked.count(), 2);
}

TEST(IButton, StripShowsTheFrameOfEachState)
{
    // The empty list gives the button no images, so the pixmap added next has index 0. Selecting
    // it also sizes the button to one frame, 20 by 20, not to the strip.
    IButton button(QStringList{});
    button.AddPixmap(FourColorStrip(20));
    button.SetImageIndex(0);
    EXPECT_EQ(button.size(), QSize(20, 20));
    ShowOffScreen(button);
    auto shown = [&] { return Render(button).pixelColor(10, 10); };
    EXPECT_EQ(shown(), kFrameColors[0]);

    SendEnter(button);
    // The frames cross-fade, so both opacities must have arrived. While either is still moving,
    // the pixel can be a mix of two frame colours.
    ASSERT_TRUE(WaitFor([&] { return button.enteredOpacity() == 1.0 && button.normalOpacity() == 0.0; }));
    EXPECT_EQ(shown(), kFrameColors[1]);

    QTest::mousePress(&button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return button.pressedOpacity() == 1.0 && button.enteredOpacity() == 0.0; }));
    EXPECT_EQ(shown(), kFrameColors[2]);
    QTest::mouseRelease(&button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return button.enteredOpacity() == 1.0 && button.pressedOpacity() == 0.0; }));

    // Checked without waiting, unlike the changes above, so the disabled frame must show at once.
    button.SetDisabled(true, false);
    EXPECT_EQ(shown(), kFrameColors[3]);
}

TEST(IButton, GeneratedResourceStripsAndUnreadableFiles)
{
    IButton close(":/UI/top_btn_close.png");
    EXPECT_EQ(close.size(), QSize(20, 20));
    CheckBox box(":/UI/btn_check-button_nor.png", ":/UI/btn_check-button_sel.png");
    EXPECT_EQ(box.size(), QSize(18, 18));
    // A file that cannot be read leaves a button of size zero instead of failing.
    IButton missing("/nonexistent/strip.png");
    EXPECT_EQ(missing.size(), QSize(0, 0));
}

// Built-in strips are cut once and shared by every button; files on disk are read afresh,
// so a changed file shows its new picture in the next button.
TEST(ImageFrames, BuiltInStripsAreSharedAndFilesReadAfresh)
{
    const ImageFrames first = ImageFrames::FromFile(":/UI/top_btn_close.png");
    const ImageFrames second = ImageFrames::FromFile(":/UI/top_btn_close.png");
    // Null pixmaps all have the cache key 0, so without this check two failed loads would pass as
    // shared.
    ASSERT_FALSE(first.frames[0].isNull());
    // Equal cache keys mean the same pixmap data, not just the same picture, which is how sharing
    // is told from a second cut.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(first.frames[i].cacheKey(), second.frames[i].cacheKey()) << i;

    QTemporaryDir dir;
    const QString path = dir.filePath("strip.png");
    // Eight columns make four frames of 2 by 2 pixels.
    QPixmap red(8, 2);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    EXPECT_EQ(ImageFrames::FromFile(path).frames[0].toImage().pixelColor(0, 0), QColor(Qt::red));
    QPixmap blue(8, 2);
    blue.fill(Qt::blue);
    // Overwrites the same path, so a result remembered by file name would still show red below.
    ASSERT_TRUE(blue.save(path));
    EXPECT_EQ(ImageFrames::FromFile(path).frames[0].toImage().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(IButton, HintComesOnceAfterRestingOnAnEnabledButton)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        IButton button(":/UI/top_btn_close.png");
        button.setEnabled(enabled);
        QSignalSpy hint(&button, &IButton::sigShowHint);
        QElapsedTimer clock;
        clock.start();
        SendEnter(button);
        if (enabled) {
            ASSERT_TRUE(WaitFor([&] { return hint.count() == 1; }));
            // Guards against a hint that comes as soon as the pointer enters.
            EXPECT_GE(clock.elapsed(), 250);
            EXPECT_TRUE(hint.at(0).at(0).toBool());
            // Keeps resting for longer than the minimum delay checked above, so a repeating timer
            // would show up as a second signal.
            QTest::qWait(400);
            EXPECT_EQ(hint.count(), 1);
            // Leaving sends the signal again with false, and at once, since the count is checked
            // without a wait.
            SendLeave(button);
            ASSERT_EQ(hint.count(), 2);
            EXPECT_FALSE(hint.at(1).at(0).toBool());
        } else {
            // There is no signal to wait for here, so the test lets more than twice the 250 ms
            // pass before it counts.
            QTest::qWait(600);
            EXPECT_EQ(hint.count(), 0);
        }
    }
}

TEST(IButton, HoldingRepeatsPressedAndDoubleClickIsNoClick)
{
    IButton button(":/UI/top_btn_close.png");
    ShowOffScreen(button);
    QSignalSpy pressed(&button, &IButton::sigPressed);
    QSignalSpy clicked(&button, &IButton::clicked);
    QSignalSpy doubleClicked(&button, &IButton::doubleClick);
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 0) << "the first repeat comes after 200 ms";
    ASSERT_TRUE(WaitFor([&] { return pressed.count() >= 3; }));
    // Three signals in under 500 ms would mean a burst instead of spaced repeats.
    EXPECT_GE(clock.elapsed(), 500);
    QTest::mouseRelease(&button, Qt::LeftButton);
    const int afterRelease = pressed.count();
    // More than two periods of 200 ms, so a timer left running after the release would be noticed.
    QTest::qWait(450);
    EXPECT_EQ(pressed.count(), afterRelease);
    // However many times pressed was repeated, the release makes one click.
    EXPECT_EQ(clicked.count(), 1);

    // A double click has its own signal, and the release that ends it must not raise the click
    // count.
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ITButton, IconAndTextAreCentredAsAGroupOrStartAtTheIconOffset)
{
    // Gives four frames of 16 by 16 pixels, all red, so the icon can be found by colour whatever
    // state is shown.
    QPixmap strip(64, 16);
    strip.fill(Qt::red);
    ITButton button(QStringList{}, "Abcdefg", 8);
    button.AddPixmap(strip);
    button.SetImageIndex(0);
    button.SetColors(ITButton::PresetColors());
    button.resize(120, 36);
    ShowOffScreen(button);

    auto layout = [&] {
        const QImage image = Render(button);
        const QRect icon = ColorBounds(image, Qt::red, 0);
        // Text is whatever is opaque enough and not the icon's red. The limit of 60 leaves out
        // faint pixels at the glyph edges.
        const QRect text = Bounds(image, [](QColor c) { return c.alpha() > 60 && c != QColor(Qt::red); });
        return std::make_pair(icon, text);
    };
    const auto [icon, text] = layout();
    ASSERT_EQ(icon.size(), QSize(16, 16));
    // (36 - 16) / 2 = 10 rows above the icon.
    EXPECT_EQ(icon.top(), 10);
    // QRect::right() is the last column inside the rectangle, so the gap is the difference minus
    // one. The tolerance covers the blank margin a glyph may have.
    EXPECT_NEAR(text.left() - icon.right() - 1, 8, 2) << "spacing between icon and text";
    // Compares the free columns on the left with those on the right, 120 - 1 - text.right().
    EXPECT_NEAR(icon.left(), 120 - 1 - text.right(), 3) << "the group is centred";

    button.SetIconOffset(10);
    const auto [shiftedIcon, shiftedText] = layout();
    EXPECT_EQ(shiftedIcon.left(), 10);
    // The offset places the icon at column 10, and the text moves with it, keeping its distance
    // from the icon.
    EXPECT_EQ(shiftedText.left() - shiftedIcon.left(), text.left() - icon.left());
}

TEST(ITButton, AutoWidthFollowsIconSpacingTextAndPadding)
{
    QPixmap strip(64, 16);
    strip.fill(Qt::red);
    ITButton shortCaption(QStringList{}, "Ab", 8);
    ITButton longCaption(QStringList{}, "Abcdefghijkl", 8);
    for (ITButton* button : {&shortCaption, &longCaption}) {
        button->AddPixmap(strip);
        button->SetImageIndex(0);
        button->SetAutoWidth(true, 10);
        // Starts far too wide, so the button has to shrink for the upper bound below to hold.
        button->resize(300, 36);
        ShowOffScreen(*button);
        // The width is read only after a paint and a run of the event queue, so an adjustment made
        // during either is included.
        Render(*button);
        QCoreApplication::processEvents();
        // Icon, spacing and padding on both sides make 44 pixels; anything above that is the
        // caption's share.
        EXPECT_GT(button->width(), 16 + 8 + 2 * 10);
        EXPECT_LT(button->width(), 300);
    }
    // The long caption has ten more letters, so this asks for just over three pixels each, which
    // holds for ordinary fonts.
    EXPECT_GT(longCaption.width(), shortCaption.width() + 30);
}

TEST(CheckBox, EachClickTogglesAndShowsTheImageOfTheState)
{
    CheckBox box(":/UI/btn_check-button_nor.png", ":/UI/btn_check-button_sel.png");
    ShowOffScreen(box);
    QSignalSpy changed(&box, &CheckBox::checkedChanged);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.IsChecked());
    // Index 1 is the second image passed to the constructor, shown while checked; index 0 is the
    // unchecked one.
    EXPECT_EQ(box.GetImageIndex(), 1);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(box.GetImageIndex(), 0);
    EXPECT_EQ(changed.count(), 2);

    // The box is already unchecked, yet the signal is sent. Receivers must not take it as proof
    // that the state changed.
    box.SetChecked(false);
    EXPECT_EQ(changed.count(), 3) << "emitted also without a change";
    // A click made from code toggles the box just like one from the mouse.
    box.click();
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(box.GetImageIndex(), 1);
}
