/*
 * Checks the two-pass AES encryption against the openssl command line, and the step that shortens
 * long passwords. The first pass uses a key assembled from configuration, which the fixture
 * overrides with a known one; the second uses a key derived from device number and clock. Tests
 * that compare exact output therefore fix the clock or pass the second key in. The overrides are
 * global and are cleared after each test.
 */
#include "devicecommon/AesEnc.h"
#include "devicecommon/PasswordPreStep.h"
#include "utility/Config.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <ctime>

using YK::Protocol::Device::AesEnc;
using YK::Protocol::Device::PasswordPreStep;
namespace Config = YK::Utility::Config;

namespace {

// Pieces whose marked characters spell a known key, so the expected bytes do not depend
// on the shipped key.
constexpr const char* kTestKey = "0123456789abcdef";

class AesEncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pieces;
        std::string positions;
        // Each piece hides one key character at index i % 5, and the matching digit in positions
        // tells where. For i = 7 the piece is "zz7zz" and the digit is 2.
        for (int i = 0; i < 16; ++i) {
            std::string piece = "zzzzz";
            piece[i % 5] = kTestKey[i];
            pieces += (i ? "," : "") + piece;
            positions += static_cast<char>('0' + i % 5);
        }
        Config::Override("device.keyPieces", pieces);
        Config::Override("device.keyPositions", positions);
    }
    void TearDown() override { Config::ClearOverrides(); }
};

QByteArray Hex(const std::string& key)
{
    return QByteArray::fromStdString(key).toHex();
}

// One pass of the openssl command line: AES-128-ECB without padding of its own.
QByteArray OpensslEcb(const std::string& key, const QByteArray& input)
{
    QProcess openssl;
    openssl.start("openssl", {"enc", "-aes-128-ecb", "-nopad", "-K", QString::fromLatin1(Hex(key))});
    openssl.write(input);
    // Ends the input, without which openssl would keep waiting for more.
    openssl.closeWriteChannel();
    EXPECT_TRUE(openssl.waitForFinished(10000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    return openssl.readAllStandardOutput();
}

// Zero bytes up to the next block; a whole block more when already aligned or empty.
QByteArray ZeroPadded(QByteArray data)
{
    data.append(QByteArray(16 - data.size() % 16, '\0'));
    return data;
}

}  // namespace

TEST_F(AesEncTest, EqualsTwoOpensslPassesAndFollowsTheLengthTable)
{
    constexpr int kDevice = 1234567;
    constexpr uint32_t kNow = 1600000000;
    const std::string secondKey = AesEnc::MakeSecondKey(kDevice, kNow);
    struct Case {
        std::string text;
        std::size_t cipherLength;
    };
    // Each pass pads to the next multiple of 16 and adds a full block when already aligned. The
    // second pass always gets aligned input, so it adds 16 bytes: 15 becomes 16 and then 32, 16
    // becomes 32 and then 48, 32 becomes 48 and then 64.
    const Case cases[] = {
        {"", 32},
        {"admin", 32},
        {std::string(15, 'p'), 32},
        {"0123456789abcdef", 48},
        {std::string(28, 'q'), 48},
        {std::string(31, 'r'), 48},
        {std::string(32, 's'), 64},
    };
    for (const auto& c : cases) {
        AesEnc cipher(kDevice, kNow);
        EXPECT_EQ(cipher.SecondKey(), secondKey);
        std::string out;
        cipher << c.text;
        ASSERT_TRUE(cipher >> out);
        EXPECT_EQ(out.size(), c.cipherLength) << c.text.size();

        const QByteArray pass1 = OpensslEcb(kTestKey, ZeroPadded(QByteArray::fromStdString(c.text)));
        const QByteArray pass2 = OpensslEcb(secondKey, ZeroPadded(pass1));
        // Compared as hex, so that a mismatch prints readably.
        EXPECT_EQ(QByteArray::fromStdString(out).toHex(), pass2.toHex()) << c.text.size();
    }
}

TEST_F(AesEncTest, ClearInputEncryptsASecondTextUnderTheSameKeys)
{
    AesEnc cipher(7, 1000u);
    std::string first;
    std::string second;
    cipher << "user";
    cipher >> first;
    cipher.ClearInput();
    // Separate inputs are joined before encryption, so this must equal one "password". Had
    // ClearInput left anything behind, "user" would precede it.
    cipher << "pass" << "word";
    cipher >> second;

    // Built from the second key itself, so the result does not depend on the clock.
    AesEnc fresh(7, cipher.SecondKey());
    std::string expected;
    fresh << "password";
    fresh >> expected;
    EXPECT_EQ(second, expected);
    EXPECT_NE(first, second);
}

TEST(AesEncSecondKey, PrintableAndFixedByClockAndDevice)
{
    // The reference MT19937 seeded with 5489 first yields 3499211612; 33 + that mod 94 is 'K'.
    EXPECT_EQ(AesEnc::MakeSecondKey(5000, 489)[0], 'K');
    // The seed wraps around at 32 bits.
    EXPECT_EQ(AesEnc::MakeSecondKey(-1, 5490)[0], 'K');

    for (const uint32_t now : {0u, 1600000000u, 0xFFFFFFF0u}) {
        const std::string key = AesEnc::MakeSecondKey(1234567, now);
        ASSERT_EQ(key.size(), 16u);
        for (const char ch : key)
            EXPECT_TRUE(ch >= '!' && ch <= '~') << int(ch);
        // Neighbouring device numbers in the same second must not share a key.
        EXPECT_NE(key, AesEnc::MakeSecondKey(1234568, now));
    }

    // Two ciphers made in the same second for one device share the key.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        AesEnc a(42);
        AesEnc b(42);
        // An unchanged second proves that both ciphers were made within it. Otherwise their keys
        // may rightly differ, so the attempt is repeated, up to three times.
        if (std::time(nullptr) != before)
            continue;
        EXPECT_EQ(a.SecondKey(), b.SecondKey());
        EXPECT_EQ(a.SecondKey(), AesEnc::MakeSecondKey(42, static_cast<uint32_t>(before)));
        return;
    }
    FAIL() << "the clock kept moving across seconds";
}

TEST(PasswordPreStep, LongPasswordsBecomeBase64OfMiddleDigestDigits)
{
    // 28 characters is the longest password left as it is; 29 is the first to be replaced.
    const std::string at28(28, 'a');
    EXPECT_EQ(PasswordPreStep(at28), at28);
    EXPECT_EQ(PasswordPreStep(""), "");

    for (const std::string& password : {std::string(29, 'a'), std::string("p@ss-word-that-is-rather-long-indeed")}) {
        const QByteArray digits = QCryptographicHash::hash(QByteArray::fromStdString(password),
                                                           QCryptographicHash::Md5)
                                      .toHex()
                                      .mid(8, 16);
        const std::string stepped = PasswordPreStep(password);
        EXPECT_EQ(stepped, digits.toBase64().toStdString());
        // 16 digits are five groups of three bytes and one left over, so Base64 gives 24
        // characters ending in two padding signs.
        EXPECT_EQ(stepped.size(), 24u);
        EXPECT_EQ(stepped.substr(22), "==");
    }
}
