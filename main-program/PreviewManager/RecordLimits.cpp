/*
 * Reads the injected clock when one is set, otherwise milliseconds since the first such call.
 */
#include "RecordLimits.h"

#include <QElapsedTimer>

qint64 RecordLimits::Now() const
{
    if (clock)
        return clock();
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}
