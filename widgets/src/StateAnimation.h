#pragma once

#include <QVariant>

#include <array>

class QPropertyAnimation;
class QVariantAnimation;
class QWidget;

namespace QYkWidget::StateAnimation {

// The interaction states of the toolkit's buttons, in the order of their colour and frame arrays.
enum State : int { Normal = 0, Entered = 1, Pressed = 2, Disabled = 3 };

// Disabled wins, then pressed, then entered.
State Of(const QWidget* button, bool pressed, bool hovered);

// An animation of the widget's own property that repaints the widget on every step. It is reused
// for every change of that property.
QPropertyAnimation* Create(QWidget* widget, const char* property);

// Runs the animation to target over 100 ms, from the property's current value (or the start
// value the caller set).
void AnimateTo(QVariantAnimation* animation, const QVariant& target);

// Moves a colour to target when it differs from it (or an animation is still heading elsewhere):
// animated, or assigned at once without a notify signal.
void MoveColor(QPropertyAnimation* animation, QColor& field, const QColor& target, bool animate);

}  // namespace QYkWidget::StateAnimation
