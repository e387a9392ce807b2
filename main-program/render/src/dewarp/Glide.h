#pragma once
// Small speed rules the dewarping models share.
#include <algorithm>
#include <cmath>

// speed moved by step towards 0; 0 when the step would change its sign.
inline float TowardsZero(float speed, float step)
{
    if (speed > 0.0f)
        return std::max(speed - step, 0.0f);
    if (speed < 0.0f)
        return std::min(speed + step, 0.0f);
    return 0.0f;
}

// The usual decay: 0.05 towards 0 above 1e-4, then a remainder of at most 1e-4 is dropped.
inline float Decay(float speed)
{
    if (std::fabs(speed) > 1e-4f)
        speed = TowardsZero(speed, 0.05f);
    return std::fabs(speed) <= 1e-4f ? 0.0f : speed;
}

// An angle wrapped into [-180, 180] by steps of 360.
inline float WrapDegrees(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}
