#pragma once
// The microphone for talking to a device: 8000 Hz mono 16-bit PCM captured on a thread
// of its own in blocks of 1010 bytes (505 samples), each coded as one ADPCM block (frame
// type 22) and emitted. The input is made, started, read and stopped on the capture
// thread only; Stop from another thread just ends the loop, which then stops the input.
#include "AudioBlockMetaType.h"
#include "AudioInputPort.h"
#include "sonobe/Encoder.h"

#include <QAudioFormat>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class AudioInput : public QObject {
    Q_OBJECT

public:
    // Makes the input on the capture thread; tests give a prepared source.
    using PortFactory = std::function<std::unique_ptr<AudioInputPort>(const QAudioFormat& format)>;

    static constexpr int kSampleRate = 8000;
    static constexpr int kBlockBytes = 1010;
    // Pause after a read that brought nothing, so an idle input is not polled in a hot loop.
    static constexpr unsigned long kEmptyReadPauseMs = 5;

    // GUI thread. A parentless object moves onto its own capture thread. makePort: empty
    // for the default input device.
    explicit AudioInput(QObject* parent = nullptr, PortFactory makePort = {});
    // GUI thread. Ends a running capture and the capture thread, which closes the input.
    ~AudioInput() override;

    // Any thread. Whether the capture loop runs.
    bool IsRunning() const { return m_running; }
    // Any thread. 8000 Hz, mono, signed 16-bit little-endian PCM.
    static QAudioFormat CaptureFormat();

public slots:
    // Capture thread (queued). Starts the input (again after a Stop) and captures until Stop.
    void Start();
    // Any thread (the GUI thread calls it directly). The loop ends at its next read.
    void Stop();

signals:
    // Capture thread. One coded block (frame type 22).
    void sigAudioInput(std::vector<char>& adpcmBuffer);

private:
    // Capture thread.
    void EncodeAndEmit(const std::vector<char>& block);

    QThread m_thread;
    const QAudioFormat m_format;
    const PortFactory m_makePort;
    std::unique_ptr<AudioInputPort> m_port;  // capture thread only
    YK::Utility::Sonobe::Encoder m_encoder;  // capture thread only, once made
    std::atomic<bool> m_running{false};
};
