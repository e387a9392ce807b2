/*
 * Shows an icon and a line of text, centred on a rounded background, for a limited time. The
 * constructor builds the row and leaves the widget hidden; ShowHint reveals it and starts a timer,
 * and timerEvent hides it again. m_timerId links the two, with 0 meaning that no countdown is
 * running.
 */
#include "widgets/LoginTextHintWidget.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

LoginTextHintWidget::LoginTextHintWidget(const QString& text, QWidget* parent)
    : QWidget(parent), m_label(new QYkWidget::Text(text))
{
    auto* row = new QYkWidget::HBLayout(this);
    row->addItem(new QYkWidget::FSItem);
    auto* image = new QYkWidget::Image;
    image->setFixedSize(22, 22);
    image->SetImage(QStringLiteral(":/UI/register_success.png"));
    row->addWidget(image);
    row->addItem(new QYkWidget::HSItem(12));
    m_label->SetColor(QColor(m_textColor));
    m_label->SetFontSize(m_fontSize);
    row->addWidget(m_label);
    row->addItem(new QYkWidget::FSItem);
    hide();
}

void LoginTextHintWidget::ShowHint()
{
    show();
    // A repeated call starts the countdown afresh. Without this the replaced timer would keep
    // firing, since timerEvent stops only the one whose id is stored.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(m_duration, Qt::CoarseTimer);
}

void LoginTextHintWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId || m_timerId == 0)
        return;
    // QObject timers repeat until killed, so this makes the countdown fire once.
    killTimer(m_timerId);
    m_timerId = 0;
    hide();
}

void LoginTextHintWidget::paintEvent(QPaintEvent*)
{
    QPixmap pixmap(size());
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(m_backgroundColor));
        p.drawRoundedRect(rect(), 8, 8, Qt::AbsoluteSize);
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}
