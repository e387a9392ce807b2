#pragma once
// Expand mode 13: the picture shown flat, zoomed with the wheel and, while zoomed in,
// panned by drags with a short glide after release.
#include "render/dewarp/CExpandModelBase.h"

class ExpandRectImage : public CExpandModelBase
{
public:
    ExpandRectImage();
    ~ExpandRectImage() override;

    bool Init() override;
    void Reset() override;
    void Start() override;
    int Update() override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
    void SetupCamera(int viewWidth, int viewHeight) override;

    float Zoom() const { return m_zoom; }
    float YOffset() const { return m_yOffset; }

private:
    float m_zoom = 1.0f;
    float m_yOffset = 0.0f;
    float m_xLimit = 0.0f;
    float m_yLimit = 0.0f;
};
