/*
 * Checks the Base64 encoder and decoder against fixed pairs, first valid text in both directions,
 * then malformed text through the decoder alone. Both tests call Result twice on one object, which
 * must not change the answer.
 */
#include "utility/Base64.h"

#include "HexText.h"

#include <gtest/gtest.h>

using namespace YK::Utility;

TEST(Base64, Rfc4648Vectors)
{
    // The last pair needs an explicit length, as its first byte is zero, and covers both "+" and
    // "/".
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : vectors) {
        Base64::Encoder encoder(bytes);
        EXPECT_EQ(encoder.Result(), text);
        EXPECT_EQ(encoder.Result(), text) << "second call";
        const auto decoded = Base64::Decoder(text).Result();
        EXPECT_TRUE(decoded.second) << text;
        EXPECT_EQ(decoded.first, bytes) << text;
    }
}

// A foreign character counts as 63: in "Zm*v" its low two bits, 11, join the 101111 of "v" to make
// 11101111, the byte ef.
TEST(Base64, MalformedText)
{
    struct Case {
        std::string text;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9", false, ""},                                   // not whole groups
        {"Zm9vY", false, ""},
        {"Z===", false, ""},                                  // three "=" at the end
        {"====", false, ""},
        {"Zm*v", true, "fo\xef"},                             // foreign character: six one bits
        {"Zm\x80v", true, "fo\xef"},                          // bytes of 128 and more likewise
        {"Zg==Zm9v", true, std::string("f\0\0foo", 6)},       // inner "=" are zero bits; only the end drops bytes
        {"Zm9v\n", false, ""},
    };
    for (const auto& c : cases) {
        Base64::Decoder decoder(c.text);
        const auto first = decoder.Result();
        EXPECT_EQ(first.second, c.ok) << c.text;
        // Compared as hex, so zero and non-text bytes stay readable in a failure message.
        EXPECT_EQ(ToHex(first.first), ToHex(c.bytes)) << c.text;
        EXPECT_EQ(decoder.Result(), first) << "second call " << c.text;
    }
}
