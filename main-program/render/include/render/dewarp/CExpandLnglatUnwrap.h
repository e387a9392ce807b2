#pragma once
// Fixed longitude-latitude unwraps of the hemisphere in front of the lens (modes 4 and
// 5): the box follows the shape of the visible circle; nothing moves.
#include "render/dewarp/CExpandModelBase.h"

class CExpandLnglatUnwrap : public CExpandModelBase
{
public:
    bool Init() override;
    int Update() override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
    void SetupCamera(int viewWidth, int viewHeight) override;
};
