/*
 * Keeps one number in 0 .. limit - 1 and the input's text in step. Buttons and wheel change
 * m_value first and write it out through ShowValue; typing goes the other way, from the text
 * through OnTextChanged into m_value. ShowValue's setText fires textChanged too, which settles at
 * once because the text read back already equals the value. The border colour follows the pointer
 * and the input's focus, whichever changed last.
 */
#include "TimeNumWidget.h"

#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/Line.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"

#include <QRegularExpressionValidator>
#include <QWheelEvent>

#include <cstdlib>

namespace {
const QString kBorder = QStringLiteral("#999999");
const QString kActiveBorder = QStringLiteral("#4C84FF");
constexpr int kInputWidth = 70;
constexpr int kHeight = 42;
// What is left beside the input and its separator.
const QSize kArrowSize(84 - kInputWidth - 1, (kHeight - 1) / 2);

// kArrowSize works out as 84 - 70 - 1 = 13 wide and (42 - 1) / 2 = 20 high, so the strip is scaled
// to 52 x 20.
QYkWidget::IButton* MakeArrow(const QString& image, QWidget* parent)
{
    // The strip's four state frames, each scaled to the arrow column.
    const QPixmap strip = QPixmap(image).scaled(4 * kArrowSize.width(), kArrowSize.height(), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
    auto* button = new QYkWidget::IButton(QStringList(), parent);
    button->AddPixmap(strip);
    button->SetImageIndex(0);
    // A click leaves the focus where it is; ShowValue then hands it to the input.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QYkWidget::Line* MakeLine(QWidget* parent)
{
    auto* line = new QYkWidget::Line(parent);
    line->SetColor(QColor(kBorder));
    return line;
}
}  // namespace

TimeNumWidget::TimeNumWidget(int limit, QWidget* parent)
    : Widget(parent),
      m_limit(limit),
      m_input(new QYkWidget::TextInput(this)),
      m_up(MakeArrow(QStringLiteral(":/UI/btn_upward.png"), this)),
      m_down(MakeArrow(QStringLiteral(":/UI/btn_down.png"), this))
{
    setFixedSize(84, kHeight);
    SetRadius(6);
    SetBackgroundColor(QStringLiteral("#ffffff"));
    SetBorder(kBorder, 1);
    setMouseTracking(true);

    const QColor transparent(Qt::transparent);
    m_normalColors = {transparent, transparent, QColor(kBorder), QColor(kBorder)};
    m_hoverColors = {transparent, transparent, QColor(kActiveBorder), QColor(QStringLiteral("#cccccc"))};
    m_input->setFixedSize(kInputWidth, kHeight);
    m_input->setAlignment(Qt::AlignCenter);
    m_input->SetFontSize(16);
    m_input->SetRadius(0);
    m_input->setMaxLength(2);
    // Without input methods no composition starts in a field meant for plain digits.
    m_input->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Up to two digits, also "0" and "00"; the value is then kept within the field's range.
    m_input->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,2}$")), m_input));
    m_input->SetColors(m_normalColors);
    // Set before textChanged is connected; m_value already starts at 0, so the two agree.
    m_input->setText(QStringLiteral("00"));

    auto* vertical = MakeLine(this);
    vertical->SetVertical();
    auto* horizontal = MakeLine(this);
    horizontal->SetHorizontal();
    auto* arrows = new QYkWidget::VBLayout();
    arrows->addWidget(m_up);
    arrows->addWidget(horizontal);
    arrows->addWidget(m_down);
    auto* row = new QYkWidget::HBLayout(this);
    row->addWidget(m_input);
    row->addWidget(vertical);
    row->addLayout(arrows);

    connect(m_up, &QYkWidget::IButton::clicked, this, &TimeNumWidget::StepUp);
    connect(m_down, &QYkWidget::IButton::clicked, this, &TimeNumWidget::StepDown);
    connect(m_input, &QLineEdit::textChanged, this, &TimeNumWidget::OnTextChanged);
    connect(m_input, &QYkWidget::TextInput::hasFocusChanged, this, &TimeNumWidget::OnFocusChanged);
    connect(m_input, &QYkWidget::TextInput::sigEnter, this, [this] { m_input->SetColors(m_hoverColors); });
    connect(m_input, &QYkWidget::TextInput::sigLeave, this, [this] { m_input->SetColors(m_normalColors); });
}

void TimeNumWidget::StepUp()
{
    // With limit 24, 23 + 1 reaches the limit and becomes 0.
    m_value = m_value + 1 >= m_limit ? 0 : m_value + 1;
    ShowValue();
}

void TimeNumWidget::StepDown()
{
    // Below 0 the value becomes limit - 1, so 0 steps down to 23 or 59.
    m_value = m_value - 1 < 0 ? m_limit - 1 : m_value - 1;
    ShowValue();
}

QString TimeNumWidget::TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void TimeNumWidget::ShowValue()
{
    m_input->setText(TwoDigits(m_value));
    m_input->setFocus();
}

void TimeNumWidget::OnTextChanged(const QString& text)
{
    // An emptied field parses as 0 and stays empty. "75" with limit 60 becomes 59, and the setText
    // below calls this method once more, now with nothing left to correct. A lone "7" is not
    // padded here: "07" would fill the field and leave no room for a second digit.
    const int typed = text.toInt();
    m_value = qBound(0, typed, m_limit - 1);
    // A value past the field's range is corrected where it was typed.
    if (typed != m_value)
        m_input->setText(QString::number(m_value));
}

void TimeNumWidget::OnFocusChanged()
{
    SetBorder(m_input->hasFocus() ? kActiveBorder : kBorder, 1);
}

void TimeNumWidget::enterEvent(QEvent* event)
{
    SetBorder(kActiveBorder, 1);
    Widget::enterEvent(event);
}

void TimeNumWidget::leaveEvent(QEvent* event)
{
    SetBorder(kBorder, 1);
    Widget::leaveEvent(event);
}

void TimeNumWidget::wheelEvent(QWheelEvent* event)
{
    // A mostly sideways turn is ignored and so goes on to the parent; other turns move the value
    // one step per event, however large the delta.
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        event->ignore();
        return;
    }
    if (delta.y() > 0)
        StepUp();
    else
        StepDown();
    event->accept();
}
