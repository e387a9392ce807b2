#pragma once
// Base64 with the standard alphabet and "=" padding, no line breaks.
//
// The decoder is lenient in the way stored texts and peers rely on: it rejects only a
// length that is not a multiple of 4 and a text ending in three "=". A character outside
// the alphabet contributes six one bits and an inner "=" six zero bits; only the "=" at
// the very end decide how many bytes are dropped.
#include <string>
#include <utility>
#include <vector>

namespace YK::Utility::Base64 {

class Encoder {
public:
    // Owner thread.
    explicit Encoder(const std::string& input);
    virtual ~Encoder();

    // Owner thread. Encodes on the first call; every call returns the same text.
    const std::string& Result();

private:
    std::vector<unsigned char> m_input;
    std::string m_output;
    bool m_done = false;
};

class Decoder {
public:
    // Owner thread.
    explicit Decoder(const std::string& text);
    virtual ~Decoder();

    // Owner thread. Decodes on the first call; every call returns the same bytes and flag.
    std::pair<std::string, bool> Result();

private:
    void Decode();

    std::string m_input;
    std::vector<char> m_output;
    bool m_ok = false;
    bool m_done = false;
};

}  // namespace YK::Utility::Base64
