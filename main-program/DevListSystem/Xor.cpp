/*
 * Loads a key and a table once, from the configuration or the built-in text, and combines data
 * with both by position.
 */
#include "Xor.h"

#include "DevListSettings.h"
#include "utility/Config.h"

namespace {

constexpr int kKeyLength = 16;
constexpr int kTableLength = 128;

// The configured hexadecimal value when it has the expected length, else the built-in one.
QByteArray HexSetting(const char* key, const char* fallback, int length)
{
    // fromHex skips characters that are no hexadecimal digits, so the length test is what detects
    // a damaged setting.
    const QByteArray value =
        QByteArray::fromHex(QByteArray::fromStdString(YK::Utility::Config::Text(key, fallback)));
    return value.size() == length ? value : QByteArray::fromHex(fallback);
}

}  // namespace

const Xor& Xor::Instance()
{
    static const Xor instance;
    return instance;
}

Xor::Xor()
    : m_key(HexSetting(DevListSettings::kLegacyXorKeyKey, DevListSettings::kLegacyXorKey, kKeyLength))
    , m_table(HexSetting(DevListSettings::kLegacyXorTableKey, DevListSettings::kLegacyXorTable, kTableLength))
{
}

QByteArray Xor::Apply(QByteArray data) const
{
    char* bytes = data.data();
    // Byte 130 takes byte 2 of the key and byte 2 of the table.
    for (int i = 0; i < data.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ m_key[i % kKeyLength] ^ m_table[i % kTableLength]);
    return data;
}
