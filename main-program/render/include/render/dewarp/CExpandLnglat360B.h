#pragma once
#include "render/dewarp/CExpandLnglat360.h"

// The whole strip at once, stretched into its region (modes 2 and 11).
class CExpandLnglat360B : public CExpandLnglat360
{
protected:
    float HalfWidth(float) const override { return 314.1592712402344f; }
};
