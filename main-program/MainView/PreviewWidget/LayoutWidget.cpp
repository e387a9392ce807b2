/*
 * Selection reaches the screen through a chain: setIsFocus emits isFocusChanged, FadeFrame
 * animates borderOpacity, and each new value asks for a repaint that draws the frame at that
 * opacity.
 */
#include "LayoutWidget.h"

#include "widgets/OffscreenPainter.h"

#include <QPropertyAnimation>

namespace {
constexpr int kFadeMs = 50;
const QColor kEdge(QStringLiteral("#C1C1C1"));
const QColor kFace(QStringLiteral("#F4F7F9"));
const QColor kFrame(QStringLiteral("#0080FF"));
}  // namespace

// The animation finds its property by name, so "borderOpacity" must match the Q_PROPERTY
// declaration.
LayoutWidget::LayoutWidget(QWidget* parent)
    : Widget(parent), m_frameAnimation(new QPropertyAnimation(this, "borderOpacity", this))
{
    SetRadius(0);
    SetBackgroundColor(kEdge.name());
    setMouseTracking(true);
    connect(this, &LayoutWidget::isFocusChanged, this, &LayoutWidget::FadeFrame);
    // setBorderOpacity does not repaint by itself; the animation's steps do.
    connect(m_frameAnimation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void LayoutWidget::setIsFocus(bool focus)
{
    m_isFocus = focus;
    emit isFocusChanged();
}

void LayoutWidget::setBorderOpacity(double opacity)
{
    m_borderOpacity = opacity;
    emit borderOpacityChanged();
}

void LayoutWidget::FadeFrame()
{
    // No start value is set, so Qt starts from the opacity at the moment of starting. A fade
    // reversed halfway therefore continues from there without a jump.
    m_frameAnimation->stop();
    m_frameAnimation->setEndValue(m_isFocus ? 1.0 : 0.0);
    m_frameAnimation->setDuration(kFadeMs);
    m_frameAnimation->start();
}

void LayoutWidget::mousePressEvent(QMouseEvent* event)
{
    emit sigPressed();
    Widget::mousePressEvent(event);
}

void LayoutWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

void LayoutWidget::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this, kEdge, QPainter::Antialiasing);
    QPainter& painter = offscreen.painter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFace);
    // The inset of one pixel leaves the edge colour visible as the hairline.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    // Set after the face is drawn, so the face itself stays opaque.
    painter.setOpacity(m_borderOpacity);
    painter.setPen(QPen(kFrame, 2));
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}
