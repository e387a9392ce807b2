#pragma once
// The single perspective view of expand mode 1. When the picture cuts the circle at its
// top and bottom (ex/ey > 1.01) it narrows its projection and steps the eye back.
#include "render/dewarp/CExpandPerspectiveBase.h"

class ExpandPerspective2 : public CExpandPerspectiveBase
{
public:
    static constexpr float kEyeBack = 19.67303466796875f;

protected:
    float ProjectionAngle() const override;
    float EyeBack() const override;

private:
    bool CircleCut() const { return ExtentX() / ExtentY() > 1.01f; }
};
