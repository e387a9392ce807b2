#include "AudioDecoder.h"

#include "sonobe/Decoder.h"

#include <QDateTime>
#include <QDebug>

using YK::Protocol::Device::FrameData;
namespace Sonobe = YK::Utility::Sonobe;

namespace {

// Audio that runs ahead of the wall clock by more than this is held back ...
constexpr quint64 kMinLeadMs = 1000;
// ... unless it runs this far ahead, which is a burst rather than drift.
constexpr quint64 kMaxLeadMs = 4000;
// Far above any device audio frame; keeps sizes within the codec's unsigned range.
constexpr size_t kMaxPayload = 1u << 20;

}  // namespace

AudioDecoder::AudioDecoder(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentMSecsSinceEpoch))
{
    StartDecoding();
}

AudioDecoder::~AudioDecoder()
{
    StopDecoding();
}

qint64 AudioDecoder::PacingDelay(qint64 timestamp)
{
    if (timestamp == 0)
        return 0;
    const qint64 now = m_clock();
    if (FirstTimestamp() == -1) {
        SetFirstTimestamp(timestamp);
        SetStartClock(now);
        return 0;
    }
    // Unsigned on purpose: a stamp before the anchor counts as far ahead and passes,
    // and so does a wall clock that went back.
    const quint64 streamElapsed = quint64(timestamp - FirstTimestamp());
    const quint64 wallElapsed = quint64(now - StartClock());
    if (streamElapsed <= wallElapsed)
        return 0;
    const quint64 lead = streamElapsed - wallElapsed;
    if (lead <= kMinLeadMs || lead >= kMaxLeadMs)
        return 0;
    return qint64(lead);
}

FrameDecoder::WaitResult AudioDecoder::WaitForTimestamp(qint64 timestamp)
{
    const qint64 delay = PacingDelay(timestamp);
    return delay > 0 ? Wait(delay) : WaitElapsed;
}

void AudioDecoder::run()
{
    Sonobe::Decoder codec;
    Sonobe::Decoder::SetLogoutFunc([](const std::string& text) { qDebug() << "decoder error:" << text.c_str(); });

    FrameData frame;
    while (NextFrame(frame)) {
        if (frame.data.size() > kMaxPayload) {
            qDebug() << "AudioDecoder dropped a frame of" << frame.data.size() << "bytes";
            continue;
        }
        const Sonobe::Buffer input(frame.data.data(), unsigned(frame.data.size()),
                                   Sonobe::AudioFrameType(frame.type));
        Sonobe::Buffer output;
        codec.setAudioType(RateSelectorOf(frame));
        const int result = codec.Decode(output, input);
        if (result != Sonobe::Decoder::SUCCESS) {
            qDebug() << "AudioDecoder failed!" << result;
            continue;
        }
        // The frame keeps its type, so its sound goes to the output of its rate.
        frame.data.assign(output.data(), output.data() + output.size());
        if (WaitForTimestamp(frame.timestamp) == WaitStopped || isInterruptionRequested())
            break;
        SharedFrame decoded(std::move(frame));
        emit sigDecodedFrame(decoded);
    }
}
