/*
 * Checks the audio encoder and decoder against ffmpeg and ffprobe. Tones made by ffmpeg go through
 * Encoder and are read back by the tools, or frames coded by ffmpeg go through Decoder and are
 * compared with ffmpeg's own decoding. Both classes are used in two ways: a direct Encode or
 * Decode into a Buffer, and a << and >> pair that holds a result until it is taken. The fixture
 * supplies a temporary folder for the files in between. The last two tests run no outside tool and
 * feed zero-filled buffers to fix the result codes and the log hook.
 */
#include "sonobe/Sonobe.h"

#include "MediaTool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace YK::Utility::Sonobe;

namespace {

// Two tones, as speech-like as a fixture needs to be, at 8000 Hz.
constexpr const char* kTones = "aevalsrc=0.3*sin(2*PI*440*t)+0.2*sin(2*PI*1250*t):s=8000:d=2";

class SonobeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // PCM of the tones, cut to a whole number of frameBytes.
    QByteArray TonePcm(int frameBytes, int sampleRate = 8000)
    {
        // The tones last 2 s, so at 8000 Hz they are 16000 samples or 32000 bytes. For frames of
        // 2048 bytes the cut leaves 15 of them, 30720 bytes, and a caller stepping by frameBytes
        // does not read past the end.
        QByteArray pcm;
        EXPECT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", kTones, "-ar", QString::number(sampleRate),
                                       "-f", "s16le", "-ac", "1", "-"}, &pcm));
        pcm.truncate(pcm.size() / frameBytes * frameBytes);
        return pcm;
    }

    QTemporaryDir m_dir;
};

// Copies the samples out, so the result stays valid after the Buffer is reused or gone.
QByteArray Bytes(const Buffer& buffer)
{
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<int>(buffer.size()));
}

}  // namespace

TEST_F(SonobeTest, AdpcmBlocksDecodeInFfmpegCloseToTheInput)
{
    // IMA ADPCM keeps 30 dB only where the signal is well oversampled: ffmpeg's own
    // encoder gets about 29 dB on a 440 Hz tone at 8000 Hz, 36 dB at 16000 Hz.
    Encoder encoder(ADPCM);
    // Selector 1 stands for 16000 Hz, the rate of the sine below and of the WAV header written
    // around the blocks.
    encoder.setAudioType(1);
    // 1010 bytes are 505 samples of 16 bits, which is what a mono IMA block of 256 bytes holds:
    // one in its 4-byte header and 504 as half-bytes in the other 252.
    ASSERT_EQ(encoder.GetAACInputSize(), 1010);
    QByteArray pcm;
    ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=2",
                                   "-f", "s16le", "-"}, &pcm));
    // 2 s at 16000 Hz are 64000 bytes, cut to 63 blocks or 63630 bytes, because the encoder takes
    // whole blocks.
    pcm.truncate(pcm.size() / 1010 * 1010);
    QByteArray blocks;
    for (int at = 0; at < pcm.size(); at += 1010) {
        Buffer coded;
        ASSERT_EQ(encoder.Encode(coded, Buffer(pcm.constData() + at, 1010, PCM)), Encoder::SUCCESS);
        ASSERT_EQ(coded.size(), kAdpcmBlockBytes);
        ASSERT_EQ(coded.type(), ADPCM);
        blocks += Bytes(coded);
    }
    ASSERT_TRUE(MediaTool::WriteFile(Path("adpcm.wav"), MediaTool::ImaAdpcmWav(blocks, 16000)));

    const auto decoded = MediaTool::DecodeAudio(Path("adpcm.wav"), {"-c:a", "adpcm_ima_wav"});
    const auto input = MediaTool::Samples(pcm);
    // The ratio below compares sample by sample, so both sides must have the same length, here 63
    // * 505 = 31815 samples.
    ASSERT_EQ(decoded.size(), input.size());
    EXPECT_GE(MediaTool::SnrDb(input, decoded), 30.0);
}

TEST_F(SonobeTest, DecodesWhatFfmpegEncodesAsFfmpegDoes)
{
    // Frames coded by ffmpeg's own encoders; our PCM must match ffmpeg's decoding of
    // them (A-law exactly, AAC within the rounding of the float samples).
    struct Case { AudioFrameType type; const char* format; const char* codec; int rate; int frameBytes; int tolerance; };
    // A frameBytes of 0 means that the length is read from each frame's own header. The tolerance
    // is the largest difference allowed for a single sample.
    const Case cases[] = {
        {ADPCM, "wav", "adpcm_ima_wav", 8000, 256, 0},
        {G711A, "alaw", "pcm_alaw", 8000, 160, 0},
        {AAC, "adts", "aac", 16000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        const QString coded = Path(QString("coded.") + c.format);
        QStringList args{"-f", "lavfi", "-i", kTones, "-ar", QString::number(c.rate), "-ac", "1", "-c:a", c.codec};
        // The stream is later cut every 256 bytes, so ffmpeg has to make blocks of that size; with
        // another size the cuts would fall inside its blocks.
        if (c.type == ADPCM)
            args << "-block_size" << "256";
        ASSERT_TRUE(MediaTool::Ffmpeg(args << "-f" << c.format << coded));
        // Raw A-law has no header, so ffmpeg must be told its format, rate and channel count. The
        // other two formats describe themselves.
        const auto reference = MediaTool::DecodeAudio(coded, c.type == G711A ? QStringList{"-f", "alaw", "-ar", "8000", "-ac", "1"} : QStringList{});
        ASSERT_FALSE(reference.empty());

        // Cut the stream into frames as a device would send them.
        QByteArray stream = MediaTool::ReadFile(coded);
        // Skips the WAV header: four bytes for the word "data" and four for the chunk's size,
        // after which the first block begins.
        if (c.type == ADPCM)
            stream = stream.mid(stream.indexOf("data") + 8);
        std::vector<QByteArray> frames;
        for (int at = 0; at < stream.size();) {
            int length = c.frameBytes;
            if (c.type == AAC) {
                const auto* h = reinterpret_cast<const uchar*>(stream.constData() + at);
                // The ADTS length has 13 bits spread over three bytes and includes the header
                // itself. With the low two bits of h[3] at 0, h[4] at 0x20 and h[5] at 0x60, it is
                // 0 | 256 | 3 = 259.
                length = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
            }
            frames.push_back(stream.mid(at, length));
            at += length;
        }

        Decoder decoder;
        // Selector 1 is for ADPCM or A-law at 16000 Hz. An AAC frame states its rate in its ADTS
        // header, so it stays at 0 there.
        decoder.setAudioType(c.rate == 16000 && c.type != AAC ? 1 : 0);
        QByteArray ours;
        for (const QByteArray& frame : frames) {
            if (frame.size() != c.frameBytes && c.type == ADPCM)
                break;  // ffmpeg's last block may be short
            Buffer pcm;
            ASSERT_EQ(decoder.Decode(pcm, Buffer(frame.constData(), static_cast<unsigned>(frame.size()), c.type)),
                      Decoder::SUCCESS);
            ours += Bytes(pcm);
        }
        const auto samples = MediaTool::Samples(ours);
        // The reference may be longer, as a short last block is left out above. The next check
        // demands more than nine tenths of it, so a decoder that returned little or nothing could
        // not pass.
        ASSERT_GE(reference.size(), samples.size());
        ASSERT_GT(samples.size(), reference.size() * 9 / 10);
        int worst = 0;
        for (size_t i = 0; i < samples.size(); ++i)
            worst = std::max(worst, std::abs(samples[i] - reference[i]));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST_F(SonobeTest, EncodesAlawAsFfmpegDoes)
{
    // A frame of 2 bytes means any whole number of samples: A-law has no block size, and one call
    // codes the full length.
    const QByteArray pcm = TonePcm(2);
    Encoder encoder(G711A);
    Buffer coded;
    ASSERT_EQ(encoder.Encode(coded, Buffer(pcm.constData(), static_cast<unsigned>(pcm.size()), PCM)), Encoder::SUCCESS);
    ASSERT_TRUE(MediaTool::WriteFile(Path("pcm.raw"), pcm));
    QByteArray reference;
    ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "s16le", "-ar", "8000", "-ac", "1", "-i", Path("pcm.raw"),
                                   "-c:a", "pcm_alaw", "-f", "alaw", "-"}, &reference));
    EXPECT_EQ(Bytes(coded), reference);
}

TEST_F(SonobeTest, AacFramesReadByFfprobeAtTheSelectedRate)
{
    for (int selector : {0, 1}) {
        SCOPED_TRACE(selector);
        const int rate = selector ? 16000 : 8000;
        Encoder encoder(AAC);
        encoder.setAudioType(selector);
        // 2048 bytes are 1024 samples, the length of an AAC-LC frame, whichever rate is selected.
        ASSERT_EQ(encoder.GetAACInputSize(), 2048);
        const QByteArray pcm = TonePcm(2048, rate);
        QByteArray adts;
        int frames = 0;
        for (int at = 0; at < pcm.size(); at += 2048) {
            ASSERT_EQ(encoder << Buffer(pcm.constData() + at, 2048, PCM), Encoder::SUCCESS);
            Buffer frame;
            // At 8000 Hz the 15 blocks therefore give 14 frames, and that is the count ffprobe
            // must find below.
            const bool ready = encoder >> frame;
            // The encoder looks one frame ahead: the first block yields nothing yet.
            EXPECT_EQ(ready, at > 0);
            if (ready) {
                EXPECT_EQ(frame.type(), AAC);
                adts += Bytes(frame);
                Buffer none;
                EXPECT_FALSE(encoder >> none);  // one frame per block
                ++frames;
            }
        }
        ASSERT_TRUE(MediaTool::WriteFile(Path("out.aac"), adts));
        const QJsonObject probe = MediaTool::Ffprobe({"-count_frames", "-show_streams", Path("out.aac")});
        const QJsonObject stream = probe["streams"].toArray().at(0).toObject();
        EXPECT_EQ(stream["codec_name"].toString(), "aac");
        EXPECT_EQ(stream["profile"].toString(), "LC");
        EXPECT_EQ(stream["sample_rate"].toString(), QString::number(rate));
        EXPECT_EQ(stream["channels"].toInt(), 1);
        // ffprobe prints this count and the sample rate as strings but the channel count as a
        // number, hence the different conversions.
        EXPECT_EQ(stream["nb_read_frames"].toString(), QString::number(frames));
        QByteArray errors;
        // The null output makes ffmpeg decode the whole file and write nothing. Any message it
        // leaves in errors fails the test, even if it exits normally.
        EXPECT_TRUE(MediaTool::Ffmpeg({"-i", Path("out.aac"), "-f", "null", "-"}, nullptr, &errors));
        EXPECT_TRUE(errors.isEmpty()) << errors.constData();
    }
}

TEST(Sonobe, RefusesBadInputWithAClearResult)
{
    const QByteArray zeros(4096, '\0');
    // Sizes in both tables must stay within the 4096 bytes of zeros.
    auto buffer = [&zeros](int size, AudioFrameType type) { return Buffer(zeros.constData(), static_cast<unsigned>(size), type); };
    struct DecodeCase { int size; AudioFrameType type; Decoder::DecodeResult result; };
    // ADPCM is accepted in whole blocks of 256 bytes, so 512 passes and 257 does not. PCM of 3
    // bytes would end in half a sample.
    const DecodeCase decodes[] = {
        {0, PCM, Decoder::INVALID_FRAME},
        {3, PCM, Decoder::INVALID_FRAME},
        {100, ADPCM, Decoder::INVALID_FRAME},
        {257, ADPCM, Decoder::INVALID_FRAME},
        {100, AAC, Decoder::INVALID_FRAME},  // no ADTS header
        {64, static_cast<AudioFrameType>(5), Decoder::UNSUPPORTED_TYPE},
        {512, ADPCM, Decoder::SUCCESS},
        {160, G711A, Decoder::SUCCESS},
    };
    for (const auto& c : decodes) {
        SCOPED_TRACE(::testing::Message() << c.type << "/" << c.size);
        Decoder decoder;
        // Starts with 8 bytes in it, so the check for empty shows that a failed Decode clears the
        // output and does not merely leave it alone.
        Buffer out(zeros.constData(), 8, PCM);
        EXPECT_EQ(decoder.Decode(out, buffer(c.size, c.type)), c.result);
        EXPECT_EQ(out.empty(), c.result != Decoder::SUCCESS);
        // The same input goes through the stream form and must give the same result; >> then has
        // something to hand over after a success and nothing after a refusal.
        EXPECT_EQ(decoder << buffer(c.size, c.type), c.result);
        EXPECT_EQ(decoder >> out, c.result == Decoder::SUCCESS);
        EXPECT_FALSE(decoder >> out);  // taken once
    }

    struct EncodeCase { AudioFrameType encoder; int size; AudioFrameType input; Encoder::EncodeResult result; };
    // The encoder takes PCM alone, and ADPCM in multiples of 1010 bytes, so 2020 makes two blocks.
    // An unknown type is accepted by the constructor and refused by Encode.
    const EncodeCase encodes[] = {
        {ADPCM, 1000, PCM, Encoder::INVALID_INPUT},
        {ADPCM, 2020, PCM, Encoder::SUCCESS},
        {ADPCM, 1010, ADPCM, Encoder::UNSUPPORTED_TYPE},
        {AAC, 2047, PCM, Encoder::INVALID_INPUT},
        {AAC, 0, PCM, Encoder::INVALID_INPUT},
        {G711A, 3, PCM, Encoder::INVALID_INPUT},
        {static_cast<AudioFrameType>(7), 2, PCM, Encoder::UNSUPPORTED_TYPE},
    };
    for (const auto& c : encodes) {
        SCOPED_TRACE(::testing::Message() << c.encoder << "/" << c.size);
        Encoder encoder(c.encoder);
        Buffer out;
        EXPECT_EQ(encoder.Encode(out, buffer(c.size, c.input)), c.result);
        // The size formula fits ADPCM, the one type with a successful row. A successful row of
        // another type would need its own.
        EXPECT_EQ(out.size(), c.result == Encoder::SUCCESS ? c.size / 1010 * kAdpcmBlockBytes : 0u);
    }
}

TEST(Sonobe, LogHookHearsRefusedFramesOnlyWhileSet)
{
    std::vector<std::string> lines;
    Decoder::SetLogoutFunc([&lines](const std::string& line) { lines.push_back(line); });
    Decoder decoder;
    // 300 is not a multiple of 256, so the block is refused, and the logged line has to mention
    // that size.
    const char odd[300] = {};
    Buffer out;
    EXPECT_EQ(decoder.Decode(out, Buffer(odd, sizeof odd, ADPCM)), Decoder::INVALID_FRAME);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("300"), std::string::npos);
    // The hook was set through Decoder and is cleared through Encoder: the two share it, and the
    // decoder's next refusal must add no line.
    Encoder::SetLogoutFunc(nullptr);
    EXPECT_EQ(decoder.Decode(out, Buffer(odd, sizeof odd, ADPCM)), Decoder::INVALID_FRAME);
    EXPECT_EQ(lines.size(), 1u);
}
