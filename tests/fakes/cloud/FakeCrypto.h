#pragma once
// Digests and encodings the fake cloud services check requests with, over OpenSSL directly,
// never the client's own code.
#include <string>

namespace Fakes {

// Any thread. MD5 of text as 32 lower-case hex digits.
std::string Md5Hex(const std::string& text);
// Any thread. Standard Base64 with "=" padding.
std::string Base64Encode(const std::string& bytes);
// Any thread. Strict decoding of standard Base64; false for a length that is not a multiple of 4
// or a character outside the alphabet.
bool Base64Decode(const std::string& text, std::string& bytes);

}  // namespace Fakes
