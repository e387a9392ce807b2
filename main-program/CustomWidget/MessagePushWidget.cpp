/*
 * Shows one alarm as a small window that slides in, waits, fades out and reports that it is over.
 * ShowPop starts the slide and a countdown; when the countdown ends, the fade starts, and its end
 * hides the window and emits sigShowOver. The mouse over the window stops both countdown and fade,
 * and leaving it starts a new countdown. The close button ends everything at once with the same
 * signal, while a press elsewhere reports the device and time shown.
 */
#include "MessagePushWidget.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QEasingCurve>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimerEvent>

namespace {

QYkWidget::Text* MakeLine(const QString& sample, int px, const char* color, QWidget* parent)
{
    auto* text = new QYkWidget::Text(sample, parent);
    text->SetFontSize(px);
    text->SetColor(QColor(color));
    return text;
}

// The returned row has no owner until the caller adds it to a layout.
QLayout* Indented(QWidget* text)
{
    auto* row = new QYkWidget::HBLayout;
    row->addItem(new QYkWidget::HSItem(5));
    row->addWidget(text);
    row->addItem(new QYkWidget::FSItem);
    return row;
}

}  // namespace

MessagePushWidget::MessagePushWidget(QWidget* parent)
    : QYkWidget::Window(QSize(kWidth, kHeight), parent), m_slide(this, "pos"), m_fade(this, "windowOpacity")
{
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    RemoveShadow();
    SetFixedSize(kWidth, kHeight);
    SetBackgroundColor(QStringLiteral("#ffffff"));
    SetRadius(8);
    // The position in this list is the index SetIcon takes. The names are read as UTF-8 because
    // one of them holds characters outside ASCII.
    for (const char* name : {":/UI/alarm_icon_humandetection.png", ":/UI/alarm_icon_motiondetection.png",
                             ":/UI/alarm_icon_PIR.png", ":/UI/alarm_icon_PIR 拷贝.png",
                             ":/UI/alarm_icon_othernews.png", ":/UI/alarm_icon_passwordchange.png"})
        m_icons << QPixmap(QString::fromUtf8(name));
    m_slide.setEasingCurve(QEasingCurve::InCubic);
    m_fade.setEasingCurve(QEasingCurve::InCubic);
    connect(&m_fade, &QPropertyAnimation::finished, this, &MessagePushWidget::OnFadeFinished);

    auto* iconPanel = new QYkWidget::Widget(this);
    iconPanel->setFixedSize(77, 76);
    iconPanel->SetBackgroundColor(QStringLiteral("#D9D9D9"));
    m_icon = new QLabel(iconPanel);
    m_icon->setFixedSize(77, 76);
    m_icon->setScaledContents(true);
    // Needs both the icon list and the label, so it comes after them.
    SetIcon(0);

    m_closeButton = new QYkWidget::IButton(QStringLiteral(":/UI/top_btn_close.png"), this);
    connect(m_closeButton, &QYkWidget::IButton::clicked, this, &MessagePushWidget::OnClose);
    auto* closeColumn = new QYkWidget::VBLayout;
    closeColumn->addItem(new QYkWidget::VSItem(6));
    closeColumn->addWidget(m_closeButton);
    closeColumn->addStretch(1);

    auto* row = new QYkWidget::HBLayout;
    auto* iconRow = new QYkWidget::HBLayout;
    iconRow->setContentsMargins(12, 12, 12, 12);
    iconRow->addWidget(iconPanel);
    row->addLayout(iconRow);
    row->addWidget(MakeTextColumn(), 1);
    row->addLayout(closeColumn);
    row->addItem(new QYkWidget::HSItem(10));
    AddLayout(row);
    hide();
}

QWidget* MessagePushWidget::MakeTextColumn()
{
    auto* column = new QWidget(this);
    m_type = MakeLine(tr("移动侦测报警"), 16, "#333333", column);
    m_device = MakeLine(QStringLiteral("ID: 0"), 14, "#F54B4B", column);
    m_time = MakeLine(QStringLiteral("2020-01-01 00:00:00"), 12, "#888888", column);
    auto* lines = new QYkWidget::VBLayout(column);
    lines->addItem(new QYkWidget::VSItem(12));
    lines->addLayout(Indented(m_type));
    lines->addStretch(1);
    lines->addLayout(Indented(m_device));
    lines->addStretch(1);
    lines->addLayout(Indented(m_time));
    lines->addItem(new QYkWidget::VSItem(12));
    return column;
}

void MessagePushWidget::SetIcon(int index)
{
    // An index out of range keeps the icon shown so far.
    if (index >= 0 && index < m_icons.size())
        m_icon->setPixmap(m_icons.at(index));
}

void MessagePushWidget::SetType(QString text)
{
    m_type->SetText(text);
}

void MessagePushWidget::SetDevice(QString text, int deviceId)
{
    m_device->SetText(text);
    // Kept beside the text, since a press reports the number and not the name.
    m_deviceId = deviceId;
}

void MessagePushWidget::SetTime(QString text)
{
    m_time->SetText(text);
}

// Only stored; the next ShowPop uses the points.
void MessagePushWidget::SetSlide(int startX, int startY, int endX, int endY)
{
    m_slideStart = QPoint(startX, startY);
    m_slideEnd = QPoint(endX, endY);
}

QString MessagePushWidget::TypeText() const
{
    return m_type->GetText();
}

QString MessagePushWidget::DeviceText() const
{
    return m_device->GetText();
}

QString MessagePushWidget::TimeText() const
{
    return m_time->GetText();
}

void MessagePushWidget::ShowPop()
{
    // Shown first, because StartCountdown starts no timer for a hidden window. The opacity is set
    // back to 1.0 since a finished fade leaves it at 0.
    show();
    setWindowOpacity(1.0);
    StartCountdown(kShowMs);
    // The slide has no start value and begins at the window's current position, so the move must
    // come before its start.
    move(m_slideStart);
    m_slide.stop();
    m_slide.setEndValue(m_slideEnd);
    m_slide.setDuration(kSlideMs);
    m_slide.start();
}

void MessagePushWidget::StartCountdown(int ms)
{
    // Ends a countdown still running, so there is at most one timer and m_countdownId always names
    // it.
    StopCountdown();
    if (isVisible())
        m_countdownId = startTimer(ms, Qt::CoarseTimer);
}

void MessagePushWidget::StopCountdown()
{
    if (m_countdownId != 0)
        killTimer(m_countdownId);
    // Zero means no countdown, as a started timer never has that id.
    m_countdownId = 0;
}

void MessagePushWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_countdownId) {
        QYkWidget::Window::timerEvent(event);
        return;
    }
    // Qt timers repeat; stopping it here makes the countdown fire once.
    StopCountdown();
    m_fade.stop();
    // Without a start value the fade begins at the present opacity.
    m_fade.setEndValue(0.0);
    m_fade.setDuration(kFadeMs);
    m_fade.start();
}

void MessagePushWidget::enterEvent(QEvent* event)
{
    QYkWidget::Window::enterEvent(event);
    StopCountdown();
    // Resting on a fading pop-up keeps it too.
    if (m_fade.state() == QAbstractAnimation::Running) {
        m_fade.stop();
        setWindowOpacity(1.0);
    }
}

void MessagePushWidget::leaveEvent(QEvent* event)
{
    QYkWidget::Window::leaveEvent(event);
    StartCountdown(kAfterLeaveMs);
}

// Covers a hide from outside as well, so no timer or fade outlives the visible window. It emits
// nothing; sigShowOver comes from OnClose and OnFadeFinished.
void MessagePushWidget::hideEvent(QHideEvent* event)
{
    QYkWidget::Window::hideEvent(event);
    StopCountdown();
    m_fade.stop();
}

void MessagePushWidget::mousePressEvent(QMouseEvent* event)
{
    QYkWidget::Window::mousePressEvent(event);
    // The button's geometry is in its parent's coordinates, so the position is converted before
    // the test.
    if (!m_closeButton->geometry().contains(m_closeButton->parentWidget()->mapFrom(this, event->pos())))
        emit sigPressShowPic(m_deviceId, m_time->GetText());
}

void MessagePushWidget::OnClose()
{
    StopCountdown();
    m_fade.stop();
    // Hidden before the signal, so that a receiver may call ShowPop from its slot without the new
    // pop-up being hidden again.
    hide();
    emit sigShowOver();
}

void MessagePushWidget::OnFadeFinished()
{
    // A stopped fade does not finish; only a fade that ran out hides the pop-up.
    hide();
    emit sigShowOver();
}
