#pragma once
// Plays the decoded sound of one player on three outputs of the default audio device,
// at 8000, 16000 and 32000 Hz, each block going to the output its frame type and rate
// selector call for. No mixing, resampling or buffering of its own.
#include "AudioOutPort.h"
#include "FrameDataMetaType.h"
#include "deviceinfo/DeviceInfo.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <array>
#include <functional>
#include <memory>

class AudioOut : public QObject {
    Q_OBJECT

public:
    // Makes the output of one sample rate; tests put recorders in place of the device.
    using PortFactory = std::function<std::unique_ptr<AudioOutPort>(int sampleRate)>;

    static constexpr std::array<int, 3> kSampleRates{8000, 16000, 32000};

    // GUI thread. Opens the three outputs on the default device; the outputs belong to
    // this thread. A parentless object moves onto its own thread, where queued blocks land.
    explicit AudioOut(QObject* parent = nullptr, PortFactory makePort = {});
    // Thread that made the object. Ends the object's thread, then closes the outputs.
    ~AudioOut() override;

    // Any thread. Volume 0.0 to 1.0 of all three outputs.
    void SetVolume(double volume);
    // Any thread. Whether the output of a sample rate opened and takes blocks.
    bool IsReady(int sampleRate) const;

public slots:
    // Any thread. Writes the block to its output, or drops it: a type or rate selector
    // without an output, an empty payload or an output that is not ready.
    void GetAudioFrameSlot(YK::Protocol::Device::FrameData audioFrame);

private:
    AudioOutPort* PortFor(int sampleRate) const;

    QThread m_thread;
    mutable QMutex m_lock;  // guards writing to and the volume of m_ports
    std::array<std::unique_ptr<AudioOutPort>, kSampleRates.size()> m_ports;
};
