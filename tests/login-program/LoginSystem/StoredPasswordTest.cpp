// The stored log-in password against the openssl command line: the same key, the same
// initialisation vector built by hand from the identity text, the zero-padded input.
#include "StoredPassword.h"

#include "DebugLog.h"
#include "appcommon/StoreSettings.h"
#include "utility/Config.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// openssl's output for input under the cipher; cipher text as lower-case hex.
QByteArray Openssl(const QByteArray& input, const QString& cipher, const QByteArray& keyText, const QByteArray& iv)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(input);
    file.close();
    QStringList args{"enc", cipher, "-nopad", "-K", keyText.left(16).toHex(), "-in", file.fileName()};
    if (!iv.isEmpty())
        args << "-iv" << iv.toHex();
    QProcess openssl;
    openssl.start("openssl", args);
    EXPECT_TRUE(openssl.waitForFinished(10000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    return openssl.readAllStandardOutput().toHex();
}

// The input as the cipher sees it: zeros to the next whole block, a whole block more when
// it is whole already.
QByteArray ZeroPadded(const QByteArray& plain)
{
    return plain + QByteArray(16 - plain.size() % 16, '\0');
}

struct IdentityCase {
    const char* identity;
    const char* cipher;
    QByteArray iv;  // empty: the cipher runs without chaining
};

class StoredPasswordTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        YK::Utility::Config::ClearOverrides();
        // Nothing of it reaches a log line.
        EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
    }

    // The vector by the rule: an identity of 11 digits takes 5 filler characters, one of
    // 16 characters its first 8 bytes and 8 filler characters, one outside ASCII none.
    static std::vector<IdentityCase> Cases(const QByteArray& filler)
    {
        return {
            {"13800000000", "-aes-128-cbc", "13800000000" + filler.left(5)},
            {"abcdefgh@ijk.com", "-aes-128-cbc", "abcdefgh" + filler.left(8)},
            {"zhang.san.1990@example.com", "-aes-128-cbc", "zhang.sa" + filler.left(8)},
            {"张三", "-aes-128-ecb", QByteArray()},
        };
    }

    void ExpectOpensslOutput(const QByteArray& keyText, const QByteArray& filler)
    {
        const QByteArray passwordEnc = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";  // 32 hex digits, as the service takes it
        for (const IdentityCase& c : Cases(filler)) {
            SCOPED_TRACE(c.identity);
            const QByteArray stored = EncryptStoredPassword(passwordEnc, U(c.identity));
            EXPECT_EQ(stored, Openssl(ZeroPadded(passwordEnc), c.cipher, keyText, c.iv));
            EXPECT_EQ(DecryptStoredPassword(stored, U(c.identity)), passwordEnc);
        }
    }

    DebugLog log;
};

TEST_F(StoredPasswordTest, EqualsOpensslUnderTheSystemKeyAndFiller)
{
    ExpectOpensslOutput(StoreSettings::kPasswordKey, StoreSettings::kIvFiller);
}

TEST_F(StoredPasswordTest, KeyAndFillerComeFromTheConfiguration)
{
    const QByteArray keyText = "Another#Key#Text#0001";
    const QByteArray filler = "ABCDEFGHIJKLMNOP";
    YK::Utility::Config::Override(StoreSettings::kPasswordKeyKey, keyText.toStdString());
    YK::Utility::Config::Override(StoreSettings::kIvFillerKey, filler.toStdString());
    ExpectOpensslOutput(keyText, filler);
}

TEST_F(StoredPasswordTest, FillerThatIsNotSixteenCharactersGivesTheSystemOne)
{
    const QString identity = "13800000000";
    const QByteArray expected = EncryptStoredPassword("0123456789abcdef0123456789abcdef", identity);
    for (const char* filler : {"short", "seventeen chars!!", ""}) {
        YK::Utility::Config::Override(StoreSettings::kIvFillerKey, filler);
        EXPECT_EQ(EncryptStoredPassword("0123456789abcdef0123456789abcdef", identity), expected) << filler;
    }
}

TEST_F(StoredPasswordTest, LengthsAndRoundTrips)
{
    struct Case {
        int length;
        int digits;
    };
    const Case cases[] = {{32, 96}, {64, 160}, {1, 32}, {15, 32}, {16, 64}, {0, 32}};
    const QString passwordEnc64 = "00112233445566778899aabbccddeeff0123456789abcdef0f1e2d3c4b5a6978";
    for (const Case& c : cases) {
        const QString passwordEnc = passwordEnc64.left(c.length);
        for (const char* identity : {"13800000000", "alice@example.com", "张三", ""}) {
            SCOPED_TRACE(std::to_string(c.length) + " " + identity);
            const QByteArray stored = EncryptStoredPassword(passwordEnc, U(identity));
            EXPECT_EQ(stored.size(), c.digits);
            EXPECT_TRUE(QRegularExpression("^[0-9a-f]*$").match(QString::fromLatin1(stored)).hasMatch());
            EXPECT_EQ(DecryptStoredPassword(stored, U(identity)), passwordEnc.toUtf8());
        }
    }
}

TEST_F(StoredPasswordTest, AnotherIdentityDoesNotRestoreThePassword)
{
    const QByteArray passwordEnc = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    const QByteArray stored = EncryptStoredPassword(passwordEnc, "13800000000");
    EXPECT_NE(DecryptStoredPassword(stored, "13800000001"), passwordEnc);
}

TEST_F(StoredPasswordTest, DamagedValuesDecryptToNothing)
{
    const QByteArray stored = EncryptStoredPassword("0f1e2d3c4b5a69788796a5b4c3d2e1f0", "13800000000");
    const QByteArray cases[] = {
        stored.left(stored.size() - 1),            // odd length
        stored.left(stored.size() - 2) + "zz",     // not hexadecimal
        stored.left(stored.size() - 2) + "0G",
        QByteArray(" ") + stored.mid(1),           // a space fromHex would skip
        stored.left(stored.size() - 2),            // no whole blocks
        QByteArray(),                              // empty
        stored + QByteArray(1024, '0'),            // longer than any stored password
    };
    for (const QByteArray& damaged : cases)
        EXPECT_EQ(DecryptStoredPassword(damaged, "13800000000"), QByteArray()) << damaged.toStdString();
    // Upper-case digits are digits still.
    EXPECT_EQ(DecryptStoredPassword(stored.toUpper(), "13800000000"), "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
}

}  // namespace
