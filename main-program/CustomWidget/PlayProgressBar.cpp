/*
 * Keeps the playback position and the total in whole seconds, shows them as text and paints the
 * track from them. SetTotalTime has to come before SetCurrentTime, since a position at or past the
 * total ends playback and the total starts at 0. Once over, further times are dropped until Reset
 * or ConfirmJump clears the flag. Dragging only moves the handle; a left release inside the track
 * band computes the target and emits sigJumpProgress, and ConfirmJump then settles the position on
 * that target.
 */
#include "PlayProgressBar.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QLinearGradient>
#include <QMouseEvent>

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kTrackX = 8;
constexpr int kTrackY = 15;
constexpr int kTrackHeight = 4;

// "{:02d}" is a minimum width: 100 minutes and more print with three digits.
QString MinutesSeconds(int secs)
{
    return QString::fromStdString(fmt::format("{:02d}:{:02d}", secs / 60, secs % 60));
}

QYkWidget::Text* TimeText(const QString& text, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(14);
    label->SetColor(QColor("#ffffff"));
    return label;
}

// Clamps rather than wraps, so an oversized total becomes the largest int instead of turning
// negative.
int SaturatedInt(qint64 value)
{
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

}  // namespace

PlayProgressBar::PlayProgressBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(55);

    m_timeBox = new QYkWidget::Widget(this);
    m_currentText = TimeText(tr("00:00"), m_timeBox);
    m_totalText = TimeText(tr("00:00"), m_timeBox);
    m_currentText->setObjectName(QStringLiteral("currentText"));
    m_totalText->setObjectName(QStringLiteral("totalText"));
    auto* timeRow = new QYkWidget::HBLayout(m_timeBox);
    timeRow->addWidget(m_currentText);
    timeRow->addWidget(TimeText(tr("/"), m_timeBox));
    timeRow->addWidget(m_totalText);

    auto* bottom = new QYkWidget::HBLayout;
    bottom->setObjectName(QStringLiteral("bottomLayout"));
    bottom->setContentsMargins(8, 0, 8, 10);
    bottom->addWidget(m_timeBox);
    bottom->addItem(new QYkWidget::FSItem);

    auto* column = new QYkWidget::VBLayout(this);
    column->addItem(new QYkWidget::VSItem(24));
    column->addLayout(bottom);
}

void PlayProgressBar::SetTotalTime(QString mmss)
{
    m_totalString = mmss;
    m_totalText->SetText(mmss);
    // Minutes before the colon, seconds after it; a part that is no number reads 0.
    const int colon = mmss.indexOf(QLatin1Char(':'));
    // Without a colon the whole text is minutes: "12" gives 720 seconds, while "01:30" gives 60 +
    // 30 = 90.
    const qint64 minutes = mmss.left(colon < 0 ? mmss.size() : colon).toLongLong();
    const qint64 seconds = colon < 0 ? 0 : mmss.mid(colon + 1).toLongLong();
    m_totalSecs = SaturatedInt(minutes * 60 + seconds);
}

void PlayProgressBar::SetCurrentTime(int secs)
{
    if (m_over)
        return;
    m_currentSecs = secs;
    m_currentText->SetText(MinutesSeconds(secs));
    update();
    if (m_currentSecs >= m_totalSecs) {
        // Set before the signal, so a slot that calls Reset keeps its cleared flag and a nested
        // SetCurrentTime is ignored.
        m_over = true;
        emit sigPlayOver();
    }
}

// Goes to the end without emitting sigPlayOver; later times are ignored as after a normal finish.
void PlayProgressBar::ShowEnd()
{
    m_currentText->SetText(MinutesSeconds(m_totalSecs));
    m_currentSecs = m_totalSecs;
    m_over = true;
    update();
}

void PlayProgressBar::Reset()
{
    m_currentSecs = 0;
    m_currentText->SetText(MinutesSeconds(0));
    m_over = false;
    update();
}

// Unlike Reset this leaves m_over as it is, so a finished bar goes on ignoring SetCurrentTime.
void PlayProgressBar::ClearCurrentTime()
{
    m_currentSecs = 0;
    m_currentText->SetText(MinutesSeconds(0));
}

void PlayProgressBar::ConfirmJump()
{
    m_currentSecs = m_jumpSecs;
    m_over = false;
    update();
}

void PlayProgressBar::SetSeekDisabled(bool on)
{
    m_seekDisabled = on;
    m_timeBox->setVisible(!on);
    update();
}

bool PlayProgressBar::AcceptsMouse(const QMouseEvent* event) const
{
    return !m_seekDisabled && event->button() == Qt::LeftButton;
}

void PlayProgressBar::mousePressEvent(QMouseEvent* event)
{
    if (AcceptsMouse(event)) {
        m_pressed = true;
        m_handleX = event->x();
    }
    QWidget::mousePressEvent(event);
}

void PlayProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    // Qt reports no button for a move event, so m_pressed, set by the left press, stands in for
    // the button test of AcceptsMouse.
    if (!m_seekDisabled && m_pressed) {
        m_dragged = true;
        // Keeps the handle on the track; qMax holds the upper bound at 8 or more in a bar narrower
        // than 16 pixels.
        const int x = qBound(kTrackX, event->x(), qMax(kTrackX, width() - kTrackX));
        if (x != m_handleX) {
            m_handleX = x;
            m_handleOffset = x - kTrackX;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void PlayProgressBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (AcceptsMouse(event)) {
        m_pressed = false;
        m_dragged = false;
        const int x = event->x();
        const int y = event->y();
        // The band reaches beyond the 4-pixel track that starts at 15, so it is easier to hit; a
        // release outside it ends the drag without a jump.
        if (x >= kTrackX && x <= width() - kTrackX && y >= 11 && y <= 20) {
            m_clicked = true;
            m_handleOffset = x - kTrackX;
            // In a bar 416 wide the track is 400, so x = 108 gives 0.25, and of 90 seconds 22.5 is
            // cut to 22.
            const double fraction = TrackWidth() > 0 ? double(x - kTrackX) / TrackWidth() : 0.0;
            m_jumpSecs = SaturatedInt(static_cast<qint64>(std::trunc(fraction * m_totalSecs)));
            if (x != m_lastJumpX) {
                emit sigJumpProgress(m_jumpSecs);
                m_currentText->SetText(MinutesSeconds(m_jumpSecs));
                m_currentSecs = m_jumpSecs;
                update();
                m_lastJumpX = x;
            }
        }
    }
    QWidget::mouseReleaseEvent(event);
}

qint64 PlayProgressBar::OffsetOf(int secs) const
{
    // The caller must make sure m_totalSecs is not 0. 30 of 120 seconds on a track of 400 pixels
    // gives 100.
    return static_cast<qint64>(TrackWidth()) * secs / m_totalSecs;
}

void PlayProgressBar::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    painter.setPen(Qt::transparent);

    QLinearGradient shade(w / 2, 0, w / 2, h);
    shade.setColorAt(0, QColor("#00000000"));
    shade.setColorAt(0.2, QColor("#33000000"));
    shade.setColorAt(0.4, QColor("#64000000"));
    shade.setColorAt(0.6, QColor("#99000000"));
    shade.setColorAt(0.8, QColor("#cd000000"));
    shade.setColorAt(1, QColor("#000000"));
    painter.setBrush(shade);
    painter.drawRect(rect());
    if (m_seekDisabled)
        return;

    painter.setBrush(QColor("#FFFFFF"));
    painter.drawRoundedRect(QRectF(kTrackX, kTrackY, TrackWidth(), kTrackHeight), 1, 1);

    painter.setBrush(QColor("#0080FF"));
    const auto drawPlayed = [&](qint64 length) {
        painter.drawRoundedRect(QRectF(kTrackX, kTrackY, length, kTrackHeight), 1, 1);
    };
    const auto drawHandle = [&](qint64 offset) {
        // Eight pixels high from 13, so its centre at 17 is also the middle of the track, 15 + 2.
        painter.drawRoundedRect(QRectF(offset + 5, 13, 8, 8), 4, 4);
    };
    // A drag shows the pointer's offset, so SetCurrentTime cannot pull the handle away meanwhile.
    if (m_dragged) {
        drawPlayed(m_handleOffset);
        drawHandle(m_handleOffset);
        return;
    }
    if (m_totalSecs > 0)
        drawPlayed(OffsetOf(m_currentSecs));
    if (m_clicked) {
        // One paint uses the exact clicked pixel; later ones go by whole seconds.
        m_clicked = false;
        drawPlayed(m_handleOffset);
        drawHandle(m_handleOffset);
    } else if (m_totalSecs > 0) {
        drawHandle(OffsetOf(m_currentSecs));
    }
}
