/*
 * Counts recording time with a one-second widget timer and paints it as a translucent badge. Both
 * constructors end in the one that starts the timer; each later tick advances the counters,
 * rebuilds the text and asks for a repaint. Painting draws from that text and two flags, one set
 * by the owner and one by the clock's own wrap. After the wrap the badge falls back to the compact
 * size.
 */
#include "RecordHint.h"

#include "widgets/FontFamilies.h"
#include "widgets/OffscreenPainter.h"

#include <QFontMetrics>
#include <QTimerEvent>

namespace {
constexpr int kTickMs = 1000;
constexpr int kHeight = 26;
constexpr int kCompactWidth = 53;
constexpr int kFullWidth = 98;
constexpr int kMinutesLimit = 100;

QFont BadgeFont()
{
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}
}  // namespace

RecordHint::RecordHint(int min, int sec, QWidget* parent) : QWidget(parent), m_minutes(min), m_seconds(sec)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMaximumSize(kCompactWidth, kHeight);
    UpdateText();
    m_timerId = startTimer(kTickMs);
}

RecordHint::RecordHint(QWidget* parent) : RecordHint(0, 0, parent) {}

void RecordHint::SetShowLabel(bool on)
{
    m_showLabel = on;
    setFixedSize(on ? kFullWidth : kCompactWidth, kHeight);
    update();
}

void RecordHint::Stop()
{
    // An id of 0 stands for no timer, so a second Stop() skips killTimer().
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    close();
}

void RecordHint::UpdateText()
{
    m_text = QString::asprintf("%02d:%02d", m_minutes, m_seconds);
}

void RecordHint::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // The sixtieth second carries into the minutes, so 04:59 is followed by 05:00.
    if (++m_seconds >= 60) {
        m_seconds = 0;
        ++m_minutes;
    }
    UpdateText();
    // The text reads 100:00 until the next tick; the clock itself starts again.
    if (m_minutes >= kMinutesLimit) {
        m_minutes = 0;
        m_seconds = 0;
        m_overflow = true;
    }
    update();
}

void RecordHint::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 127));
    painter.drawRoundedRect(rect(), 11, 11);
    painter.setBrush(QColor("#2CEC7E"));
    painter.drawRoundedRect(QRect(5, 11, 4, 4), 2, 2);

    const QFont font = BadgeFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int clockWidth = metrics.horizontalAdvance(m_text);
    painter.setPen(QColor("#ffffff"));
    int wordX = 55;
    if (!m_overflow) {
        painter.drawText(QRect(15, 0, clockWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    } else {
        // Resizing leads to another paint, so it is done only when the size differs. If
        // SetShowLabel(true) widens the badge after the wrap, the next paint narrows it again.
        if (size() != QSize(kCompactWidth, kHeight))
            setFixedSize(kCompactWidth, kHeight);
        // The word takes over the clock's place: digits 32 px wide put it at x 15, where the clock
        // was drawn.
        wordX = 47 - clockWidth;
    }
    if (m_showLabel || m_overflow) {
        const QString word = tr("录屏中");
        painter.drawText(QRect(wordX, 0, metrics.horizontalAdvance(word), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         word);
    }
}
