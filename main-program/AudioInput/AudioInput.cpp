#include "AudioInput.h"

#include "DeviceAudioInputPort.h"
#include "DeviceAudioOutPort.h"

#include <QDebug>

using YK::Utility::Sonobe::Buffer;
using YK::Utility::Sonobe::Encoder;

QAudioFormat AudioInput::CaptureFormat()
{
    // The same PCM layout the players write to the outputs.
    return DeviceAudioOutPort::PcmFormat(kSampleRate);
}

AudioInput::AudioInput(QObject* parent, PortFactory makePort)
    : QObject(parent),
      m_format(CaptureFormat()),
      m_makePort(makePort ? std::move(makePort) : PortFactory([](const QAudioFormat& format) {
          return std::unique_ptr<AudioInputPort>(std::make_unique<DeviceAudioInputPort>(format));
      })),
      m_encoder(YK::Utility::Sonobe::ADPCM)
{
    RegisterAudioBlockMetaTypes();
    // The input belongs to the capture thread: it is closed there as the thread ends (the
    // capture loop has stopped it already).
    connect(&m_thread, &QThread::finished, &m_thread, [this] { m_port.reset(); }, Qt::DirectConnection);
    m_thread.start(QThread::InheritPriority);
    // Qt keeps a child with its parent's thread.
    if (!parent)
        moveToThread(&m_thread);
}

AudioInput::~AudioInput()
{
    m_running = false;
    m_thread.quit();
    m_thread.wait();
}

void AudioInput::Start()
{
    if (!m_port)
        m_port = m_makePort(m_format);
    m_running = m_port->Start();
    std::vector<char> block(kBlockBytes);
    qint64 filled = 0;
    while (m_running) {
        const qint64 read = m_port->Read(block.data() + filled, kBlockBytes - filled);
        if (read <= 0) {
            // An error loses the partial block; either way wait for more to come.
            if (read < 0)
                filled = 0;
            QThread::msleep(kEmptyReadPauseMs);
            continue;
        }
        filled += read;
        if (filled < kBlockBytes)
            continue;
        filled = 0;
        EncodeAndEmit(block);
    }
    m_port->Stop();
}

void AudioInput::Stop()
{
    m_running = false;
}

void AudioInput::EncodeAndEmit(const std::vector<char>& block)
{
    Buffer coded;
    if (m_encoder.Encode(coded, Buffer(block.data(), kBlockBytes, YK::Utility::Sonobe::PCM)) != Encoder::SUCCESS)
        return;
    qDebug() << "Encoder::SUCCESS";
    std::vector<char> adpcm(reinterpret_cast<const char*>(coded.data()),
                            reinterpret_cast<const char*>(coded.data()) + coded.size());
    emit sigAudioInput(adpcm);
}
