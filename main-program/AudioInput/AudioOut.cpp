#include "AudioOut.h"

#include "DeviceAudioOutPort.h"

#include <QMutexLocker>

using YK::Protocol::Device::FrameData;

AudioOut::AudioOut(QObject* parent, PortFactory makePort)
    : QObject(parent)
{
    RegisterFrameDataMetaTypes();
    if (!makePort)
        makePort = [](int sampleRate) { return std::make_unique<DeviceAudioOutPort>(sampleRate); };
    m_thread.start(QThread::InheritPriority);
    // Qt keeps a child with its parent's thread.
    if (!parent)
        moveToThread(&m_thread);
    for (size_t i = 0; i < kSampleRates.size(); ++i)
        m_ports[i] = makePort(kSampleRates[i]);
}

AudioOut::~AudioOut()
{
    m_thread.quit();
    m_thread.wait();
    // The outputs go on the thread that made them, never on the object's thread.
}

void AudioOut::SetVolume(double volume)
{
    QMutexLocker locker(&m_lock);
    for (const std::unique_ptr<AudioOutPort>& port : m_ports)
        port->SetVolume(volume);
}

bool AudioOut::IsReady(int sampleRate) const
{
    QMutexLocker locker(&m_lock);
    const AudioOutPort* port = PortFor(sampleRate);
    return port && port->IsReady();
}

void AudioOut::GetAudioFrameSlot(FrameData audioFrame)
{
    if (audioFrame.data.empty())
        return;
    QMutexLocker locker(&m_lock);
    AudioOutPort* port = PortFor(YK::Protocol::Device::AudioSampleRate(audioFrame));
    if (port && port->IsReady())
        port->Write(audioFrame.data.data(), qint64(audioFrame.data.size()));
}

AudioOutPort* AudioOut::PortFor(int sampleRate) const
{
    for (size_t i = 0; i < kSampleRates.size(); ++i) {
        if (kSampleRates[i] == sampleRate)
            return m_ports[i].get();
    }
    return nullptr;
}
