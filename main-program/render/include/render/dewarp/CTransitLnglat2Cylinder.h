#pragma once
// The animated change between the panorama strip and the cylinder: the strip rolls up
// (grid 5) while the camera rises to 30 degrees above the cylinder's middle.
#include "render/dewarp/CTransitModelBase.h"

class CTransitLnglat2Cylinder : public CTransitModelBase
{
public:
    bool Init() override;
    // Pan is stored 90 lower than reported, as by the strip views.
    void SetAngle(float pan, float tilt) override;
    void GetAngle(float& pan, float& tilt) override;
    int Update() override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
    void SetupCamera(int viewWidth, int viewHeight) override;

    // The camera's elevation in radians at the current frame.
    float Elevation() const;
};
