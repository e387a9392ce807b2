/*
 * Turns bytes into Base64 text and back, each object working on its own copy of the input. The
 * encoder builds its text inside the first Result call, while the decoder's Result leaves the work
 * to Decode, whose early returns keep the success flag false. Both directions share one alphabet
 * string, from which the reverse table is built at compile time.
 */
#include "utility/Base64.h"

#include <array>

namespace YK::Utility::Base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// Symbol value of every byte: 0..63 for the alphabet, 64 for "=", 0xFF for anything else.
constexpr std::array<unsigned char, 256> MakeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    for (auto& v : table)
        v = 0xFF;
    // The bound of 65 takes in "=" at index 64 and stops before the string's terminating zero, so
    // a zero byte keeps 0xFF.
    for (int i = 0; i < 65; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    return table;
}
constexpr auto kDecodeTable = MakeDecodeTable();

}  // namespace

Encoder::Encoder(const std::string& input)
    : m_input(input.begin(), input.end())
{
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    m_output.reserve((m_input.size() + 2) / 3 * 4);
}

Encoder::~Encoder() = default;

const std::string& Encoder::Result()
{
    if (m_done)
        return m_output;
    // Without this flag a second call would append the whole text again.
    m_done = true;
    const std::size_t whole = m_input.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        const unsigned b0 = m_input[i], b1 = m_input[i + 1], b2 = m_input[i + 2];
        m_output += kAlphabet[b0 >> 2];
        m_output += kAlphabet[((b0 << 4) | (b1 >> 4)) & 63];
        m_output += kAlphabet[((b1 << 2) | (b2 >> 6)) & 63];
        m_output += kAlphabet[b2 & 63];
    }
    const std::size_t left = m_input.size() - whole;
    // The single byte 77 gives 77 >> 2 = 19, "T", and (77 & 3) << 4 = 16, "Q", so the text is
    // "TQ==".
    if (left == 1) {
        const unsigned b0 = m_input[whole];
        m_output += kAlphabet[b0 >> 2];
        m_output += kAlphabet[(b0 & 3) << 4];
        m_output += "==";
    } else if (left == 2) {
        const unsigned b0 = m_input[whole], b1 = m_input[whole + 1];
        m_output += kAlphabet[b0 >> 2];
        m_output += kAlphabet[((b0 << 4) | (b1 >> 4)) & 63];
        m_output += kAlphabet[(b1 & 15) << 2];
        m_output += '=';
    }
    return m_output;
}

Decoder::Decoder(const std::string& text)
    : m_input(text)
{
    if (m_input.size() % 4 == 0)
        m_output.reserve(m_input.size() / 4 * 3);
}

Decoder::~Decoder() = default;

std::pair<std::string, bool> Decoder::Result()
{
    if (!m_done) {
        m_done = true;
        Decode();
    }
    return {std::string(m_output.begin(), m_output.end()), m_ok};
}

void Decoder::Decode()
{
    const std::size_t size = m_input.size();
    if (size % 4 != 0)
        return;
    if (size >= 3 && m_input.compare(size - 3, 3, "===") == 0)
        return;

    // Masks keep exactly the bits an arithmetic shift of the signed symbol value would,
    // so a foreign character (0xFF) adds ones and "=" (64) adds zeros.
    for (std::size_t i = 0; i < size; i += 4) {
        const unsigned a = kDecodeTable[static_cast<unsigned char>(m_input[i])];
        const unsigned b = kDecodeTable[static_cast<unsigned char>(m_input[i + 1])];
        const unsigned c = kDecodeTable[static_cast<unsigned char>(m_input[i + 2])];
        const unsigned d = kDecodeTable[static_cast<unsigned char>(m_input[i + 3])];
        m_output.push_back(static_cast<char>(((a << 2) | ((b >> 4) & 3)) & 0xFF));
        m_output.push_back(static_cast<char>(((b << 4) | ((c >> 2) & 15)) & 0xFF));
        m_output.push_back(static_cast<char>(((c << 6) | (d & 63)) & 0xFF));
    }
    // Whole groups were decoded above, so the bytes that stand for padding are cut here. "TWE="
    // gives 77, 97 and 0, and dropping the last leaves "Ma".
    if (size >= 2 && m_input[size - 1] == '=' && m_input[size - 2] == '=')
        m_output.resize(m_output.size() - 2);
    else if (size >= 1 && m_input[size - 1] == '=')
        m_output.resize(m_output.size() - 1);
    // An empty text also gets here and succeeds with no bytes.
    m_ok = true;
}

}  // namespace YK::Utility::Base64
