#pragma once
#include "render/dewarp/CExpandLnglatStripBase.h"

// The strip window of modes 3, 6 and 12: a window as wide as the view allows onto the
// 360-degree strip; a downward drag asks for the cylinder (state 8).
class CExpandLnglat360 : public CExpandLnglatStripBase
{
public:
    bool SetPanoParam(int mode, int frameWidth, int frameHeight, float radius, float centerX,
                      float centerY) override;
    void SetupCamera(int viewWidth, int viewHeight) override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;

protected:
    // Half width of the orthographic box for a view of this aspect.
    virtual float HalfWidth(float aspect) const { return 100.0f * aspect; }
};
