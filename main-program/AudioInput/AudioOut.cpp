/*
 * Routes decoded sound blocks to one of three outputs by sample rate and keeps each use of those
 * outputs on one thread of its own. The constructor starts the thread and makes the outputs there;
 * later calls pass through OnOutputThread, which runs or queues a job against m_outputContext. A
 * block is looked up by rate in Write and dropped when no ready output matches.
 */
#include "AudioOut.h"

#include "DeviceAudioOutPort.h"

using YK::Protocol::Device::FrameData;

AudioOut::AudioOut(QObject* parent, PortFactory makePort)
    : QObject(parent), m_outputContext(std::make_unique<QObject>())
{
    RegisterFrameDataMetaTypes();
    if (!makePort)
        makePort = [](int sampleRate) { return std::make_unique<DeviceAudioOutPort>(sampleRate); };
    m_thread.start(QThread::InheritPriority);
    m_outputContext->moveToThread(&m_thread);
    // Qt keeps a child with its parent's thread.
    if (!parent)
        moveToThread(&m_thread);
    // The outputs end with their thread, on it.
    connect(&m_thread, &QThread::finished, m_outputContext.get(), [this] {
        for (std::unique_ptr<AudioOutPort>& port : m_ports)
            port.reset();
    }, Qt::DirectConnection);
    // The blocking call lets the lambda hold makePort by reference, and m_ready is filled before
    // the constructor returns. The thread must already run and own m_outputContext, or this would
    // wait forever.
    QMetaObject::invokeMethod(m_outputContext.get(), [this, &makePort] {
        for (size_t i = 0; i < kSampleRates.size(); ++i) {
            m_ports[i] = makePort(kSampleRates[i]);
            m_ready[i] = m_ports[i] && m_ports[i]->IsReady();
        }
    }, Qt::BlockingQueuedConnection);
}

AudioOut::~AudioOut()
{
    m_thread.quit();
    m_thread.wait();
}

void AudioOut::OnOutputThread(std::function<void()> job)
{
    if (QThread::currentThread() == &m_thread)
        job();
    else
        QMetaObject::invokeMethod(m_outputContext.get(), std::move(job), Qt::QueuedConnection);
}

void AudioOut::SetVolume(double volume)
{
    OnOutputThread([this, volume] {
        for (const std::unique_ptr<AudioOutPort>& port : m_ports) {
            if (port)
                port->SetVolume(volume);
        }
    });
}

bool AudioOut::IsReady(int sampleRate) const
{
    const int index = IndexOf(sampleRate);
    return index >= 0 && m_ready[static_cast<size_t>(index)];
}

void AudioOut::GetAudioFrameSlot(FrameData audioFrame)
{
    if (audioFrame.data.empty())
        return;
    OnOutputThread([this, frame = std::move(audioFrame)] { Write(frame); });
}

void AudioOut::Write(const FrameData& audioFrame)
{
    const int index = IndexOf(YK::Protocol::Device::AudioSampleRate(audioFrame));
    // m_ready is set only for a port that exists, so this test also covers a factory that returned
    // null.
    if (index < 0 || !m_ready[static_cast<size_t>(index)])
        return;
    m_ports[static_cast<size_t>(index)]->Write(audioFrame.data.data(), qint64(audioFrame.data.size()));
}

// Gives the shared index into m_ports and m_ready: 16000 gives 1, while 44100 gives -1.
int AudioOut::IndexOf(int sampleRate)
{
    for (size_t i = 0; i < kSampleRates.size(); ++i) {
        if (kSampleRates[i] == sampleRate)
            return static_cast<int>(i);
    }
    return -1;
}
