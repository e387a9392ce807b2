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

// The strip models' glide after a fling: a faster speed falls towards +-0.2 and keeps
// that; a speed below 1e-4 in magnitude stops.
inline float StripFlingGlide(float speed)
{
    if (speed > 0.2f)
        speed = std::max(speed - (speed > 0.25f ? 0.05f : 0.04f), 0.2f);
    else if (speed < -0.2f)
        speed = std::min(speed + (speed < -0.25f ? 0.05f : 0.04f), -0.2f);
    return std::fabs(speed) < 1e-4f ? 0.0f : speed;
}

// Without a fling the strip models slow down by 0.05 a frame.
inline float StripRestGlide(float speed)
{
    return std::fabs(speed) <= 1e-6f ? 0.0f : TowardsZero(speed, 0.05f);
}
