/*
 * Keeps three forms of one time: the field texts, the numbers in m_values and the joined string in
 * m_time. RebuildTime reads m_values, not the texts, so typed digits count only once
 * ApplyTypedValue has taken them over, when a field loses the focus or ApplyTypedValues is called.
 * The wheel and SetCurTime change m_values first and then show it, and a changed text sets off
 * RebuildTime through textChanged.
 */
#include "TimeWidget.h"

#include "widgets/HBLayout.h"
#include "widgets/TextInput.h"

#include <QRegExp>
#include <QRegExpValidator>
#include <QWheelEvent>

#include <fmt/format.h>

#include <algorithm>

namespace {

// Keys of m_fields and m_values. m_activeField starts at 0, so the wheel turns the hours until the
// pointer has entered a field.
constexpr int kHours = 0;
constexpr int kMinutes = 1;
constexpr int kSeconds = 2;

// Values wrap at 24 hours and at 60 minutes or seconds.
int Limit(int key)
{
    return key == kHours ? 24 : 60;
}

QString TwoDigits(int value)
{
    return QString::fromStdString(fmt::format("{:02d}", value));
}

// Characters from..from+1 of the time text as a number; 0 where they are none.
int NumberAt(const QString& time, int from)
{
    return time.mid(from, 2).toInt();
}

}  // namespace

TimeWidget::TimeWidget(QWidget* parent) : Widget(parent)
{
    setFixedSize(150, 30);
    setMouseTracking(true);
    SetBackgroundColor("#ffffff");
    SetBorder("#EBEBEB", 1);
    SetRadius(0);

    m_normalColors = {QColor(Qt::transparent), QColor("#4C84FF"), QColor("#5E5E5E"), QColor("#cccccc")};
    m_activeColors = {QColor(Qt::transparent), QColor("#4C84FF"), QColor("#4C84FF"), QColor("#cccccc")};

    // A number with at least one digit that is not 0, or nothing but line feeds (nothing at all included).
    auto* validator = new QRegExpValidator(
        QRegExp(QStringLiteral("(^[0-9]*[1-9][0-9]*$)|(^[\n]*$)"), Qt::CaseSensitive), this);

    auto* row = new QYkWidget::HBLayout(this);
    auto* middle = new QWidget(this);
    middle->setFixedWidth(50);
    middle->setStyleSheet(QStringLiteral(
        "QWidget{ background: #ffffff;border-width: 1px 1px 1px 1px;border-style: solid;border-color: #EBEBEB }"));
    auto* middleRow = new QYkWidget::HBLayout(middle);

    for (int key : {kHours, kMinutes, kSeconds}) {
        auto* field = new QYkWidget::TextInput(key == kMinutes ? middle : this);
        field->setObjectName(key == kHours ? QStringLiteral("hours")
                             : key == kMinutes ? QStringLiteral("minutes") : QStringLiteral("seconds"));
        field->SetRadius(0);
        field->setMaxLength(2);
        field->setValidator(validator);
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        field->setFixedSize(50, 30);
        field->setAlignment(Qt::AlignCenter);
        field->SetFontSize(12);
        field->SetColors(m_normalColors);
        field->setText(QStringLiteral("00"));
        m_fields.insert(key, field);
        m_values.insert(key, 0);
    }
    row->addWidget(m_fields[kHours]);
    middleRow->addWidget(m_fields[kMinutes]);
    row->addWidget(middle);
    row->addWidget(m_fields[kSeconds]);

    // Connected only after the fields have their "00", so building the widget does not run
    // RebuildTime and m_time stays empty.
    for (int key : {kHours, kMinutes, kSeconds}) {
        QYkWidget::TextInput* field = m_fields[key];
        connect(field, &QYkWidget::TextInput::sigEnter, this, [this, key, field] {
            m_activeField = key;
            field->SetColors(m_activeColors);
        });
        connect(field, &QYkWidget::TextInput::sigLeave, this, [this, field] {
            // Only the text is filled in here; m_values keeps its number until ApplyTypedValue
            // reads the field.
            if (field->text().isEmpty())
                field->setText(QStringLiteral("00"));
            field->SetColors(m_normalColors);
        });
        connect(field, &QLineEdit::textChanged, this, &TimeWidget::RebuildTime);
        connect(field, &QYkWidget::TextInput::hasFocusChanged, this, [this, key, field] {
            if (!field->hasFocus())
                ApplyTypedValue(key);
        });
    }
}

void TimeWidget::ApplyTypedValues()
{
    for (int key : m_fields.keys())
        ApplyTypedValue(key);
}

void TimeWidget::ApplyTypedValue(int key)
{
    // The validator lets only digits in, at most two of them; an emptied field counts as 0.
    const QString text = m_fields[key]->text();
    // "7" gives 7 and is rewritten as "07"; "99" in the minutes gives 59.
    const int value = std::clamp(text.toInt(), 0, Limit(key) - 1);
    // Nothing new was typed, so m_time stays as it is, even if still empty.
    if (value == m_values[key] && text == TwoDigits(value))
        return;
    m_values[key] = value;
    ShowValue(key);
    // Needed besides textChanged: a typed "45" already has its two digits, so ShowValue changes no
    // text and no signal comes.
    RebuildTime();
}

void TimeWidget::SetCurTime(QString time)
{
    m_time = time;
    // In "08:05:30" the numbers start at 0, 3 and 6. All three are stored before the first field
    // is shown, because a changed text rebuilds m_time from m_values and would otherwise mix new
    // and old numbers.
    m_values[kHours] = NumberAt(time, 0);
    m_values[kMinutes] = NumberAt(time, 3);
    m_values[kSeconds] = NumberAt(time, 6);
    for (int key : m_fields.keys())
        ShowValue(key);
}

void TimeWidget::wheelEvent(QWheelEvent* e)
{
    // Vertical unless the turn is mostly sideways; the vertical delta decides the direction.
    const QPoint delta = e->angleDelta();
    if (qAbs(delta.x()) <= qAbs(delta.y())) {
        const int limit = Limit(m_activeField);
        // A reference into the map, so the steps below change the stored value itself: hours go
        // 23, 24, 0 upwards and 0, -1, 23 downwards.
        int& value = m_values[m_activeField];
        if (delta.y() > 0) {
            ++value;
            // At or beyond the limit, so a value set from outside the range still wraps.
            if (value >= limit)
                value = 0;
        } else {
            --value;
            if (value < 0)
                value = limit - 1;
        }
        // Moving the focus first makes another field that had it apply its typed digits before
        // this one is shown.
        m_fields[m_activeField]->setFocus(Qt::OtherFocusReason);
        ShowValue(m_activeField);
    }
    // Accepted for sideways turns too, so they do not go on to the parent.
    e->accept();
}

void TimeWidget::ShowValue(int key)
{
    m_fields[key]->setText(TwoDigits(m_values[key]));
}

void TimeWidget::RebuildTime()
{
    m_time = QString::fromStdString(
        fmt::format("{:02d}:{:02d}:{:02d}", m_values[kHours], m_values[kMinutes], m_values[kSeconds]));
}
