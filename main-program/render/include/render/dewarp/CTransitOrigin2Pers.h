#pragma once
// The animated change between the origin view and the full perspective view: the flat
// disc bends into the hemisphere (grid 0) while the camera moves from the origin view's
// to the perspective view's.
#include "render/dewarp/CTransitModelBase.h"

class CTransitOrigin2Pers : public CTransitModelBase
{
public:
    static constexpr float kEyeBack = 19.67303466796875f;

    bool Init() override;
    void Start() override;
    void SetTransit(bool forward, bool restart) override;
    int Update() override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
    void SetupCamera(int viewWidth, int viewHeight) override;
};
