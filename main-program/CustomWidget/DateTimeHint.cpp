/*
 * Shows a centred text on a translucent rounded box and can place itself at the right end of a row
 * over a video. A child label draws the text, so paintEvent() only lays down the background and
 * the setters pass their values on to that label.
 */
#include "DateTimeHint.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/Text.h"
#include "widgets/Widget.h"

#include <QBoxLayout>

DateTimeHint::DateTimeHint(QWidget* parent) : QWidget(parent)
{
    setFixedSize(138, 28);
    auto* row = new QYkWidget::HBLayout(this);
    m_label = new QYkWidget::Text(tr("2020/07/02 01:01:01"), this);
    m_label->SetColor(QColor("#ffffff"));
    m_label->SetFontSize(12);
    row->addItem(new QYkWidget::FSItem);
    row->addWidget(m_label);
    row->addItem(new QYkWidget::FSItem);
}

DateTimeHint* DateTimeHint::AddTopRight(QBoxLayout* column, QWidget* video, int rowHeight, int rightMargin)
{
    auto* hintRow = new QYkWidget::Widget(video);
    hintRow->SetBackgroundColor(QStringLiteral("#00000000"));
    hintRow->setFixedHeight(rowHeight);
    auto* hintLayout = new QYkWidget::HBLayout(hintRow);
    hintLayout->addItem(new QYkWidget::FSItem);
    auto* hint = new DateTimeHint(hintRow);
    // Only the hint is hidden, not its row, so the column keeps rowHeight reserved and nothing
    // shifts when the hint is shown.
    hint->hide();
    hintLayout->addWidget(hint);
    hintLayout->addItem(new QYkWidget::HSItem(rightMargin));
    column->addWidget(hintRow);
    return hint;
}

void DateTimeHint::SetText(const QString& text)
{
    m_label->SetText(text);
}

void DateTimeHint::SetFontSize(int px)
{
    m_label->SetFontSize(px);
}

void DateTimeHint::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    offscreen->setPen(QColor("#00000000"));
    // The first two hex digits are the alpha: 7D is 125 of 255, about half.
    offscreen->setBrush(QColor("#7D000000"));
    offscreen->drawRoundedRect(rect(), 4, 4);
}
