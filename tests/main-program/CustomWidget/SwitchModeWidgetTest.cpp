// The mode pop-up in its text and picture forms: sizes, the current option, what is reported.
#include "WidgetTestSupport.h"

#include "SwitchModeWidget.h"

#include "widgets/CheckBox.h"
#include "widgets/TButton.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace WidgetTest;

namespace {

// Three options, so panel sizes below count three buttons and two gaps.
const QStringList kSpeeds{"0.5x", "1x", "2x"};

// Strips of four 40 x 40 frames, written to a folder of the test's own.
class PictureStrips
{
public:
    PictureStrips()
    {
        for (int i = 0; i < 3; ++i) {
            unchecked << Write(QStringLiteral("mode%1_nor.png").arg(i), QColor("#7f8a99"));
            checked << Write(QStringLiteral("mode%1_sel.png").arg(i), QColor("#4c84ff"));
        }
    }

    QStringList unchecked;
    QStringList checked;

private:
    QString Write(const QString& name, const QColor& color)
    {
        QImage strip(160, 40, QImage::Format_ARGB32);
        strip.fill(color);
        const QString path = m_dir.filePath(name);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in
        // a function that returns one.
        EXPECT_TRUE(strip.save(path));
        return path;
    }

    QTemporaryDir m_dir;
};

// Tests use the position in this list as the option's index, so it relies on the panel creating
// its buttons in option order.
QList<QYkWidget::TButton*> TextButtons(SwitchModeWidget& panel)
{
    return panel.findChildren<QYkWidget::TButton*>();
}

QList<QYkWidget::CheckBox*> Boxes(SwitchModeWidget& panel)
{
    return panel.findChildren<QYkWidget::CheckBox*>();
}

QList<bool> CheckedStates(SwitchModeWidget& panel)
{
    QList<bool> states;
    for (QYkWidget::CheckBox* box : Boxes(panel))
        states << box->IsChecked();
    return states;
}

}  // namespace

TEST(SwitchModeWidget, PanelSizeFromButtonsMarginsAndArrow)
{
    SwitchModeWidget textRow(kSpeeds, QSize(44, 24), 0, true);
    textRow.SetButtonSize(20, 13, 9);
    // Width: 3 * 44 + 2 * 13 between + 2 * 20 at the sides = 198. Height: 24 + 2 * 9 = 42, plus 4
    // for the arrow = 46.
    EXPECT_EQ(textRow.size(), QSize(198, 46));
    EXPECT_TRUE(textRow.isHidden());

    PictureStrips strips;
    SwitchModeWidget pictureRow(strips.unchecked, strips.checked, 0, true);
    pictureRow.SetButtonSize(20, 13, 10);
    // No button size is passed here; it comes from the strips, a quarter of 160 px, so 40 x 40.
    // Width 120 + 26 + 40 = 186, height 40 + 20 + 4 = 64.
    EXPECT_EQ(pictureRow.size(), QSize(186, 64));

    SwitchModeWidget textColumn(kSpeeds, QSize(44, 24), 1, false);
    textColumn.SetButtonSize(20, 13, 9);
    // In a column the 13 px gaps count towards the height, and without an arrow the 4 px are not
    // added: 72 + 26 + 18 = 116.
    EXPECT_EQ(textColumn.size(), QSize(84, 3 * 24 + 2 * 13 + 18));
}

TEST(SwitchModeWidget, PaintsTheTranslucentPanelAndTheArrow)
{
    SwitchModeWidget panel(kSpeeds, QSize(44, 24), 0, true);
    panel.SetButtonSize(20, 13, 9);
    const QImage image = Render(panel);
    // The point lies in the 20 px side margin, clear of the buttons. Rows 0 to 41 are the panel,
    // 42 to 45 the arrow, whose middle is at x 99 of 198.
    EXPECT_EQ(image.pixelColor(10, 21), QColor::fromRgb(0, 0, 0, 0xb2));
    // The arrow below the middle, nothing beside it.
    EXPECT_EQ(image.pixelColor(99, 43).alpha(), 0xb2);
    EXPECT_EQ(image.pixelColor(90, 44).alpha(), 0);
    EXPECT_EQ(image.pixelColor(10, 44).alpha(), 0);
}

TEST(SwitchModeWidget, TextFormReportsOnlyTheChoiceAfterSelectButton)
{
    QWidget owner;
    // With this attribute show() makes the owner count as visible without a window on screen. The
    // panel is its child, so isVisible() on the panel needs this.
    owner.setAttribute(Qt::WA_DontShowOnScreen);
    owner.show();
    SwitchModeWidget* panel = new SwitchModeWidget(kSpeeds, QSize(44, 24), 0, true, &owner);
    panel->SetButtonSize(20, 13, 9);
    QSignalSpy switched(panel, &SwitchModeWidget::sigBtnSwitch);
    QSignalSpy hidden(panel, &SwitchModeWidget::sigHide);
    const QList<QYkWidget::TButton*> buttons = TextButtons(*panel);
    ASSERT_EQ(buttons.size(), 3);
    // The last option starts as the current one; the others are flat.
    EXPECT_TRUE(buttons[0]->IsFlat());
    EXPECT_FALSE(buttons[2]->IsFlat());

    // Without SelectButton a choice restyles and hides, but reports nothing.
    panel->show();
    // The click runs its handlers before returning, so the signal counts and the hidden state can
    // be read at once.
    buttons[0]->click();
    EXPECT_TRUE(switched.isEmpty());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(buttons[0]->IsFlat());
    EXPECT_TRUE(buttons[2]->IsFlat());

    // The owner marks the current option, then the user picks another one.
    panel->SelectButton(1);
    EXPECT_TRUE(switched.isEmpty());
    panel->show();
    // This click does not use up the armed report: the click on option 2 below is still reported.
    buttons[1]->click();
    EXPECT_TRUE(panel->isVisible()) << "the current option keeps the panel open";
    EXPECT_TRUE(switched.isEmpty());
    buttons[2]->click();
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(panel->isHidden());

    // Only the next choice is reported.
    panel->show();
    // The report for option 2 disarmed the panel, so this change to option 0 hides it without a
    // signal.
    buttons[0]->click();
    EXPECT_EQ(switched.count(), 1);
    // Neither call may arm the report. Option 0 is current here, so the click on option 1 is a
    // real change and would be reported if one had.
    panel->SelectButton(5);
    panel->SelectButton(-1);
    panel->show();
    buttons[1]->click();
    EXPECT_EQ(switched.count(), 1) << "an index out of range marks nothing";
}

TEST(SwitchModeWidget, PictureFormKeepsOneBoxChecked)
{
    PictureStrips strips;
    QWidget owner;
    owner.setAttribute(Qt::WA_DontShowOnScreen);
    owner.show();
    SwitchModeWidget* panel = new SwitchModeWidget(strips.unchecked, strips.checked, 0, true, &owner);
    panel->SetButtonSize(20, 13, 10);
    QSignalSpy switched(panel, &SwitchModeWidget::sigBtnSwitch);
    const QList<QYkWidget::CheckBox*> boxes = Boxes(*panel);
    ASSERT_EQ(boxes.size(), 3);
    // One frame of the 160 x 40 strip, not the whole picture.
    EXPECT_EQ(boxes[0]->size(), QSize(40, 40));

    panel->SelectButton(0);
    EXPECT_EQ(CheckedStates(*panel), (QList<bool>{true, false, false}));
    // Selecting the checked box again leaves it checked.
    panel->SelectButton(0);
    EXPECT_EQ(CheckedStates(*panel), (QList<bool>{true, false, false}));
    EXPECT_TRUE(switched.isEmpty());

    panel->show();
    // Armed by the SelectButton calls above, this choice reports index 2, moves the check mark and
    // hides the panel.
    boxes[2]->click();
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched.at(0).at(0).toInt(), 2);
    EXPECT_EQ(CheckedStates(*panel), (QList<bool>{false, false, true}));
    EXPECT_TRUE(panel->isHidden());

    // Without a new SelectButton the next choice is silent.
    panel->show();
    boxes[1]->click();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(CheckedStates(*panel), (QList<bool>{false, true, false}));
    EXPECT_TRUE(panel->isHidden());

    // Clicking the current picture keeps the panel open and reports nothing.
    panel->SelectButton(1);
    panel->show();
    // The panel is armed here, so the silence comes from clicking the box that is already current.
    boxes[1]->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(switched.count(), 1);
}

TEST(SwitchModeWidget, SelectNoneMarksNothingAndReportsAnyChoice)
{
    PictureStrips strips;
    QWidget owner;
    owner.setAttribute(Qt::WA_DontShowOnScreen);
    owner.show();
    SwitchModeWidget* texts = new SwitchModeWidget(kSpeeds, QSize(44, 24), 0, true, &owner);
    SwitchModeWidget* pictures = new SwitchModeWidget(strips.unchecked, strips.checked, 0, true, &owner);
    // The two forms start differently: the text form has its last option current, the picture form
    // has none, shown as -1.
    EXPECT_EQ(texts->SelectedButton(), 2);
    EXPECT_EQ(pictures->SelectedButton(), -1);

    for (SwitchModeWidget* panel : {texts, pictures}) {
        QSignalSpy switched(panel, &SwitchModeWidget::sigBtnSwitch);
        panel->SelectButton(1);
        EXPECT_EQ(panel->SelectedButton(), 1);
        // Only the mark goes; the report armed by SelectButton(1) stays. With nothing current,
        // option 1 is a new choice again and its click is reported, where it would otherwise do
        // nothing.
        panel->SelectNone();
        EXPECT_EQ(panel->SelectedButton(), -1);
        panel->show();
        // The option that was marked before counts as a new choice.
        QAbstractButton* option = panel == texts ? static_cast<QAbstractButton*>(TextButtons(*panel)[1])
                                                 : static_cast<QAbstractButton*>(Boxes(*panel)[1]);
        option->click();
        // The spy is made anew for each panel, so one signal is expected in each pass.
        ASSERT_EQ(switched.count(), 1);
        EXPECT_EQ(switched.at(0).at(0).toInt(), 1);
        EXPECT_EQ(panel->SelectedButton(), 1);
        EXPECT_TRUE(panel->isHidden());
    }
    // The two slices together leave out index 1, the option just chosen, so the check covers the
    // options that are not current.
    for (QYkWidget::TButton* button : TextButtons(*texts).mid(0, 1) + TextButtons(*texts).mid(2))
        EXPECT_TRUE(button->IsFlat());
}
