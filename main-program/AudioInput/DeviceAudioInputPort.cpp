/*
 * Captures PCM from the default input device through the QIODevice that QAudioInput hands out in
 * pull mode. The constructor settles the format, Start obtains the device, Read takes bytes from
 * it, and Stop drops it until the next Start.
 */
#include "DeviceAudioInputPort.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QDebug>

DeviceAudioInputPort::DeviceAudioInputPort(const QAudioFormat& wanted)
{
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
    QAudioFormat format = wanted;
    if (!device.isFormatSupported(format)) {
        qDebug() << "default format not supported try to use nearest";
        format = device.nearestFormat(format);
    }
    m_sampleRate = format.sampleRate();
    m_input = std::make_unique<QAudioInput>(device, format);
}

DeviceAudioInputPort::~DeviceAudioInputPort()
{
    m_input->stop();
}

bool DeviceAudioInputPort::Capturing() const
{
    const QAudio::State state = m_input->state();
    // Idle counts as capturing too: the input is open but has no data flowing yet.
    return m_device && (state == QAudio::IdleState || state == QAudio::ActiveState)
        && m_input->error() == QAudio::NoError;
}

bool DeviceAudioInputPort::Start()
{
    if (Capturing())
        return true;
    m_device = m_input->start();
    qDebug() << (m_device ? "open audioInpu suc" : "open audioInpu failed");
    return m_device && m_input->state() == QAudio::IdleState && m_input->error() == QAudio::NoError;
}

qint64 DeviceAudioInputPort::Read(char* data, qint64 maxLength)
{
    return m_device ? m_device->read(data, maxLength) : -1;
}

void DeviceAudioInputPort::Stop()
{
    m_input->stop();
    // The pointer belongs to the ended session; once cleared, Read answers -1 until Start succeeds
    // again.
    m_device = nullptr;
}
