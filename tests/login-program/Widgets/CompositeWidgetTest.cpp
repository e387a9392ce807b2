/*
 * Clicks a drop-down input in an exposed window and checks that the label, the code it hands out
 * and the open state of its popup agree. The fixture tests each get one window with one input,
 * fill it through SetComboList and read back the label, the row count and GetCode. The last test
 * stands apart from the fixture: it stores a language in throwaway settings first and then builds
 * a RegionCompositeWidget, whose caption width has to follow that value.
 */
#include "CompositeWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/ListView.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QTemporaryDir>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CompositeWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 480);
        input = new CompositeWidget(&window);
        input->setGeometry(20, 100, 286, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QList<QYkWidget::TButton*> Rows() const { return input->List()->findChildren<QYkWidget::TButton*>(); }

    QWidget window;
    CompositeWidget* input = nullptr;
};

TEST_F(CompositeWidgetTest, NoListLeavesNoCode)
{
    EXPECT_EQ(input->Label()->GetText(), "---");
    EXPECT_EQ(input->GetCode(), "");
}

TEST_F(CompositeWidgetTest, TwoEntriesLeaveTheDashesAndSendTheDefaultCode)
{
    // There is neither a "+86" nor a third row to pick, so the label keeps its dashes while the
    // code falls back to 86.
    input->SetComboList({"+1", "+44"}, {"United States", "United Kingdom"});
    EXPECT_EQ(input->Label()->GetText(), "---");
    EXPECT_EQ(input->GetCode(), "86");
    EXPECT_EQ(input->List()->count(), 2);
}

TEST_F(CompositeWidgetTest, ShownCodeIsTheSentCode)
{
    // "+86" is the fourth row and still wins over the third, "+33". The plus sign is shown but not
    // sent.
    input->SetComboList({"+1", "+44", "+33", "+86"}, {"US", "UK", "France", "China"});
    EXPECT_EQ(input->Label()->GetText(), "+86");
    EXPECT_EQ(input->GetCode(), "86");
    // Without "+86" the third row shows and is sent.
    input->SetComboList({"+1", "+44", "+33"}, {"US", "UK", "France"});
    EXPECT_EQ(input->Label()->GetText(), "+33");
    EXPECT_EQ(input->GetCode(), "33");
}

TEST_F(CompositeWidgetTest, ShorterNameListGivesFewerRows)
{
    // "+86" has index 2, past the two rows the names allow, and the code is still 86.
    input->SetComboList({"+1", "+44", "+86", "+82"}, {"US", "UK"});
    EXPECT_EQ(input->List()->count(), 2);
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(input->GetCode(), "86");
}

TEST_F(CompositeWidgetTest, LabelOpensAndClosesRowClickCloses)
{
    input->SetComboList({"+1", "+44", "+86"}, {"US", "UK", "China"});
    // The click is sent to the input, so the label's centre has to be in the input's coordinates.
    const QPoint label = input->Label()->mapTo(input, input->Label()->rect().center());
    QTest::mouseClick(input, Qt::LeftButton, {}, label);
    EXPECT_TRUE(input->IsPopupShown());
    EXPECT_TRUE(input->Arrow()->IsChecked());
    QTest::mouseClick(input, Qt::LeftButton, {}, label);
    EXPECT_FALSE(input->IsPopupShown());
    EXPECT_FALSE(input->Arrow()->IsChecked());

    QTest::mouseClick(input, Qt::LeftButton, {}, label);
    ASSERT_TRUE(input->IsPopupShown());
    QYkWidget::TButton* row = Rows().at(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row));
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_FALSE(input->IsPopupShown());
    EXPECT_FALSE(input->Arrow()->IsChecked());
    EXPECT_EQ(input->GetCode(), "44");
    EXPECT_EQ(input->Label()->GetText(), "+44");

    // Hiding a closed drop-down changes nothing.
    input->HidePopup();
    EXPECT_FALSE(input->Arrow()->IsChecked());
}

TEST(RegionCompositeWidgetTest, CaptionWidthFollowsTheLanguageAndTheListStartsAtTheFirstRegion)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QWidget window;
    for (const int language : {0, 2}) {
        // The temporary QSettings is destroyed at the end of the statement and writes the value
        // out before the widget below is built.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr").setValue("AppLanguage/language", language);
        RegionCompositeWidget region(&window);
        EXPECT_EQ(region.CaptionWidth(), language == 2 ? 50 : 36);
        region.SetComboList({"A", "B", "C"});
        EXPECT_EQ(region.currentIndex(), 0);
        EXPECT_EQ(region.RegionText(), "A");
        EXPECT_EQ(region.List()->count(), 3);
    }
}

}  // namespace
