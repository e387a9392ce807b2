/*
 * Turns device passwords into hexadecimal cipher text for the settings store and back, using
 * AES-128 with a shared key and an IV built from the user name. Both directions must be given the
 * same user name.
 */
#include "DevPasswordCipher.h"

#include "appcommon/StoreSettings.h"
#include "utility/TinyAes128.h"

#include <QByteArray>

namespace {

constexpr std::size_t kIvLength = 16;
constexpr std::size_t kLongNamePart = 8;

}  // namespace

std::string DevPasswordCipher::KeyText()
{
    return StoreSettings::PasswordKey();
}

// Names of 16 bytes or more give their first 8, shorter ones all of theirs, and the filler
// completes 16: a 5-byte name takes 11 filler bytes, a 20-byte name 8.
std::string DevPasswordCipher::InitVector(const std::string& userName)
{
    const std::string head = userName.size() >= kIvLength ? userName.substr(0, kLongNamePart) : userName;
    return head + StoreSettings::IvFiller().substr(0, kIvLength - head.size());
}

std::string DevPasswordCipher::Encrypt(const std::string& password, const std::string& userName)
{
    YK::Utility::TinyAes128Enc enc(KeyText(), false, true);
    enc.SetIV(InitVector(userName));
    enc << password;
    std::string cipher;
    enc >> cipher;
    return QByteArray::fromStdString(cipher).toHex().toStdString();
}

std::string DevPasswordCipher::Decrypt(const std::string& hexText, const std::string& userName)
{
    // fromHex skips stray characters; a damaged text must not decipher into a wrong password.
    const bool wellFormed = hexText.size() % 2 == 0
        && hexText.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    const QByteArray cipher = QByteArray::fromHex(QByteArray::fromStdString(hexText));
    if (!wellFormed || cipher.isEmpty())
        return {};
    YK::Utility::TinyAes128Dec dec(KeyText());
    dec.SetIV(InitVector(userName));
    dec << cipher.toStdString();
    std::string plain;
    if (!(dec >> plain))
        return {};
    // Text without a zero byte is kept whole, since find then returns npos.
    return plain.substr(0, plain.find('\0'));
}
