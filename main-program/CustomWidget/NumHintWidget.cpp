/*
 * Turns a number into the badge's text in CountText, which AddNum and SetNum share, and passes it
 * to one child Text. AddNum counts on from m_count, not from the number SetNum last displayed.
 */
#include "NumHintWidget.h"

#include "widgets/HBLayout.h"
#include "widgets/Text.h"

namespace {

constexpr int kCap = 99;

QString CountText(int n)
{
    // 99 gives "99" and 100 gives "99+".
    return n > kCap ? QStringLiteral("%1+").arg(kCap) : QStringLiteral("%1").arg(n);
}

}  // namespace

NumHintWidget::NumHintWidget(QWidget* parent) : Widget(parent)
{
    setFixedSize(24, 14);
    // Half the height of 14, which rounds the ends fully.
    SetRadius(7);
    SetBoxColor(QStringLiteral("#F34E4E"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countText = new QYkWidget::Text(QStringLiteral("0"), this);
    m_countText->SetColor(QColor("#FFFFFF"));
    m_countText->SetFontSize(10);
    auto* row = new QYkWidget::HBLayout();
    row->addWidget(m_countText);
    setLayout(row);
}

void NumHintWidget::AddNum()
{
    ++m_count;
    m_countText->SetText(CountText(m_count));
}

void NumHintWidget::SetNum(int n)
{
    if (n <= 0)
        hide();
    else
        m_countText->SetText(CountText(n));
}

void NumHintWidget::Clear()
{
    m_count = 0;
    m_countText->SetText(QStringLiteral("0"));
    show();
}

QString NumHintWidget::GetText() const
{
    return m_countText->GetText();
}
