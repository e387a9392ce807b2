#pragma once
// Where AudioInput takes its PCM from: the default input device in the program, a
// prepared source in tests. Every call comes from the capture thread.
#include <QtGlobal>

class AudioInputPort {
public:
    virtual ~AudioInputPort() = default;

    // Starts capturing unless it already runs; whether it now captures without error.
    virtual bool Start() = 0;
    // Up to maxLength bytes of PCM: the bytes read, 0 while none are ready, -1 on an error.
    virtual qint64 Read(char* data, qint64 maxLength) = 0;
    // Stops capturing; Start may begin again.
    virtual void Stop() = 0;
};
