#pragma once
// The system's default audio input, read in pull mode. A format the device does not
// offer is replaced by its nearest one.
#include "AudioInputPort.h"

#include <QAudioFormat>

#include <memory>

class QAudioInput;
class QIODevice;

class DeviceAudioInputPort final : public AudioInputPort {
public:
    // Capture thread. Makes the input on the default device; nothing is started yet.
    explicit DeviceAudioInputPort(const QAudioFormat& format);
    // Capture thread. Stops the input.
    ~DeviceAudioInputPort() override;

    // Capture thread.
    bool Start() override;
    qint64 Read(char* data, qint64 maxLength) override;
    void Stop() override;

    // Capture thread. The sample rate the input was opened for.
    int SampleRate() const { return m_sampleRate; }

private:
    bool Capturing() const;

    std::unique_ptr<QAudioInput> m_input;
    QIODevice* m_device = nullptr;  // pull device owned by m_input
    int m_sampleRate = 0;
};
