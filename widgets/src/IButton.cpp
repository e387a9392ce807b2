/*
 * Shows one of several images, each with four frames that cross-fade with the button's state.
 * Mouse events set the hover and press flags, UpdateOpacities() starts the fade, and paintEvent()
 * draws the frames at their current opacities. Two timers, where id 0 means not running, drive the
 * delayed hint and the repeated sigPressed().
 */
#include "widgets/IButton.h"

#include "FramePainter.h"
#include "widgets/OffscreenPainter.h"
#include "StateAnimation.h"

#include <QDebug>
#include <QTimerEvent>

namespace QYkWidget {

namespace {
constexpr int kHintDelayMs = 300;
constexpr int kPressRepeatMs = 200;
}

IButton::IButton(QWidget* parent) : QPushButton(parent), FadingFrames(this)
{
    setCursor(Qt::PointingHandCursor);
}

IButton::IButton(const QString& image, QWidget* parent) : IButton(parent)
{
    AddImage(image);
}

IButton::IButton(const QStringList& images, QWidget* parent) : IButton(parent)
{
    for (const QString& path : images)
        m_images.append(ImageFrames::FromFile(path));
    if (!m_images.isEmpty())
        SetImageIndex(0);
}

void IButton::AddImage(const QString& path)
{
    m_images.append(ImageFrames::FromFile(path));
    if (m_images.size() == 1)
        SetImageIndex(0);
}

void IButton::AddPixmap(const QPixmap& strip)
{
    // Only appends: SetImageIndex() must follow to select the image and give the button its size.
    m_images.append(ImageFrames::FromStrip(strip));
}

void IButton::SetImageIndex(int i)
{
    // An index outside the list keeps the current image and size.
    if (i < 0 || i >= m_images.size())
        return;
    m_current = i;
    setFixedSize(m_images[i].Size());
    UpdateOpacities(true);
    update();
}

void IButton::SetDisabled(bool disabled, bool animate)
{
    setDisabled(disabled);
    UpdateOpacities(animate);
}

void IButton::UpdateOpacities(bool animate)
{
    FadeTo(StateAnimation::Of(this, m_pressed, m_hovered), animate);
    if (!animate)
        update();
}

void IButton::HideHint()
{
    // The flag pairs the signals: sigShowHint(false) is emitted only after a sigShowHint(true).
    if (m_hintShown) {
        m_hintShown = false;
        emit sigShowHint(false);
    }
}

void IButton::StopTimer(int& id)
{
    // Resetting the id through the reference makes a second call harmless.
    if (id != 0) {
        killTimer(id);
        id = 0;
    }
}

void IButton::paintEvent(QPaintEvent*)
{
    OffscreenPainter offscreen(this, Qt::transparent, {});
    if (m_current < m_images.size()) {
        const ImageFrames& frames = m_images[m_current];
        FramePainter::Paint(offscreen.painter(), frames, QRect(QPoint(0, 0), frames.Size()), FrameOpacities());
    }
}

void IButton::enterEvent(QEvent* event)
{
    m_hovered = true;
    // A disabled button starts no hint timer.
    if (isEnabled()) {
        StopTimer(m_hintTimer);
        m_hintTimer = startTimer(kHintDelayMs);
    }
    UpdateOpacities(true);
    QPushButton::enterEvent(event);
}

void IButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    StopTimer(m_hintTimer);
    UpdateOpacities(true);
    HideHint();
    QPushButton::leaveEvent(event);
}

void IButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    UpdateOpacities(true);
    StopTimer(m_pressTimer);
    // The timer runs until the release, so holding for 650 ms emits sigPressed() about three
    // times, near 200, 400 and 600 ms; a shorter press than 200 ms emits none.
    m_pressTimer = startTimer(kPressRepeatMs);
    QAbstractButton::mousePressEvent(event);
    // Leaves the press ignored so that the parent hears it too.
    QWidget::mousePressEvent(event);
}

void IButton::mouseReleaseEvent(QMouseEvent* event)
{
    StopTimer(m_pressTimer);
    m_pressed = false;
    UpdateOpacities(true);
    HideHint();
    QAbstractButton::mouseReleaseEvent(event);
}

void IButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base handler is not called, so the second press of a double click starts no repeat timer
    // and its release brings no second clicked().
    qDebug() << "IButton::mouseDoubleClickEvent";
    emit doubleClick();
}

void IButton::showEvent(QShowEvent* event)
{
    UpdateOpacities(true);
    QPushButton::showEvent(event);
}

void IButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_hintTimer && m_hintTimer != 0) {
        // Qt timers repeat, so the hint timer is stopped at its first tick to show the hint once
        // per entry.
        StopTimer(m_hintTimer);
        if (m_hovered) {
            m_hintShown = true;
            emit sigShowHint(true);
        }
    } else if (event->timerId() == m_pressTimer && m_pressTimer != 0) {
        emit sigPressed();
    } else {
        QPushButton::timerEvent(event);
    }
}

}  // namespace QYkWidget
