/*
 * Shows a short notice, an icon beside a text on a rounded background, that hides itself after a
 * set time. Callers set the text, colours and duration, then call ShowHint(), which starts the
 * timer. The size follows the label: FitTo() computes it from the label's width, and the label's
 * own size report corrects it after painting.
 */
#include "AddDevHint.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

#include <utility>

namespace {
constexpr int kIconSize = 22;
constexpr int kIconTextGap = 4;
// Includes the gap between icon and text. A 22-pixel icon with a 70-pixel text gives 22 + 70 + 32
// = 124, of which 4 are the gap and 14 remain on each side.
constexpr int kExtraWidth = 32;
constexpr int kExtraHeight = 16;
constexpr int kRadius = 8;
}  // namespace

AddDevHint::AddDevHint(QWidget* parent)
    : QWidget(parent), m_icon(new QYkWidget::Image(this)), m_text(new QYkWidget::Text(QString(), this))
{
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_text->SetFontSize(14);
    m_text->SetColor(m_textColor);

    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(m_icon);
    row->addItem(new QYkWidget::HSItem(kIconTextGap));
    row->addWidget(m_text);
    row->addItem(new QYkWidget::FSItem());
    setLayout(row);

    setAttribute(Qt::WA_DeleteOnClose);
    // The label fits itself to its text when it paints and then reports the size.
    connect(m_text, &QYkWidget::Text::sigShowSize, this, [this](QSize size) { FitTo(size.width()); });
    hide();
}

void AddDevHint::SetHint(QString iconPath, QString text)
{
    const QPixmap picture = QPixmap::fromImage(QImage(iconPath));
    // The icon takes the picture's own size in place of the 22-pixel square, and the notice's
    // height follows it. A picture that can't be loaded has size 0 x 0, so the icon then takes no
    // room.
    m_icon->setFixedSize(picture.size());
    m_icon->SetPixmap(picture);
    m_text->SetText(text);
    FitTo(m_text->width());
}

void AddDevHint::SetText(QString text)
{
    m_text->SetText(text);
    FitTo(m_text->width());
}

void AddDevHint::SetDuration(int ms)
{
    m_duration = ms;
}

void AddDevHint::SetTextColor(QColor color)
{
    m_textColor = std::move(color);
    m_text->SetColor(m_textColor);
}

void AddDevHint::SetBackgroundColor(QColor color)
{
    m_backgroundColor = std::move(color);
    update();
}

void AddDevHint::ShowHint()
{
    raise();
    show();
    // Showing the notice again restarts the full duration; the old timer would otherwise hide it
    // too early. An id of 0 means that no timer runs.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(m_duration, Qt::CoarseTimer);
}

void AddDevHint::FitTo(int textWidth)
{
    m_width = m_icon->width() + textWidth + kExtraWidth;
    m_height = m_icon->height() + kExtraHeight;
    setFixedSize(m_width, m_height);
}

void AddDevHint::showEvent(QShowEvent* event)
{
    FitTo(m_text->width());
    QWidget::showEvent(event);
}

void AddDevHint::paintEvent(QPaintEvent*)
{
    setFixedSize(m_width, m_height);
    QPixmap pixmap(size());
    // The transparent fill leaves the corners outside the rounded rectangle clear.
    pixmap.fill(QColor(QStringLiteral("#00000000")));
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::transparent);
        painter.setBrush(m_backgroundColor);
        painter.drawRoundedRect(pixmap.rect(), kRadius, kRadius, Qt::AbsoluteSize);
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}

void AddDevHint::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    // Qt timers repeat until they are killed, so this makes it fire once per ShowHint().
    killTimer(m_timerId);
    m_timerId = 0;
    // Hiding instead of closing keeps the object alive despite WA_DeleteOnClose, so it can be
    // shown again.
    hide();
}
