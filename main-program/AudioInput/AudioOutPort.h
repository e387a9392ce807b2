#pragma once
// One output of AudioOut at a fixed sample rate: a device output in the program, a
// recorder in tests.
#include <QtGlobal>

class AudioOutPort {
public:
    virtual ~AudioOutPort() = default;

    // Whether blocks can be written; an output that failed to open stays unusable.
    virtual bool IsReady() const = 0;
    // Writes a block as it comes; the number of bytes taken, which is not retried.
    virtual qint64 Write(const char* data, qint64 length) = 0;
    // 0.0 (silent) to 1.0.
    virtual void SetVolume(qreal volume) = 0;
};
