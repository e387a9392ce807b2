#pragma once
#include "render/dewarp/CExpandLnglatStripBase.h"

// The strip wrapped round a cylinder seen from outside and above (mode 3); an upward
// drag asks for the strip (state 8).
class CExpandLnglatCylinder : public CExpandLnglatStripBase
{
public:
    void SetupCamera(int viewWidth, int viewHeight) override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
};
