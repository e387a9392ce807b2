/*
 * Cross-fades four frames by giving each an opacity and an animation of its own. The widget must
 * already be constructed, since it parents the animations and is repainted on each of their steps.
 */
#include "widgets/FadingFrames.h"

#include "StateAnimation.h"

#include <QVariantAnimation>
#include <QWidget>

namespace QYkWidget {

FadingFrames::FadingFrames(QWidget* widget)
{
    for (int i = 0; i < 4; ++i) {
        auto* animation = new QVariantAnimation(widget);
        QObject::connect(animation, &QVariantAnimation::valueChanged, widget, [this, i, widget](const QVariant& value) {
            m_opacity[i] = value.toDouble();
            widget->update();
        });
        m_animations[i] = animation;
    }
}

FadingFrames::~FadingFrames()
{
    // The animations write into this object, which goes before the widget that parents them.
    for (QVariantAnimation* animation : m_animations)
        delete animation;
}

void FadingFrames::FadeTo(int state, bool animate)
{
    // State 2 gives the targets 0, 0, 1, 0. An animated fade starts from the opacity reached so
    // far, so reversing it causes no jump.
    for (int i = 0; i < 4; ++i) {
        const double target = i == state ? 1.0 : 0.0;
        if (animate) {
            m_animations[i]->stop();
            m_animations[i]->setStartValue(m_opacity[i]);
            StateAnimation::AnimateTo(m_animations[i], target);
        } else {
            // Nothing is repainted on this path; the caller requests that.
            m_animations[i]->stop();
            m_opacity[i] = target;
        }
    }
}

}  // namespace QYkWidget
