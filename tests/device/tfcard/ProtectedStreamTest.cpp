/*
 * Plays recordings from the fake card and compares the payloads that reach the player with an
 * independent result, then calls AesBufferCrypt directly. The fixture gives the same stream key to
 * the configuration and to the card. Random payloads show which byte ranges get decrypted, with
 * the openssl command as reference, while a recording encrypted by the card must come back as its
 * source. The direct calls cover padding, refused arguments and printed messages.
 */
#include "TFCardFixture.h"

#include "tfcard/AesBuffer.h"
#include "utility/Config.h"

#include <QProcess>

#include <cstdio>
#include <cstring>
#include <random>

using namespace YK::Protocol::Device;
using Player = TFCard::VideoPlayHelper;

namespace {

// Must be exactly 12 characters: KeyHex copies 12 bytes of it behind the 4 session bytes to fill a
// 16-byte AES-128 key.
constexpr const char* kFixedKey = "Test-Key-12b";

std::string RandomBytes(std::size_t size, unsigned seed)
{
    // The sequence of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on
    // every run.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string KeyHex(int32_t session)
{
    // The session number comes first, lowest byte first: 0x01020304 makes the hex text start with
    // 04030201.
    std::string key(16, '\0');
    for (int i = 0; i < 4; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<uint32_t>(session) >> (8 * i));
    std::memcpy(&key[4], kFixedKey, 12);
    std::string hex;
    char digits[3];
    for (const char c : key) {
        // Without the cast a negative char would widen to an int: 0x9c would format as ffffff9c
        // and be cut to ff.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

// The openssl command line's decryption of whole blocks: the independent reading.
std::string OpensslDecrypt(const std::string& cipher, const std::string& keyHex)
{
    QProcess openssl;
    // The input is bare cipher blocks, so -nopad keeps openssl from checking and removing padding
    // at the end.
    openssl.start("openssl", {"enc", "-d", "-aes-128-ecb", "-nopad", "-K", QString::fromStdString(keyHex)});
    if (!openssl.waitForStarted(10000))
        return {};
    openssl.write(cipher.data(), static_cast<qint64>(cipher.size()));
    // openssl reads until its input ends; with the channel left open it would keep waiting until
    // the timeout below.
    openssl.closeWriteChannel();
    openssl.waitForFinished(10000);
    const QByteArray out = openssl.readAllStandardOutput();
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

}  // namespace

class ProtectedStreamTest : public TFCardFixture {
protected:
    void SetUp() override
    {
        TFCardFixture::SetUp();
        YK::Utility::Config::Override("tfcard.streamKey", kFixedKey);
        Card().setStreamKey(kFixedKey);
    }

    // A recording of one video frame of 150 and one audio frame of 100 random bytes.
    Fakes::CardRecording Pieces() const
    {
        // The random bytes stand in for cipher text: ECB without padding decrypts any whole
        // blocks, so they need not have been encrypted first.
        auto recording = SyntheticRecording(950, static_cast<uint32_t>(DayStart()) + 600, 1, 150);
        recording.frames[0].data = RandomBytes(150, 1);
        Fakes::MediaFrame audio;
        audio.type = 24;
        audio.offsetMs = 20;
        audio.data = RandomBytes(100, 2);
        recording.frames.push_back(audio);
        return recording;
    }

    std::vector<std::string> Play(const TFCard::VideoInfo& info)
    {
        PlayRecorder recorder;
        // A failed playback is recorded but does not end the test here, so callers still get the
        // frames that arrived.
        EXPECT_TRUE(PlayToEnd(info, recorder));
        return Payloads(recorder.Frames());
    }
};

TEST_F(ProtectedStreamTest, Version31DecryptsVideoPiecesAndWholeAudioBlocks)
{
    const auto recording = Pieces();
    Card().setRecordings({recording});
    auto info = Record(recording, true, 31);
    const auto played = Play(info);
    ASSERT_EQ(played.size(), 2u);
    const std::string key = KeyHex(kSession);

    const std::string& video = recording.frames[0].data;
    // ECB handles each 16-byte block on its own, so two separate pieces can be joined for one
    // openssl call. In the 150-byte frame, bytes 0-63 and 80-143 are decrypted; the 16 bytes
    // between them and the last 6 pass through unchanged.
    const std::string plain = OpensslDecrypt(video.substr(0, 64) + video.substr(80, 64), key);
    ASSERT_EQ(plain.size(), 128u);
    EXPECT_EQ(played[0].substr(0, 64), plain.substr(0, 64));
    EXPECT_EQ(played[0].substr(80, 64), plain.substr(64, 64));
    EXPECT_EQ(played[0].substr(64, 16), video.substr(64, 16));
    EXPECT_EQ(played[0].substr(144), video.substr(144));

    const std::string& audio = recording.frames[1].data;
    // 100 bytes hold six whole blocks, 96 bytes; the remaining 4 stay as they were sent.
    EXPECT_EQ(played[1].substr(0, 96), OpensslDecrypt(audio.substr(0, 96), key));
    EXPECT_EQ(played[1].substr(96), audio.substr(96));
}

TEST_F(ProtectedStreamTest, OtherVersionsAreNeverDecrypted)
{
    const auto recording = Pieces();
    Card().setRecordings({recording});
    // Differs from the decrypting case only in the version, 3 instead of 31.
    EXPECT_EQ(Play(Record(recording, true, 3)), SourcePayloads(recording));
}

TEST_F(ProtectedStreamTest, AProtectedRecordingPlaysAsItWasRecorded)
{
    auto recording = Day()[1];
    recording.protectedStream = true;  // the card encrypts with its own cipher calls
    Card().setRecordings({recording});
    EXPECT_EQ(Play(Record(recording, false, 31)), SourcePayloads(recording));
}

TEST(AesBufferCrypt, PadsChecksAndProcessesWholeBlocks)
{
    unsigned char key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(i * 11);
    struct Case {
        const char* name;
        int inputLength;
        int bufferLength;
        int mode;
        bool pkcs7;
        int result;
        const char* printed;
    };
    // Zero padding turns an empty input into one block, but PKCS#7 refuses it without a message.
    // PKCS#7 here adds nothing to 32 bytes, where the standard scheme would add a full block. An
    // input of 17 needs 32 bytes and is refused with a buffer of 20.
    const Case cases[] = {
        {"zero padding of an empty input", 0, 16, 1, false, 16, ""},
        {"PKCS#7 of whole blocks adds none", 32, 32, 1, true, 32, ""},
        {"PKCS#7 of 5 bytes", 5, 16, 1, true, 16, ""},
        {"PKCS#7 of an empty input", 0, 16, 1, true, -1, ""},
        {"padding beyond the buffer", 17, 20, 1, false, -1, "buffer to do 16-padding is too small; [32/20]\n"},
        {"decrypting a partial block", 20, 32, 0, false, -1, "decrypt buf not times of [16] , in[20]\n"},
        {"decrypting whole blocks", 48, 48, 2, false, 48, ""},
        {"buffer below the input", 32, 16, 1, false, -1, "[AES_ENCRYPT][err], params illegal!"},
        {"negative input", -1, 16, 0, false, -1, "[AES_DECRYPT][err], params illegal!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled afresh for each case because the function works in place.
        unsigned char data[64] = {};
        std::memset(data, 0x5A, 5);
        testing::internal::CaptureStdout();
        EXPECT_EQ(TFCard::AesBufferCrypt(data, c.inputLength, c.bufferLength, key, c.mode, c.pkcs7), c.result);
        const std::string printed = testing::internal::GetCapturedStdout();
        // Only the start of the message is compared. An empty expectation would match any output,
        // so silence is checked separately below.
        EXPECT_EQ(printed.substr(0, std::strlen(c.printed)), c.printed);
        if (c.printed[0] == '\0')
            EXPECT_TRUE(printed.empty());
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(TFCard::AesBufferCrypt(nullptr, 16, 16, key, 1, false), -1);
    // (nil) is how glibc prints a null pointer.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("(data=(nil) ; inlen=16 ; buflen=16)"), std::string::npos);

    // Encrypting then decrypting gives the text back, padding included.
    unsigned char text[32] = "memory card";
    // 11 bytes are padded to 16 with five bytes of value 5. Decrypting returns 16, not 11, and
    // leaves the padding in place, so the caller has to know the text's length.
    const int sealed = TFCard::AesBufferCrypt(text, 11, 32, key, 1, true);
    ASSERT_EQ(sealed, 16);
    EXPECT_EQ(TFCard::AesBufferCrypt(text, sealed, 32, key, 0, true), 16);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 11), "memory card");
    EXPECT_EQ(text[11], 5);
}
