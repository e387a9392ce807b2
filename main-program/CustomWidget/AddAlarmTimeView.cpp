/*
 * Builds a small dialog with two rows of hour and minute fields and turns their four values into
 * one text. The constructor hands the fields from its initialiser list to AddTimeRow, once for
 * each end of the period. OK runs OnOk, which compares the fields, emits the text and then closes;
 * cancel closes without emitting.
 */
#include "AddAlarmTimeView.h"

#include "DialogParts.h"
#include "TimeNumWidget.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

using namespace DialogParts;

namespace {
const QSize kSize(440, 335);
constexpr int kHours = 24;
constexpr int kMinutes = 60;
}  // namespace

// The four fields are children of the dialog, so Qt deletes them with it. They have to exist
// before AddTimeRow lays them out.
AddAlarmTimeView::AddAlarmTimeView(QWidget* parent)
    : Window(kSize, parent),
      m_startHour(new TimeNumWidget(kHours, this)),
      m_startMinute(new TimeNumWidget(kMinutes, this)),
      m_endHour(new TimeNumWidget(kHours, this)),
      m_endMinute(new TimeNumWidget(kMinutes, this))
{
    const TitleStyle style{QStringLiteral(":/UI/top_btn_close_nor.png"), 20, true, true, QStringLiteral("#f0f0f0")};
    QYkWidget::VBLayout* column = Frame(this, kSize, tr("添加时间段"), 170, style, true);
    SetTranslucent(true);

    AddGap(column, 40);
    AddTimeRow(column, tr("开始时间"), m_startHour, m_startMinute);
    AddGap(column, 30);
    AddTimeRow(column, tr("结束时间"), m_endHour, m_endMinute);
    AddGap(column, 37);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    AddCentredButtonRow(column, cancel, ok);
    column->addItem(new QYkWidget::FSItem());

    connect(cancel, &QYkWidget::TButton::clicked, this, &QWidget::close);
    connect(ok, &QYkWidget::TButton::clicked, this, &AddAlarmTimeView::OnOk);
}

void AddAlarmTimeView::AddTimeRow(QBoxLayout* column, const QString& label, TimeNumWidget* hour,
                                  TimeNumWidget* minute)
{
    auto text = [this](const QString& caption) {
        auto* item = new QYkWidget::Text(caption, this);
        item->SetFontSize(16);
        item->SetColor(QColor(QStringLiteral("#5E5E5E")));
        return item;
    };
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(text(label));
    row->addItem(new QYkWidget::HSItem(27));
    row->addWidget(hour);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(text(tr("时")));
    row->addItem(new QYkWidget::HSItem(20));
    row->addWidget(minute);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(text(tr("分")));
    row->addItem(new QYkWidget::FSItem());
    row->addItem(new QYkWidget::VSItem(42));
    column->addLayout(row);
}

// A period is refused when both hour and minute match: 08:00 to 08:30 passes, and so does 22:00 to
// 06:00, since the order is not checked.
void AddAlarmTimeView::OnOk()
{
    // An empty period is refused without a word.
    if (m_startHour->Value() == m_endHour->Value() && m_startMinute->Value() == m_endMinute->Value())
        return;
    // The text needs a name of its own because the signal takes a non-const reference. With the
    // fields at 8, 5, 17 and 30 it reads 08:05-17:30.
    QString time = QStringLiteral("%1:%2-%3:%4")
                       .arg(TimeNumWidget::TwoDigits(m_startHour->Value()),
                            TimeNumWidget::TwoDigits(m_startMinute->Value()),
                            TimeNumWidget::TwoDigits(m_endHour->Value()), TimeNumWidget::TwoDigits(m_endMinute->Value()));
    emit sigAddTime(time);
    close();
}
