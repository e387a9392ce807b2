// The alarm-time dialog and its two-digit fields: buttons and wheel wrap at the limits, typed
// values stay within the field's range, OK refuses an empty period.
#include "AddAlarmTimeView.h"
#include "CustomWidgetFixture.h"
#include "TimeNumWidget.h"
#include "WidgetTestSupport.h"
#include "widgets/IButton.h"
#include "widgets/TitleBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Finds the first line edit anywhere below the field. The helpers use the result unchecked, so a
// field must hold one.
QLineEdit* Input(TimeNumWidget* field)
{
    return field->findChild<QLineEdit*>();
}

// The field's up (0) or down (1) button.
QYkWidget::IButton* Arrow(TimeNumWidget* field, int index)
{
    // The index follows the order in which findChildren lists the buttons. An index past the end
    // gives a null pointer, because value() returns a default instead of asserting.
    return field->findChildren<QYkWidget::IButton*>().value(index);
}

// Replaces the field's text by typing, as a user would.
void Type(TimeNumWidget* field, const QString& text)
{
    QLineEdit* input = Input(field);
    // Selecting everything first lets one Backspace empty the field whatever it held. Typing ""
    // then sends no key at all and leaves the field empty, which is the empty-input case below.
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, text);
}

void WheelForward(QWidget* widget)
{
    const QPoint pos = widget->rect().center();
    // An angle delta of 120 is one notch of a standard wheel, and a positive y turns it away from
    // the user. The event can live on the stack because sendEvent delivers it before returning.
    QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

class TimeNumWidgetTest : public ::testing::Test
{
protected:
    // The fields take the focus, which needs an active window. The X server's focus is shared
    // with every other test program on the display, so the parent stays off screen and is
    // made active inside this process only.
    void SetUp() override
    {
        parent.resize(400, 300);
        // Has to be set before show(), which is when the attribute takes effect.
        parent.setAttribute(Qt::WA_DontShowOnScreen);
        hour = new TimeNumWidget(24, &parent);
        minute = new TimeNumWidget(60, &parent);
        // Each field is 42 px high, so an offset of 50 keeps the minute field clear of the hour
        // field.
        minute->move(0, 50);
        parent.show();
        QApplication::setActiveWindow(&parent);
        // Without an active window hasFocus() would stay false, and the wheel test would fail for
        // a reason outside the field.
        ASSERT_TRUE(parent.isActiveWindow());
    }

    // Owns both fields as their Qt parent. The two pointers below only observe and are not deleted
    // here.
    QWidget parent;
    TimeNumWidget* hour = nullptr;
    TimeNumWidget* minute = nullptr;
};

TEST_F(TimeNumWidgetTest, StartsAtZeroInItsOwnSize)
{
    EXPECT_EQ(hour->size(), QSize(84, 42));
    EXPECT_EQ(Input(hour)->text(), "00");
    EXPECT_EQ(hour->Value(), 0);
    // The arrows share the column beside the input, inside the field.
    for (int i : {0, 1})
        EXPECT_TRUE(hour->rect().contains(Arrow(hour, i)->geometry())) << i;
}

TEST_F(TimeNumWidgetTest, ButtonsWrapAtTheLimits)
{
    // 23 is the top of a 24-value field, so one step up has to land on 0, shown with two digits.
    Type(hour, "23");
    QTest::mouseClick(Arrow(hour, 0), Qt::LeftButton);
    EXPECT_EQ(Input(hour)->text(), "00");
    EXPECT_EQ(hour->Value(), 0);
    // The minute field still holds its initial 0, so one step down wraps to 59. The step up after
    // it wraps back to 00.
    QTest::mouseClick(Arrow(minute, 1), Qt::LeftButton);
    EXPECT_EQ(Input(minute)->text(), "59");
    EXPECT_EQ(minute->Value(), 59);
    QTest::mouseClick(Arrow(minute, 0), Qt::LeftButton);
    EXPECT_EQ(Input(minute)->text(), "00");
}

TEST_F(TimeNumWidgetTest, WheelTurnsShowTwoDigitsAndTakeTheFocus)
{
    // Three notches from 0 count to 3, and the stepped value is padded to "03".
    for (int i = 0; i < 3; ++i)
        WheelForward(minute);
    EXPECT_EQ(Input(minute)->text(), "03");
    EXPECT_EQ(minute->Value(), 3);
    EXPECT_TRUE(Input(minute)->hasFocus());
}

TEST_F(TimeNumWidgetTest, TypedValuesStayInRange)
{
    // One typed text with the text that remains in the field and the value it stands for.
    // hourField picks the 24-value field, otherwise the 60-value one is used.
    struct Case
    {
        bool hourField;
        QString typed;
        QString shown;
        int value;
    };
    // Numbers above the limit are pulled down to it (99 to 23, 75 to 59), a letter is dropped and
    // a third digit is not taken. Typed text is not padded, so "7" stays "7", and an empty field
    // counts as 0.
    const Case cases[] = {
        {false, "7", "7", 7}, {false, "", "", 0},     {false, "00", "00", 0}, {false, "0", "0", 0},
        {true, "99", "23", 23}, {false, "75", "59", 59}, {true, "23", "23", 23}, {false, "5x", "5", 5},
        {false, "123", "12", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TimeNumWidget* field = c.hourField ? hour : minute;
        Type(field, c.typed);
        EXPECT_EQ(Input(field)->text(), c.shown);
        EXPECT_EQ(field->Value(), c.value);
    }
    // The buttons count on from a typed value.
    Type(minute, "58");
    QTest::mouseClick(Arrow(minute, 0), Qt::LeftButton);
    EXPECT_EQ(Input(minute)->text(), "59");
}

class AddAlarmTimeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        fields = dialog.findChildren<TimeNumWidget*>();
        // Set() indexes exactly four fields. Their order is start hour, start minute, end hour,
        // end minute, as the period text in the OK test shows.
        ASSERT_EQ(fields.size(), 4);
        connect();
    }

    void connect()
    {
        // The signal passes its text by reference, and the lambda appends a copy, so periods stays
        // valid after the emission.
        QObject::connect(&dialog, &AddAlarmTimeView::sigAddTime, &dialog, [this](QString& time) { periods << time; });
    }

    // Needs at least four values, in the order of the fields.
    void Set(const QStringList& values)
    {
        for (int i = 0; i < 4; ++i)
            Type(fields[i], values[i]);
    }

    AddAlarmTimeView dialog;
    QList<TimeNumWidget*> fields;
    QStringList periods;
};

TEST_F(AddAlarmTimeViewTest, OkRefusesAnEmptyPeriod)
{
    EXPECT_EQ(dialog.size(), QSize(440, 335));
    // The untouched fields all read zero, so start and end are equal. The second attempt below is
    // equal at 08:00, which shows that the refusal depends on the length and not on zeros.
    CustomWidgetTest::Click(CustomWidgetTest::ButtonWithText(dialog, QString::fromUtf8("确定")));
    Set({"08", "00", "08", "00"});
    CustomWidgetTest::Click(CustomWidgetTest::ButtonWithText(dialog, QString::fromUtf8("确定")));
    EXPECT_TRUE(periods.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AddAlarmTimeViewTest, OkHandsBackThePeriodAndCloses)
{
    // The end lies before the start, which is accepted as a period across midnight. The single
    // digits "0" and "6" come back padded in 22:00-06:30.
    Set({"22", "0", "6", "30"});
    CustomWidgetTest::Click(CustomWidgetTest::ButtonWithText(dialog, QString::fromUtf8("确定")));
    EXPECT_EQ(periods, QStringList{"22:00-06:30"});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AddAlarmTimeViewTest, CancelAndCloseHandBackNothing)
{
    Set({"22", "00", "06", "30"});
    CustomWidgetTest::Click(CustomWidgetTest::ButtonWithText(dialog, QString::fromUtf8("取消")));
    EXPECT_FALSE(dialog.isVisible());
    // The same dialog is shown again so that the title bar's button has something to close. The
    // final check on periods covers both ways out.
    dialog.show();
    auto* bar = dialog.findChild<QYkWidget::TitleBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->findChild<QYkWidget::IButton*>(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(periods.isEmpty());
}

}  // namespace
