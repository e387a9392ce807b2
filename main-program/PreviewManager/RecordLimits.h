#pragma once
// How much of a recording is held in memory before it goes to a file, whatever the
// device's time stamps do: a stuck clock or a stream without later key frames still
// ends its segment at these bounds.
#include <QtGlobal>

#include <functional>

struct RecordLimits {
    qint64 bytes = qint64(64) << 20;    // payload bytes gathered
    int frames = 120000;                // frames gathered
    qint64 wallMs = 11 * 60 * 1000;     // wall-clock time since the segment's first frame
    // Monotonic milliseconds; empty for the steady clock. Tests drive their own.
    std::function<qint64()> clock;

    // Any thread.
    qint64 Now() const;
};
