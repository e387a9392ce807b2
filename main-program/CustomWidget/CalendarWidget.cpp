/*
 * Builds a date panel from a month navigation row, a calendar grid, a time row that starts hidden
 * and a row with two buttons. The chosen date is kept as text in m_chosenDate, apart from the
 * grid's own selection; a click on a day, the today button and both SetCurDate overloads write it.
 * Turning the pages changes the month label but not the choice. The sure button reads the time,
 * reports date and time in one signal and hides the panel.
 */
#include "CalendarWidget.h"

#include "CusCalendarWidget.h"
#include "SettingsLanguage.h"
#include "TimeWidget.h"

#include "widgets/ButtonColors.h"
#include "widgets/FontFamilies.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QLocale>
#include <QTextCharFormat>

#include <fmt/format.h>

namespace {

// The width is the 200 pixel grid plus a margin of one pixel on each side. The two heights differ
// by 66, the height of the time row, so a change to that row must be repeated here.
constexpr int kWidth = 202;
constexpr int kHeightWithoutTime = 241;
constexpr int kHeightWithTime = 307;
// Used both to read and to write dates. SetCurDate(QString) also relies on its layout when it cuts
// the year and the month out by position.
const char* const kDateFormat = "yyyy-MM-dd";

// Pads the month to two digits but leaves the year as it is: month 3 becomes "03".
QString MonthText(int year, int month)
{
    return QString::fromStdString(fmt::format("{:d}-{:02d}", year, month));
}

// Built at the first call and then shared by both buttons and by later panels.
const QYkWidget::ButtonColors& BottomButtonColors()
{
    static const QYkWidget::ButtonColors colors(
        {QColor("#4c84ff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")},
        {QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent)},
        {QColor("#ffffff"), QColor("#e5e5e5"), QColor("#cccccc"), QColor("#ffffff")},
        {QColor("#4c84ff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")});
    return colors;
}

// A white row of the panel with its separating lines (border widths top, right, bottom, left).
QWidget* Row(QWidget* parent, int height, const char* borderWidths)
{
    auto* row = new QWidget(parent);
    row->setFixedHeight(height);
    row->setStyleSheet(QStringLiteral("QWidget{ background: #ffffff;border-width: %1;border-style: solid;"
                                      "border-color: #ebebeb }")
                           .arg(QLatin1String(borderWidths)));
    return row;
}

QYkWidget::Text* Caption(const QString& text, QWidget* parent)
{
    auto* caption = new QYkWidget::Text(text, parent);
    caption->SetFontSize(14);
    caption->SetColor(QColor("#5E5E5E"));
    return caption;
}

}  // namespace

// The rows are added from top to bottom, and the connections come last because the Build methods
// create the buttons they use.
CalendarWidget::CalendarWidget(QWidget* parent) : Widget(parent)
{
    setMouseTracking(true);
    setFixedSize(kWidth, kHeightWithoutTime);
    SetBorder("#ebebeb", 1);
    SetRadius(0);
    SetBackgroundColor("#ffffff");

    auto* column = new QYkWidget::VBLayout;
    column->setContentsMargins(1, 1, 1, 0);
    setLayout(column);
    column->addWidget(BuildNavigationRow());

    m_grid = new CusCalendarWidget(this);
    m_grid->setFixedSize(200, 177);
    ApplyLanguage();
    m_grid->setNavigationBarVisible(false);
    m_grid->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_grid->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    QTextCharFormat format;
    format.setForeground(QColor("#5E5E5E"));
    format.setBackground(QColor("#ffffff"));
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setWeight(57);
    font.setPixelSize(14);
    format.setFont(font);
    m_grid->setHeaderTextFormat(format);
    // Weekends look like weekdays.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        m_grid->setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), format);
    m_grid->setStyleSheet(QStringLiteral("QAbstractItemView:disabled { color: #cccccc; }"));
    column->addWidget(m_grid);

    column->addWidget(BuildTimeRow());
    column->addWidget(BuildButtonRow());

    // The four arrows turn the grid's page and leave its selected date alone, so m_chosenDate
    // still holds the old day until another one is clicked.
    connect(m_previousYear, &QAbstractButton::clicked, m_grid, &QCalendarWidget::showPreviousYear);
    connect(m_nextYear, &QAbstractButton::clicked, m_grid, &QCalendarWidget::showNextYear);
    connect(m_previousMonth, &QAbstractButton::clicked, m_grid, &QCalendarWidget::showPreviousMonth);
    connect(m_nextMonth, &QAbstractButton::clicked, m_grid, &QCalendarWidget::showNextMonth);
    connect(m_today, &QAbstractButton::clicked, this, &CalendarWidget::OnToday);
    connect(m_sure, &QAbstractButton::clicked, this, &CalendarWidget::OnSure);
    // The grid sends clicked for the mouse only, not for setSelectedDate. That is why OnToday and
    // SetCurDate write m_chosenDate themselves.
    connect(m_grid, &QCalendarWidget::clicked, this,
            [this](const QDate& date) { m_chosenDate = date.toString(kDateFormat); });
    // Keeps the label right however the page was turned, by an arrow or by the grid itself.
    connect(m_grid, &QCalendarWidget::currentPageChanged, this, &CalendarWidget::ShowMonth);
}

QWidget* CalendarWidget::BuildNavigationRow()
{
    QWidget* navigation = Row(this, 30, "0px 0px 1px 0px");
    auto* row = new QYkWidget::HBLayout(navigation);
    m_previousYear = new QYkWidget::IButton(QStringLiteral(":/UI/playback_btn_lastyear_date.png"), navigation);
    m_previousYear->setObjectName(QStringLiteral("previousYear"));
    m_previousMonth = new QYkWidget::IButton(QStringLiteral(":/UI/playback_btn_lastmonth_date.png"), navigation);
    m_previousMonth->setObjectName(QStringLiteral("previousMonth"));
    // A placeholder that stays until the first SetCurDate or page change.
    m_monthLabel = new QYkWidget::Text(QStringLiteral("2020-06"), navigation);
    m_monthLabel->setObjectName(QStringLiteral("monthLabel"));
    m_monthLabel->SetNoAutoWidth(true);
    // With a fixed width the arrows beside the label don't move when its text changes.
    m_monthLabel->setFixedWidth(54);
    m_nextMonth = new QYkWidget::IButton(QStringLiteral(":/UI/playback_btn_nextmonthr_date.png"), navigation);
    m_nextMonth->setObjectName(QStringLiteral("nextMonth"));
    m_nextYear = new QYkWidget::IButton(QStringLiteral(":/UI/playback_btn_nextyear_date.png"), navigation);
    m_nextYear->setObjectName(QStringLiteral("nextYear"));

    row->addItem(new QYkWidget::HSItem(8));
    row->addWidget(m_previousYear);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(m_previousMonth);
    row->addItem(new QYkWidget::VSItem(30));
    row->addWidget(m_monthLabel);
    row->addItem(new QYkWidget::VSItem(30));
    row->addWidget(m_nextMonth);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(m_nextYear);
    row->addItem(new QYkWidget::HSItem(8));
    return navigation;
}

QWidget* CalendarWidget::BuildTimeRow()
{
    m_timeRow = Row(this, 66, "1px 0px 0px 0px");
    // Matches the height without time that the constructor sets. The time picker exists even while
    // the row is hidden, so OnSure can use it without asking which form the panel has.
    m_timeRow->hide();
    auto* rows = new QYkWidget::VBLayout(m_timeRow);
    rows->addItem(new QYkWidget::VSItem(3));

    auto* captions = new QYkWidget::HBLayout;
    captions->addItem(new QYkWidget::HSItem(43));
    captions->addWidget(Caption(tr("时"), m_timeRow));
    captions->addItem(new QYkWidget::VSItem(30));
    captions->addWidget(Caption(tr("分"), m_timeRow));
    captions->addItem(new QYkWidget::VSItem(30));
    captions->addWidget(Caption(tr("秒"), m_timeRow));
    captions->addItem(new QYkWidget::HSItem(43));
    rows->addLayout(captions);

    auto* fields = new QYkWidget::HBLayout;
    m_timePicker = new TimeWidget(m_timeRow);
    fields->addItem(new QYkWidget::VSItem(30));
    fields->addWidget(m_timePicker);
    fields->addItem(new QYkWidget::VSItem(30));
    rows->addLayout(fields);
    rows->addItem(new QYkWidget::VSItem(3));
    return m_timeRow;
}

QWidget* CalendarWidget::BuildButtonRow()
{
    QWidget* buttons = Row(this, 34, "1px 0px 1px 0px");
    auto* row = new QYkWidget::HBLayout(buttons);
    m_today = new QYkWidget::TButton(tr("今天"), buttons);
    m_today->setFixedSize(50, 14);
    m_sure = new QYkWidget::TButton(tr("确定"), buttons);
    m_sure->setFixedSize(55, 14);
    for (QYkWidget::TButton* button : {m_today, m_sure}) {
        button->SetColors(BottomButtonColors());
        button->SetFlat(true, true);
    }
    row->addItem(new QYkWidget::HSItem(20));
    row->addWidget(m_today);
    row->addItem(new QYkWidget::VSItem(32));
    row->addWidget(m_sure);
    row->addItem(new QYkWidget::HSItem(20));
    return buttons;
}

void CalendarWidget::ApplyLanguage()
{
    // The children, the grid's day names among them, follow the panel's locale.
    setLocale(QLocale(QLocale::Chinese, QLocale::AnyCountry));
    // Any value but the Korean and the English one keeps the Chinese locale set above. The setting
    // is read during construction only, so a panel that already exists keeps its language.
    const int language = SettingsLanguage::Read();
    if (language == SettingsLanguage::kKorean)
        setLocale(QLocale(QLocale::Korean));
    else if (language == SettingsLanguage::kEnglish)
        setLocale(QLocale(QLocale::English));
}

// Row and height must change together: the panel's height is fixed and would not grow by itself to
// make room for the row.
void CalendarWidget::SetTimeVisible(bool on)
{
    m_timeRow->setVisible(on);
    setFixedHeight(on ? kHeightWithTime : kHeightWithoutTime);
}

void CalendarWidget::SetCurDate(QString date)
{
    m_chosenDate = date;
    m_grid->setSelectedDate(QDate::fromString(date, kDateFormat));
    // Cut out by position, characters 0 to 3 for the year and 5 to 6 for the month, without asking
    // whether the date is valid. Parts that aren't numbers count as 0, so an empty string shows
    // "0-00". The label is set here directly because the grid reports a page only when it changes.
    m_monthLabel->SetText(MonthText(date.mid(0, 4).toInt(), date.mid(5, 2).toInt()));
}

// An invalid date leaves m_chosenDate empty, and the sure button would then report an empty date.
void CalendarWidget::SetCurDate(QDate date)
{
    m_grid->setSelectedDate(date);
    m_chosenDate = date.toString(kDateFormat);
    m_monthLabel->SetText(MonthText(date.year(), date.month()));
}

void CalendarWidget::SetCurTime(QString time)
{
    m_timePicker->SetCurTime(time);
}

void CalendarWidget::ShowMonth(int year, int month)
{
    m_monthLabel->SetText(MonthText(year, month));
}

void CalendarWidget::OnToday()
{
    const QDate today = QDate::currentDate();
    m_grid->setSelectedDate(today);
    m_chosenDate = today.toString(kDateFormat);
    // Brings the current month back into view if the user had paged away; the page change then
    // updates the label through ShowMonth. The panel stays open, since only the sure button
    // reports the choice.
    m_grid->showToday();
}

// The typed values are applied before the time is read, so that the signal carries them. The panel
// is hidden after the signal, so directly connected slots run while it is still visible.
void CalendarWidget::OnSure()
{
    m_timePicker->ApplyTypedValues();
    emit sigSelectDate(m_chosenDate, m_timePicker->GetCurTime());
    hide();
}
