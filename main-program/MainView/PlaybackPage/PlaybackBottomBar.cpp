/*
 * Lays out the bar under the player, where a recording is picked either on a time line or from a
 * strip of the event set. The mode switch alone holds the mode: EventSetMode reads it, while
 * ShowMode merely changes the label and swaps the two widgets, so the owner has to call it when
 * the switch changes. The calendar sits in a separate popup host, because it is far taller than
 * the bar.
 */
#include "PlaybackBottomBar.h"

#include "CalendarWidget.h"
#include "PlaybackTexts.h"
#include "SwitchTButton.h"
#include "TFPlaybackVideoList.h"
#include "TimeLineWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QDate>

namespace {
// Below this width FitWindowWidth leaves the widths as they are.
constexpr int kMinWindowWidth = 1280;

QYkWidget::Text* BlueLabel(const QString& text, int width, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetColor(QColor(QStringLiteral("#0080FF")));
    label->SetFontSize(12);
    label->setFixedWidth(width);
    return label;
}
}  // namespace

// For languages 2 and 3 the mode column grows from 38 to 60 pixels and the time line shrinks from
// 633 to 550. The popup host must be an ancestor of the bar, since OpenCalendar maps coordinates
// up to it.
PlaybackBottomBar::PlaybackBottomBar(int tab, int language, QWidget* popupHost, QWidget* parent)
    : QWidget(parent), m_wideLabels(language == 2 || language == 3), m_popupHost(popupHost)
{
    setObjectName(QStringLiteral("playbackBottomBar"));
    setFixedHeight(80);
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        ".PlaybackBottomBar{ background: #ffffff;border-width: 1px 1px 1px 0px;border-style: solid;border-color: #e6e6e6 }"));
    auto* row = new QYkWidget::HBLayout(this);

    auto* tabColumn = new QYkWidget::VBLayout;
    tabColumn->addItem(new QYkWidget::VSItem(6));
    m_tabs = new SwitchTButton({PlaybackTexts::tr("预览"), PlaybackTexts::tr("卡回放"), PlaybackTexts::tr("云录像")}, 12, 32,
                               this);
    m_tabs->setObjectName(QStringLiteral("playbackTabs"));
    m_tabs->setFixedHeight(26);
    m_tabs->SetCurrentIndex(tab);
    tabColumn->addWidget(m_tabs);
    auto* modeRow = new QYkWidget::HBLayout;
    modeRow->addItem(new QYkWidget::FSItem);
    auto* modeColumn = new QYkWidget::VBLayout;
    const QString switchImage = QStringLiteral(":/UI/time-axis_btn_switch_sel.png");
    // Both states use the same image; the label below tells the modes apart.
    m_modeSwitch = new QYkWidget::CheckBox(switchImage, switchImage, this);
    m_modeSwitch->setObjectName(QStringLiteral("playbackModeSwitch"));
    modeColumn->addWidget(m_modeSwitch, 0, Qt::AlignHCenter);
    modeColumn->addItem(new QYkWidget::VSItem(5));
    m_modeLabel = BlueLabel(PlaybackTexts::tr("时间轴"), 35, this);
    modeColumn->addWidget(m_modeLabel, 0, Qt::AlignHCenter);
    auto* modeBox = new QWidget(this);
    modeBox->setFixedWidth(m_wideLabels ? 60 : 38);
    modeBox->setLayout(modeColumn);
    modeRow->addWidget(modeBox);
    tabColumn->addLayout(modeRow);
    row->addLayout(tabColumn);
    row->addItem(new QYkWidget::HSItem(11));

    m_timeLine = new TimeLineWidget(this);
    m_timeLine->setObjectName(QStringLiteral("playbackTimeLine"));
    m_timeLine->setFixedSize(m_wideLabels ? 550 : 633, 72);
    row->addWidget(m_timeLine);
    m_strip = new TFPlaybackVideoList(this);
    m_strip->setObjectName(QStringLiteral("playbackStrip"));
    m_strip->setFixedHeight(60);
    // The bar starts in time line mode, matching the label set above.
    m_strip->hide();
    row->addWidget(m_strip);
    row->addItem(new QYkWidget::HSItem(10));

    auto* dateBox = new QWidget(this);
    dateBox->setFixedWidth(26);
    auto* dateColumn = new QYkWidget::VBLayout(dateBox);
    m_dateButton = new QYkWidget::IButton(QStringLiteral(":/UI/time-axis_btn_date_sel.png"), dateBox);
    m_dateButton->setObjectName(QStringLiteral("playbackDateButton"));
    dateColumn->addWidget(m_dateButton);
    dateColumn->addItem(new QYkWidget::VSItem(5));
    dateColumn->addWidget(BlueLabel(PlaybackTexts::tr("日期"), 26, dateBox));
    row->addWidget(dateBox);
    row->addItem(new QYkWidget::FSItem);

    m_calendar = new CalendarWidget(popupHost);
    m_calendar->setObjectName(QStringLiteral("playbackCalendar"));
    m_calendar->hide();
}

bool PlaybackBottomBar::EventSetMode() const
{
    return m_modeSwitch->IsChecked();
}

void PlaybackBottomBar::ShowMode(bool eventSet)
{
    m_modeLabel->SetText(eventSet ? PlaybackTexts::tr("事件集") : PlaybackTexts::tr("时间轴"));
    m_timeLine->setVisible(!eventSet);
    m_strip->setVisible(eventSet);
}

void PlaybackBottomBar::OpenCalendar(const QDate& day)
{
    m_calendar->SetCurDate(day);
    const QPoint corner = m_dateButton->mapTo(m_popupHost, QPoint(0, 0));
    // Shifts the calendar up and to the left of the button: with the button at (700, 620) in the
    // host it opens at (507, 369).
    m_calendar->move(corner - QPoint(193, 251));
    m_calendar->show();
    // The calendar shares its host with the rest of the page and could otherwise open behind a
    // sibling.
    m_calendar->raise();
}

void PlaybackBottomBar::FitWindowWidth(int windowWidth)
{
    if (windowWidth < kMinWindowWidth)
        return;
    const int room = windowWidth - 250;
    m_strip->setFixedWidth(room * 578 / 1030);
    m_timeLine->setFixedWidth(room * (m_wideLabels ? 550 : 628) / 1030);
}
