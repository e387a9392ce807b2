#pragma once
// The still overview of the split modes 8 to 11: the whole circle on the disc, the
// selected perspective's outline over it, and a press turned into the pan and tilt the
// selected perspective then glides to.
#include "render/dewarp/CExpandModelBase.h"

class CExpandOrigin2 : public CExpandModelBase
{
public:
    static constexpr int kRegionCapacity = 4484;

    CExpandOrigin2();
    ~CExpandOrigin2() override;

    // Points are (azimuth, angle from the lens axis) in radians; the first is the centre.
    void SetRegion(bool show, const QVector2D* points, int count) override;
    int Update() override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
    void SetupCamera(int viewWidth, int viewHeight) override;

    int RegionPointCount() const { return m_regionCounts[0]; }
    const QVector3D* RegionPoints() const { return m_regionPoints[0]; }
};
