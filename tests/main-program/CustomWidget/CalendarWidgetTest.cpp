// The date picker: language, paging, the reported date and time, the time fields and the day cells.
#include "WidgetTestSupport.h"

#include "CalendarWidget.h"
#include "CusCalendarWidget.h"
#include "CustomWidgetFixture.h"
#include "MouseEvents.h"
#include "TimeWidget.h"

#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace WidgetTest;

namespace {

// The settings store in a folder of the test's own.
class CalendarTest : public CustomWidgetTest::SettingsFixture
{
protected:
    // A shown panel (off screen) whose layout has placed its children.
    std::unique_ptr<CalendarWidget> ShownPanel()
    {
        auto panel = std::make_unique<CalendarWidget>();
        // Must be set before show(), which would otherwise open a real window.
        panel->setAttribute(Qt::WA_DontShowOnScreen);
        panel->show();
        // Runs the pending layout work; the cell rectangles and click points used later depend on
        // the geometry it sets.
        QApplication::processEvents();
        return panel;
    }

    // Finds the button by its visible caption. The captions passed in are Chinese, so the tests
    // using this rely on the panel being in its default language.
    static QAbstractButton* Button(CalendarWidget& panel, const char* text)
    {
        return CustomWidgetTest::ButtonWithText(panel, QString::fromUtf8(text));
    }

    // The name is the button's object name and has to exist, because the result is used without a
    // null check.
    static void ClickNavigation(CalendarWidget& panel, const char* name)
    {
        panel.findChild<QYkWidget::IButton*>(QString::fromLatin1(name))->click();
    }

    static QString MonthLabel(CalendarWidget& panel)
    {
        return panel.findChild<QYkWidget::Text*>("monthLabel")->GetText();
    }

    // QCalendarWidget gives its inner table view this object name; it is the way to reach the
    // cells, since the class has no public call for them.
    static QTableView* CellView(CusCalendarWidget& grid)
    {
        return grid.findChild<QTableView*>("qt_calendar_calendarview");
    }

    // The cell of a day of the shown month: counted from the first cell showing "1".
    static QModelIndex CellOfDay(CusCalendarWidget& grid, int day)
    {
        // Row 0 holds the day names, so the search starts at row 1. The cells before the first "1"
        // belong to the previous month and are skipped. With Sunday first, March 2024 has its 1 in
        // row 1, column 5, and counting on from there puts day 15 in row 3, column 5.
        const QAbstractItemModel* model = CellView(grid)->model();
        int counted = -1;
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (counted < 0 && index.data().toString() == QLatin1String("1"))
                    counted = 0;
                // The cell showing "1" sets the counter to 0 and is counted at once, so day 1
                // returns that same cell. A day past the month's end runs on into the next month's
                // cells.
                if (counted >= 0 && ++counted == day)
                    return index;
            }
        }
        // An invalid index means that the count ran out of cells; its visual rectangle is empty.
        return {};
    }

    // The cell's rectangle in the grid's coordinates.
    static QRect CellRect(CusCalendarWidget& grid, int day)
    {
        QTableView* view = CellView(grid);
        const QRect rect = view->visualRect(CellOfDay(grid, day));
        // visualRect() is relative to the viewport, while the pixels are read from a picture of
        // the whole grid, so the corner has to be mapped.
        return QRect(view->viewport()->mapTo(&grid, rect.topLeft()), rect.size());
    }

    // Item views take mouse events on their viewport. The cell's rectangle is already in viewport
    // coordinates and needs no mapping here.
    static void ClickDay(CusCalendarWidget& grid, int day)
    {
        QTableView* view = CellView(grid);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(CellOfDay(grid, day)).center());
    }
};

// Looks a time field up by its object name, "hours", "minutes" or "seconds"; the result is null
// for an unknown name.
QYkWidget::TextInput* Field(CalendarWidget& panel, const char* name)
{
    return panel.findChild<QYkWidget::TextInput*>(QString::fromLatin1(name));
}

// Sends one wheel event straight to the widget. dy is the angle delta in eighths of a degree, so
// 120 is one notch of a common wheel and a smaller value is a fine scroll step. sendEvent()
// returns after the event is handled, so the result can be checked at once.
void Wheel(QWidget& widget, int dy)
{
    const QPointF pos(10, 10);
    QWheelEvent event(pos, widget.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// One stored language number with the first weekday and the Monday heading that the grid must then
// show.
struct LanguageCase
{
    int stored;  // -1: no key
    Qt::DayOfWeek firstDay;
    const char* mondayName;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the case in
// a failure message.
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << "language " << c.stored;
}

// The process starts in a locale whose week begins on Monday, so a grid that did not take the
// panel's locale would keep Monday.
class CalendarLanguage : public CalendarTest, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the locale change lies wholly
        // inside its lifetime.
        CalendarTest::SetUp();
        // A default-constructed QLocale is a copy of the current default. It has to be taken
        // before the next line replaces it, or TearDown would restore the German one.
        m_default = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void TearDown() override
    {
        // The default locale is global to the process; left changed, it would reach the tests that
        // run afterwards.
        QLocale::setDefault(m_default);
        CalendarTest::TearDown();
    }

private:
    QLocale m_default;
};

}  // namespace

TEST_P(CalendarLanguage, DayNamesAndFirstDayFollowTheStoredLanguage)
{
    const LanguageCase& c = GetParam();
    // Stored before the panel is built, so that the panel is created under this language.
    SetLanguage(c.stored);
    CalendarWidget panel;
    auto* grid = panel.findChild<CusCalendarWidget*>();
    ASSERT_NE(grid, nullptr);
    // The week's first day follows the locale only when the base class still sees the change.
    EXPECT_EQ(grid->firstDayOfWeek(), c.firstDay);
    const QAbstractItemModel* model = CellView(*grid)->model();
    // Qt numbers Monday 1 and Sunday 7. With Sunday first this gives (1 - 7 + 7) % 7 = 1, the
    // second column; adding 7 keeps the value from going negative.
    const int mondayColumn = (Qt::Monday - c.firstDay + 7) % 7;
    EXPECT_EQ(model->index(0, mondayColumn).data().toString(), QString::fromUtf8(c.mondayName));
}

// A missing key and the numbers 0, 1 and 7 all expect the Chinese names, while 2 and 3 expect
// English and Korean. The week starts on Sunday in each case, which the German default would not
// give.
INSTANTIATE_TEST_SUITE_P(Languages, CalendarLanguage,
                         ::testing::Values(LanguageCase{-1, Qt::Sunday, "一"}, LanguageCase{0, Qt::Sunday, "一"},
                                           LanguageCase{1, Qt::Sunday, "一"}, LanguageCase{2, Qt::Sunday, "M"},
                                           LanguageCase{3, Qt::Sunday, "월"}, LanguageCase{7, Qt::Sunday, "一"}));

TEST_F(CalendarTest, ClickedDayIsReportedOnOk)
{
    // The click needs real cell geometry, so the panel has to be shown here.
    auto panel = ShownPanel();
    auto* grid = panel->findChild<CusCalendarWidget*>();
    QSignalSpy selected(panel.get(), &CalendarWidget::sigSelectDate);
    // Brings March 2024 into view with another day selected, so the later date can come only from
    // the click.
    panel->SetCurDate(QDate(2024, 3, 1));
    ClickDay(*grid, 15);
    EXPECT_TRUE(selected.isEmpty()) << "a day click alone reports nothing";
    EXPECT_TRUE(panel->isVisible());

    Button(*panel, "确定")->click();
    // Argument 0 of the signal is the date text and argument 1 the time text.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(selected.at(0).at(1).toString(), QString()) << "no time was set";
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(CalendarTest, SetCurDateIsReportedWithoutAClick)
{
    CalendarWidget panel;
    QSignalSpy selected(&panel, &CalendarWidget::sigSelectDate);
    // click() works on a hidden window, so the panel is not shown in this test. Each OK click adds
    // one entry to the spy, and the four entries are checked in that order at the end.
    Button(panel, "确定")->click();
    panel.SetCurDate(QDate(2024, 3, 5));
    EXPECT_EQ(MonthLabel(panel), QStringLiteral("2024-03"));
    Button(panel, "确定")->click();
    panel.SetCurDate(QStringLiteral("2023-11-30"));
    EXPECT_EQ(MonthLabel(panel), QStringLiteral("2023-11"));
    EXPECT_EQ(panel.findChild<CusCalendarWidget*>()->selectedDate(), QDate(2023, 11, 30));
    Button(panel, "确定")->click();
    // Not a date: kept as it is, the grid keeps its selection.
    panel.SetCurDate(QStringLiteral("bad"));
    // QDate reports year 0 and month 0 for an invalid date, and the month is padded to two digits,
    // which gives "0-00".
    EXPECT_EQ(MonthLabel(panel), QStringLiteral("0-00"));
    EXPECT_EQ(panel.findChild<CusCalendarWidget*>()->selectedDate(), QDate(2023, 11, 30));
    Button(panel, "确定")->click();

    ASSERT_EQ(selected.count(), 4);
    EXPECT_EQ(selected.at(0).at(0).toString(), QString()) << "nothing chosen yet";
    EXPECT_EQ(selected.at(1).at(0).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(selected.at(2).at(0).toString(), QStringLiteral("2023-11-30"));
    EXPECT_EQ(selected.at(3).at(0).toString(), QStringLiteral("bad"));
}

TEST_F(CalendarTest, PagingShowsYearAndMonth)
{
    CalendarWidget panel;
    // The month a new panel shows before any date is set.
    EXPECT_EQ(MonthLabel(panel), QStringLiteral("2020-06"));
    panel.SetCurDate(QDate(2024, 3, 5));
    struct Step
    {
        const char* button;
        const char* label;
    };
    // The steps build on each other: each one starts from the month the step before it left,
    // beginning at 2024-03.
    const Step steps[] = {{"nextMonth", "2024-04"},     {"previousMonth", "2024-03"}, {"nextYear", "2025-03"},
                          {"previousYear", "2024-03"},  {"previousYear", "2023-03"}};
    for (const Step& step : steps) {
        ClickNavigation(panel, step.button);
        EXPECT_EQ(MonthLabel(panel), QString::fromLatin1(step.label)) << step.button;
    }
    // Paging over the turn of the year has to carry into the year and back again.
    panel.SetCurDate(QDate(2024, 12, 1));
    ClickNavigation(panel, "nextMonth");
    EXPECT_EQ(MonthLabel(panel), QStringLiteral("2025-01"));
    ClickNavigation(panel, "previousMonth");
    EXPECT_EQ(MonthLabel(panel), QStringLiteral("2024-12"));
}

TEST_F(CalendarTest, TodaySelectsAndReportsToday)
{
    CalendarWidget panel;
    QSignalSpy selected(&panel, &CalendarWidget::sigSelectDate);
    // A date far from today, so the button must change both the selection and the shown month for
    // the checks to pass.
    panel.SetCurDate(QDate(2001, 1, 1));
    Button(panel, "今天")->click();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(panel.findChild<CusCalendarWidget*>()->selectedDate(), today);
    EXPECT_EQ(MonthLabel(panel), today.toString("yyyy-MM"));
    Button(panel, "确定")->click();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), today.toString("yyyy-MM-dd"));
}

TEST_F(CalendarTest, TimeRowChangesTheHeight)
{
    CalendarWidget panel;
    EXPECT_EQ(panel.size(), QSize(202, 241));
    panel.SetTimeVisible(true);
    // The time row adds 66 pixels to the height, 241 to 307, and leaves the width alone.
    EXPECT_EQ(panel.size(), QSize(202, 307));
    // isHidden() is used because the panel itself is not shown: isVisible() would be false for its
    // children in either state.
    EXPECT_FALSE(panel.findChild<TimeWidget*>()->parentWidget()->isHidden());
    panel.SetTimeVisible(false);
    EXPECT_EQ(panel.size(), QSize(202, 241));
    EXPECT_TRUE(panel.findChild<TimeWidget*>()->parentWidget()->isHidden());
}

TEST_F(CalendarTest, SetCurTimeFillsTheFields)
{
    CalendarWidget panel;
    panel.SetCurTime(QStringLiteral("08:30:05"));
    EXPECT_EQ(Field(panel, "hours")->text(), QStringLiteral("08"));
    EXPECT_EQ(Field(panel, "minutes")->text(), QStringLiteral("30"));
    EXPECT_EQ(Field(panel, "seconds")->text(), QStringLiteral("05"));
    // The picker's own time is compared as well as the texts, because a field can show something
    // other than the stored value.
    EXPECT_EQ(panel.findChild<TimeWidget*>()->GetCurTime(), QStringLiteral("08:30:05"));

    // Missing parts read 0.
    panel.SetCurTime(QStringLiteral("7"));
    EXPECT_EQ(Field(panel, "hours")->text(), QStringLiteral("07"));
    EXPECT_EQ(Field(panel, "minutes")->text(), QStringLiteral("00"));
    EXPECT_EQ(panel.findChild<TimeWidget*>()->GetCurTime(), QStringLiteral("07:00:00"));
}

TEST_F(CalendarTest, WheelWrapsEachField)
{
    // One wheel step: the field under the pointer, the time before it, the wheel delta, then the
    // field's text and the whole time expected after it.
    struct Case
    {
        const char* field;
        const char* start;
        int delta;
        const char* shown;
        const char* time;
    };
    // A field wraps without carrying into its neighbour: one step up in the minutes of 23:59:59
    // gives 23:00:59, with the hour unchanged. The last case shows that a delta of -15, far less
    // than a notch, still moves by a whole unit, from 30 to 29.
    const Case cases[] = {
        {"hours", "23:59:59", 120, "00", "00:59:59"},   {"hours", "00:00:00", -120, "23", "23:00:00"},
        {"hours", "08:00:00", 120, "09", "09:00:00"},   {"minutes", "23:59:59", 120, "00", "23:00:59"},
        {"minutes", "00:00:00", -120, "59", "00:59:00"}, {"seconds", "23:59:59", 120, "00", "23:59:00"},
        {"seconds", "00:00:00", -120, "59", "00:00:59"}, {"seconds", "00:00:30", -15, "29", "00:00:29"},
    };
    for (const Case& c : cases) {
        // A new panel for each case, so that no field entered in an earlier case can take the
        // wheel.
        CalendarWidget panel;
        auto* picker = panel.findChild<TimeWidget*>();
        panel.SetCurTime(QString::fromLatin1(c.start));
        // The wheel event goes to the picker, not to the field; entering the field first is what
        // tells the picker which value to step.
        SendEnter(*Field(panel, c.field));
        Wheel(*picker, c.delta);
        EXPECT_EQ(Field(panel, c.field)->text(), QString::fromLatin1(c.shown)) << c.field << " " << c.start;
        EXPECT_EQ(picker->GetCurTime(), QString::fromLatin1(c.time)) << c.field << " " << c.start;
    }
}

TEST_F(CalendarTest, TypedDigitsBecomeTheValueOnOk)
{
    auto panel = ShownPanel();
    panel->SetTimeVisible(true);
    panel->SetCurDate(QDate(2024, 3, 5));
    panel->SetCurTime(QStringLiteral("08:30:05"));
    QSignalSpy selected(panel.get(), &CalendarWidget::sigSelectDate);
    QYkWidget::TextInput* hours = Field(*panel, "hours");
    // With the old text selected, the typed digit replaces "08" instead of being added to it.
    hours->selectAll();
    QTest::keyClicks(hours, QStringLiteral("7"));
    EXPECT_EQ(hours->text(), QStringLiteral("7"));

    // OK takes over the typed text even though the field has not lost the focus: "7" is reported
    // as hour 07 and the field is padded to match.
    Button(*panel, "确定")->click();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(1).toString(), QStringLiteral("07:30:05"));
    EXPECT_EQ(hours->text(), QStringLiteral("07"));
}

TEST_F(CalendarTest, TypedDigitsAreClampedWhenTheFieldLosesFocus)
{
    auto panel = std::make_unique<CalendarWidget>();
    panel->SetTimeVisible(true);
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    panel->show();
    // A widget gets the keyboard focus only in the active window, so without this call the wait
    // below would time out.
    QApplication::setActiveWindow(panel.get());
    auto* picker = panel->findChild<TimeWidget*>();
    panel->SetCurTime(QStringLiteral("08:30:05"));

    QYkWidget::TextInput* minutes = Field(*panel, "minutes");
    minutes->setFocus();
    ASSERT_TRUE(WaitFor([&] { return minutes->hasFocus(); }));
    minutes->selectAll();
    // 75 is above the largest minute, so it must become 59, but not before the focus moves.
    QTest::keyClicks(minutes, QStringLiteral("75"));
    EXPECT_EQ(picker->GetCurTime(), QStringLiteral("08:30:05")) << "not yet";
    // Giving the focus to another field takes it from the minutes, and that is the moment the
    // typed value is limited and stored.
    Field(*panel, "seconds")->setFocus();
    ASSERT_TRUE(WaitFor([&] { return !minutes->hasFocus(); }));
    EXPECT_EQ(minutes->text(), QStringLiteral("59"));
    EXPECT_EQ(picker->GetCurTime(), QStringLiteral("08:59:05"));
}

TEST_F(CalendarTest, EmptiedFieldShowsZerosOnLeave)
{
    CalendarWidget panel;
    auto* picker = panel.findChild<TimeWidget*>();
    panel.SetCurTime(QStringLiteral("08:30:05"));
    QYkWidget::TextInput* minutes = Field(panel, "minutes");
    SendEnter(*minutes);
    minutes->clear();
    // Leaving with the pointer is not a loss of focus. It fills the empty field with "00" on
    // screen, while the stored minute stays 30.
    SendLeave(*minutes);
    EXPECT_EQ(minutes->text(), QStringLiteral("00"));
    // Rebuilt from the stored values until the field gives up the focus or OK is pressed.
    EXPECT_EQ(picker->GetCurTime(), QStringLiteral("08:30:05"));
}

TEST_F(CalendarTest, DayCellsPaintTodaySelectionAndHover)
{
    const QDate today = QDate::currentDate();
    // The three days must differ, or their looks would mix. If today is the 1st they are 1, 2 and
    // 3; if it is the 3rd they are 3, 1 and 4. None goes above 4, so they exist in any month.
    const int other = today.day() == 1 ? 2 : 1;
    const int third = today.day() == 3 ? 4 : 3;
    auto panel = ShownPanel();
    auto* grid = panel->findChild<CusCalendarWidget*>();
    // Selects another day of the current month, so that today's cell is in view without being
    // selected.
    panel->SetCurDate(QDate(today.year(), today.month(), other));

    // Takes a new picture on every call, so each check sees the present state. dx and dy count
    // from the cell's top left corner.
    const auto pixel = [&](int day, int dx, int dy) {
        const QRect cell = CellRect(*grid, day);
        return grid->grab().toImage().pixelColor(cell.x() + dx, cell.y() + dy);
    };
    const QColor blue("#4C84FF");
    // Today: a one-pixel blue ring inside the 22 x 22 square at (3, 2).
    EXPECT_TRUE(Near(pixel(today.day(), 3, 13), blue, 4));
    // The point (4, 13) lies just inside the ring's left edge: white under a ring, blue under a
    // filled square. The later checks use it to tell the two apart.
    EXPECT_TRUE(Near(pixel(today.day(), 4, 13), Qt::white, 4));
    EXPECT_TRUE(Near(pixel(today.day(), 14, 2), blue, 4));
    EXPECT_TRUE(Near(pixel(today.day(), 14, 4), Qt::white, 4));
    // The square starts at y = 2 and is 22 high, so its last row is 2 + 22 - 1 = 23.
    EXPECT_TRUE(Near(pixel(today.day(), 14, 23), blue, 4));
    // The selected day: a filled square.
    EXPECT_TRUE(Near(pixel(other, 4, 13), blue, 4));

    // Selected today: filled as well.
    panel->SetCurDate(today);
    EXPECT_TRUE(Near(pixel(today.day(), 4, 13), blue, 4));
    // The earlier selection must lose its fill when the selection moves.
    EXPECT_TRUE(Near(pixel(other, 4, 13), Qt::white, 4));

    // The cell under the pointer, while the pointer is inside the grid.
    const QRect hovered = CellRect(*grid, third);
    QTableView* view = CellView(*grid);
    // The grid has to be entered before the move, as the hover colour is tied to the pointer being
    // inside it. This day is neither today nor selected, so hovering alone changes its colour.
    SendEnter(*grid);
    // The rectangle is in grid coordinates, but the move event is handled by the viewport, so the
    // point is mapped back.
    MouseEvents::Move(*view->viewport(), view->viewport()->mapFrom(grid, hovered.center()), Qt::NoButton);
    EXPECT_TRUE(Near(pixel(third, 4, 13), QColor("#EDF2FF"), 4));
    SendLeave(*grid);
    EXPECT_TRUE(Near(pixel(third, 4, 13), Qt::white, 4));
}
