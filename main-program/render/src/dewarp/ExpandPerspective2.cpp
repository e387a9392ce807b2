/*
 * Supplies a narrower angle and an eye offset while CircleCut() holds.
 */
#include "render/dewarp/ExpandPerspective2.h"

float ExpandPerspective2::ProjectionAngle() const
{
    return CircleCut() ? 0.843f * m_fov : m_fov;
}

float ExpandPerspective2::EyeBack() const
{
    return CircleCut() ? kEyeBack : 0.0f;
}
