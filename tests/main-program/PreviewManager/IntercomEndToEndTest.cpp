// Talk from end to end: PCM through the capture, the coder, the worker and the library to
// the simulated device, checked by ffmpeg's own ADPCM decoder.
#include "IntercomFixture.h"
#include "MediaTool.h"
#include "PcmSource.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr int kAdpcmBlock = 256;

// The received bytes as ffmpeg decodes them, as IMA ADPCM blocks of 256 bytes at 8000 Hz.
std::vector<int16_t> DecodeWithFfmpeg(const std::vector<uint8_t>& adpcm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("talk.wav");
    const QByteArray blocks(reinterpret_cast<const char*>(adpcm.data()), static_cast<int>(adpcm.size()));
    if (!MediaTool::WriteFile(path, MediaTool::ImaAdpcmWav(blocks, 8000)))
        return {};
    return MediaTool::DecodeAudio(path, {"-c:a", "adpcm_ima_wav"});
}

// Power of one frequency in the samples (Goertzel).
double Power(const std::vector<int16_t>& samples, double frequency, int sampleRate)
{
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

// The strongest frequency between 100 Hz and just below half the rate: 5 Hz steps, then
// 0.5 Hz steps around the best of them.
double StrongestFrequency(const std::vector<int16_t>& samples, int sampleRate)
{
    auto best = [&](double from, double to, double step) {
        double found = from;
        double most = -1;
        for (double f = from; f <= to; f += step) {
            const double power = Power(samples, f, sampleRate);
            if (power > most) {
                most = power;
                found = f;
            }
        }
        return found;
    };
    const double coarse = best(100, sampleRate / 2.0 - 100, 5);
    return best(coarse - 5, coarse + 5, 0.5);
}

}  // namespace

TEST_F(IntercomFixture, AToneFedThroughTheCaptureArrivesWholeAndDecodesToTheTone)
{
    constexpr int kBlocks = 24;  // about 1.5 s
    const QByteArray pcm = TonePcm(1000, kBlocks);
    ASSERT_EQ(pcm.size(), kBlocks * AudioInput::kBlockBytes);
    auto source = std::make_shared<PcmSource>();
    source->SetReadSize(700);
    AudioInput input(nullptr, [source](const QAudioFormat&) { return PcmSource::MakePort(source); });
    Route(input, kArea);
    StartIntercom(kArea, Login());
    ASSERT_TRUE(WaitForTalks(1));

    source->Feed(pcm);
    QMetaObject::invokeMethod(&input, "Start", Qt::QueuedConnection);
    ASSERT_TRUE(WaitForAudio(kBlocks * kAdpcmBlock)) << "received " << Talks().audio().size();
    input.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->Stops() == 1; }, kWaitMs));
    StopAreaIntercom(kArea);

    const auto received = Talks().audio();
    ASSERT_EQ(received.size(), std::size_t(kBlocks * kAdpcmBlock)) << "blocks were lost or doubled";
    const auto decoded = DecodeWithFfmpeg(received);
    const auto tone = MediaTool::Samples(pcm);
    ASSERT_EQ(decoded.size(), tone.size());
    EXPECT_GE(MediaTool::SnrDb(tone, decoded), 20.0);

    const QStringList lines = LogLines();
    EXPECT_TRUE(lines.contains("Start Suc"));
    EXPECT_TRUE(lines.contains("Encoder::SUCCESS"));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
}

// Needs the sound server of the test set-up (a PulseAudio null sink whose monitor is the
// default input); without it the test fails.
TEST_F(IntercomFixture, AToneFromTheSoundServerIsCapturedAndHeardByTheDeviceOnEveryTalk)
{
    ASSERT_FALSE(QAudioDeviceInfo::defaultInputDevice().isNull())
        << "no audio input device: is the PulseAudio null sink running?";
    AudioInput input;
    Route(input, kArea);
    for (int frequency : {700, 1300}) {
        SCOPED_TRACE(frequency);
        Talks().clear();
        StartIntercom(kArea, Login());
        ASSERT_TRUE(WaitForTalks(1));
        QMetaObject::invokeMethod(&input, "Start", Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return input.IsRunning(); }, kWaitMs)) << "the capture did not start";

        QProcess player;
        player.start("ffmpeg", {"-hide_banner", "-nostdin", "-v", "error", "-re", "-f", "lavfi", "-i",
                                QString("sine=frequency=%1:sample_rate=48000:duration=2").arg(frequency), "-f",
                                "pulse", "-buffer_duration", "100", "vyr-intercom-test"});
        ASSERT_TRUE(player.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
        // The player keeps a short buffer (0.1 s) and the capture lags behind: take another
        // second of sound after the player ended.
        const std::size_t played = Talks().audio().size();
        ASSERT_TRUE(WaitForAudio(played + 16 * kAdpcmBlock)) << "the capture stalled";
        input.Stop();
        // Once the capture loop has returned, hand its last blocks to the talk.
        QMetaObject::invokeMethod(&input, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
        StopAreaIntercom(kArea);

        const auto received = Talks().audio();
        ASSERT_EQ(received.size() % kAdpcmBlock, 0u);
        const auto decoded = DecodeWithFfmpeg(received);
        ASSERT_FALSE(decoded.empty());
        EXPECT_NEAR(StrongestFrequency(decoded, 8000), frequency, frequency * 0.02);
    }
}
