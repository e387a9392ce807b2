#pragma once
// Shared by the turning longitude-latitude views (strip window, whole strip, cylinder):
// pan is stored 90 lower than reported, and a fling keeps the panorama scrolling.
#include "render/dewarp/CExpandModelBase.h"

class CExpandLnglatStripBase : public CExpandModelBase
{
public:
    bool Init() override;
    // Stores pan - 90; the speeds are left as they are.
    void SetAngle(float pan, float tilt) override;
    // Reports pan + 90.
    void GetAngle(float& pan, float& tilt) override;
    int Update() override;

protected:
    // Horizontal drag: turns the panorama and keeps pan within the mount's range.
    void ApplyPanDrag(int viewWidth, int viewHeight, bool anyStep);
};

// The height the tilted cylinder needs in its orthographic box, at elevation a and width
// factor f: cos(pi/2 - acos(100/sqrt(20000)) - a) * f * sqrt(20000).
float CylinderBoxHeight(float elevation, float factor);
