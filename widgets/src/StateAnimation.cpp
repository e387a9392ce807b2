/*
 * Picks a control's interaction state and drives the property animations behind its changes.
 * Create ties an animation to a widget, and AnimateTo and MoveColor then retarget that same
 * object.
 */
#include "StateAnimation.h"

#include <QColor>
#include <QPropertyAnimation>
#include <QWidget>

namespace QYkWidget::StateAnimation {

namespace {
constexpr int kDurationMs = 100;
}

State Of(const QWidget* button, bool pressed, bool hovered)
{
    if (!button->isEnabled())
        return Disabled;
    if (pressed)
        return Pressed;
    if (hovered)
        return Entered;
    return Normal;
}

QPropertyAnimation* Create(QWidget* widget, const char* property)
{
    auto* animation = new QPropertyAnimation(widget, property, widget);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, qOverload<>(&QWidget::update));
    return animation;
}

void AnimateTo(QVariantAnimation* animation, const QVariant& target)
{
    // start() does nothing on a running animation, so without the stop a new target would not get
    // its own full run.
    animation->stop();
    animation->setEndValue(target);
    animation->setDuration(kDurationMs);
    animation->start();
}

void MoveColor(QPropertyAnimation* animation, QColor& field, const QColor& target, bool animate)
{
    // A field equal to the target may be about to change: an animation just leaving blue for red
    // must still be turned back when blue is asked for.
    const bool headingElsewhere = animation->state() == QAbstractAnimation::Running
        && animation->endValue().value<QColor>() != target;
    if (field == target && !headingElsewhere)
        return;
    if (animate) {
        AnimateTo(animation, target);
        return;
    }
    // A running animation would overwrite the colour on its next step.
    animation->stop();
    field = target;
}

}  // namespace QYkWidget::StateAnimation
