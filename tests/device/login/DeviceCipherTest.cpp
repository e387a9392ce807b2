// The simulator's side of the password cipher, checked against the openssl command line,
// so the login tests rest on a device that decrypts correctly.
#include "DeviceCipher.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One AES-128-ECB pass of the openssl tool over data that is already whole blocks.
std::string OpensslPass(const std::string& data, const std::string& key)
{
    QProcess openssl;
    openssl.start("openssl", {"enc", "-aes-128-ecb", "-nopad", "-e", "-K",
                              QString::fromLatin1(QByteArray::fromStdString(key).toHex())});
    openssl.write(data.data(), static_cast<qint64>(data.size()));
    openssl.closeWriteChannel();
    EXPECT_TRUE(openssl.waitForFinished(10000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    return openssl.readAllStandardOutput().toStdString();
}

std::string ZeroBlocks(std::string data)
{
    data.append(16 - data.size() % 16, '\0');
    return data;
}

}  // namespace

TEST(DeviceCipher, MatchesTwoOpensslPassesAndDecryptsBack)
{
    const std::string deviceKey = "k3y0fTheDevices!";
    const std::string secondKey = "Zq!x7#pL0w^e2R&t";
    const Fakes::DeviceCipher cipher(deviceKey);
    for (const std::string& plain : {std::string(), std::string("admin"), std::string(16, 'p')}) {
        const std::string expected = OpensslPass(ZeroBlocks(OpensslPass(ZeroBlocks(plain), deviceKey)), secondKey);
        EXPECT_EQ(expected.size(), 16 * (plain.size() / 16 + 2));
        EXPECT_EQ(cipher.encrypt(plain, secondKey), expected) << plain;

        // In a wider zero-padded field the device still finds the cipher's end.
        const auto back = cipher.decryptField(expected + std::string(64, '\0'), secondKey);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(Fakes::DeviceCipher::WithoutPadding(*back), plain);
        EXPECT_FALSE(cipher.decryptField(expected, "another 16 chars").has_value());
    }
}

TEST(DeviceCipher, StoredPasswordPreStep)
{
    const std::string twentyEight(28, 'a');
    EXPECT_EQ(Fakes::DeviceCipher::StoredPassword(twentyEight), twentyEight);
    const QByteArray digits = QCryptographicHash::hash(QByteArray(29, 'a'), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(Fakes::DeviceCipher::StoredPassword(std::string(29, 'a')), digits.mid(8, 16).toBase64().toStdString());
}
