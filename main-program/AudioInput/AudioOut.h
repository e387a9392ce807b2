#pragma once
// Plays the decoded sound of one player on three outputs of the default audio device,
// at 8000, 16000 and 32000 Hz, each block going to the output its frame type and rate
// selector call for. No mixing, resampling or buffering of its own.
#include "AudioOutPort.h"
#include "FrameDataMetaType.h"
#include "deviceinfo/DeviceInfo.h"

#include <QObject>
#include <QThread>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class AudioOut : public QObject {
    Q_OBJECT

public:
    // Makes the output of one sample rate; tests put recorders in place of the device.
    using PortFactory = std::function<std::unique_ptr<AudioOutPort>(int sampleRate)>;

    static constexpr std::array<int, 3> kSampleRates{8000, 16000, 32000};

    // GUI thread. Opens the three outputs on the default device, on the object's own
    // thread, and returns once they are open. A parentless object moves onto that thread.
    explicit AudioOut(QObject* parent = nullptr, PortFactory makePort = {});
    // Thread that made the object. Ends the object's thread, which closes the outputs.
    ~AudioOut() override;

    // Any thread. Volume 0.0 to 1.0 of all three outputs, set on the outputs' thread.
    void SetVolume(double volume);
    // Any thread. Whether the output of a sample rate opened and takes blocks.
    bool IsReady(int sampleRate) const;

public slots:
    // Any thread. Hands the block to the outputs' thread, which writes it to its output or
    // drops it: a type or rate selector without an output, an empty payload or an output
    // that is not ready.
    void GetAudioFrameSlot(YK::Protocol::Device::FrameData audioFrame);

private:
    // Any thread. Runs job on the outputs' thread: at once when called there, else queued.
    void OnOutputThread(std::function<void()> job);
    // Outputs' thread.
    void Write(const YK::Protocol::Device::FrameData& audioFrame);
    static int IndexOf(int sampleRate);

    QThread m_thread;
    // Lives on m_thread: the context of every call to the outputs.
    std::unique_ptr<QObject> m_outputContext;
    // Made, written and deleted on m_thread only, so a QAudioOutput never meets a second thread.
    std::array<std::unique_ptr<AudioOutPort>, kSampleRates.size()> m_ports;
    std::array<std::atomic<bool>, kSampleRates.size()> m_ready{};
};
