#pragma once
// The perspective region of the split modes 2 and 7 to 11. It also computes its outline
// on the fisheye picture, so that the overview can show where it looks.
#include "render/dewarp/CExpandPerspectiveBase.h"

class ExpandPerspective : public CExpandPerspectiveBase
{
public:
    static constexpr int kOutlineCapacity = 4490;

    ExpandPerspective();
    ~ExpandPerspective() override;

protected:
    void AfterUpdate() override;

private:
    void BuildPlanePoints();

    QVector3D* m_planePoints = nullptr;
    float* m_planeLengths = nullptr;
};
