#pragma once
// The colour a BT.601 studio-range sample stands for (Y 16..235, chroma 16..240 around 128),
// from the standard's own coefficients: the oracle for what the video widget draws.
#include <QColor>

#include <algorithm>
#include <cmath>

inline QColor StudioColour(double y, double u, double v)
{
    const double luma = 1.164384 * (y - 16);
    const double cb = u - 128;
    const double cr = v - 128;
    auto channel = [](double c) { return int(std::lround(std::clamp(c, 0.0, 255.0))); };
    return QColor(channel(luma + 1.596027 * cr), channel(luma - 0.391762 * cb - 0.812968 * cr),
                  channel(luma + 2.017232 * cb));
}
