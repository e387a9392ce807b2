/*
 * Turns the encoded log-in password into hexadecimal cipher text for storage and back again. Both
 * directions build the initialisation vector from the identity and the store's filler, so the
 * reader has to pass the identity used for writing. Reading checks the text first and answers a
 * value it refuses with an empty result.
 */
#include "StoredPassword.h"

#include "appcommon/StoreSettings.h"
#include "utility/TinyAes128.h"

#include <cctype>

namespace {

constexpr int kIvLength = 16;
constexpr int kLongIdentity = 15;
constexpr int kLongIdentityPart = 8;
// An encoded password of a 40-character password takes 224 digits; nothing longer is read.
constexpr int kMaxStoredDigits = 1024;

bool IsHexText(const QByteArray& text)
{
    // Empty text passes here and is refused later by the decryptor, which wants at least one
    // block.
    if (text.size() % 2 != 0 || text.size() > kMaxStoredDigits)
        return false;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::string InitVector(const QString& identity)
{
    const std::string filler = StoreSettings::IvFiller();
    const std::string utf8 = identity.toUtf8().toStdString();
    if (identity.size() > kLongIdentity)
        return utf8.substr(0, kLongIdentityPart) + filler.substr(0, kIvLength - kLongIdentityPart);
    // An ASCII identity of 11 characters is completed with 5 filler characters to 16 bytes.
    return utf8 + filler.substr(0, static_cast<std::size_t>(kIvLength - identity.size()));
}

}  // namespace

QByteArray EncryptStoredPassword(const QString& passwordEnc, const QString& identity)
{
    // Zero padding, added to aligned text too: 32 bytes grow to 48.
    YK::Utility::TinyAes128Enc enc(StoreSettings::PasswordKey(), false, true);
    enc.SetIV(InitVector(identity));
    enc << passwordEnc.toUtf8().toStdString();
    std::string cipher;
    enc >> cipher;
    return QByteArray::fromStdString(cipher).toHex();
}

QByteArray DecryptStoredPassword(const QByteArray& stored, const QString& identity)
{
    // fromHex skips stray characters; a damaged value must not decipher into another password.
    if (!IsHexText(stored))
        return QByteArray();
    YK::Utility::TinyAes128Dec dec(StoreSettings::PasswordKey());
    dec.SetIV(InitVector(identity));
    dec << QByteArray::fromHex(stored).toStdString();
    std::string plain;
    if (!(dec >> plain))
        return QByteArray();
    // Zero padding carries no length, so all trailing zero bytes are dropped; a text of zeros
    // alone becomes empty.
    const std::size_t end = plain.find_last_not_of('\0');
    return QByteArray::fromStdString(end == std::string::npos ? std::string() : plain.substr(0, end + 1));
}
