#pragma once
// 16-bit mono PCM pushed to the system's default audio output. A rate the device
// cannot play is replaced by its nearest format; there is no resampling of our own.
#include "AudioOutPort.h"

#include <QAudioFormat>

#include <memory>

class QAudioOutput;
class QIODevice;

class DeviceAudioOutPort final : public AudioOutPort {
public:
    // Owner thread. Opens the output at volume 0.5; it is ready when it reaches the idle
    // state without error right after starting.
    explicit DeviceAudioOutPort(int sampleRate);
    // Owner thread. Stops the output.
    ~DeviceAudioOutPort() override;

    // Any thread, serialised by the caller.
    bool IsReady() const override;
    qint64 Write(const char* data, qint64 length) override;
    void SetVolume(qreal volume) override;

    // Any thread. The format asked of the device for a sample rate.
    static QAudioFormat PcmFormat(int sampleRate);

private:
    std::unique_ptr<QAudioOutput> m_output;
    QIODevice* m_device = nullptr;  // push device owned by m_output
    bool m_ready = false;
};
