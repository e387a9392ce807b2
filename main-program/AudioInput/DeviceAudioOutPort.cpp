/*
 * Opens the default audio output in push mode and writes PCM blocks straight into its QIODevice.
 * The constructor does all the opening and fixes the ready flag once, so a later device error does
 * not change what IsReady says.
 */
#include "DeviceAudioOutPort.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QDebug>

// One sample takes two bytes, so at 8000 Hz a second of sound is 16000 bytes.
QAudioFormat DeviceAudioOutPort::PcmFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setCodec("audio/pcm");
    format.setSampleType(QAudioFormat::SignedInt);
    format.setSampleSize(16);
    format.setByteOrder(QAudioFormat::LittleEndian);
    return format;
}

DeviceAudioOutPort::DeviceAudioOutPort(int sampleRate)
{
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    QAudioFormat format = PcmFormat(sampleRate);
    if (!device.isFormatSupported(format)) {
        qDebug() << "default format not supported try to use nearest" << sampleRate;
        format = device.nearestFormat(format);
    }
    m_output = std::make_unique<QAudioOutput>(device, format);
    m_output->setVolume(0.5);
    m_device = m_output->start();
    // A push output with nothing written yet is idle after a good start, so another state here
    // means it did not open.
    m_ready = m_device && m_output->state() == QAudio::IdleState && m_output->error() == QAudio::NoError;
}

DeviceAudioOutPort::~DeviceAudioOutPort()
{
    m_output->stop();
}

bool DeviceAudioOutPort::IsReady() const
{
    return m_ready;
}

qint64 DeviceAudioOutPort::Write(const char* data, qint64 length)
{
    return m_device ? m_device->write(data, length) : -1;
}

void DeviceAudioOutPort::SetVolume(qreal volume)
{
    m_output->setVolume(volume);
}
