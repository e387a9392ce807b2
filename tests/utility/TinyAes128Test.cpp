/*
 * Runs the AES-128 encryptor and decryptor against published vectors, a padding table and edge
 * cases of key, IV and input. Data goes in with <<, and >> writes the result and tells by its
 * truth value whether it worked. The Encrypt and Decrypt helpers build a fresh object for each
 * call, so their output serves as the reference when a test keeps one object alive over several
 * calls.
 */
#include "utility/TinyAes128.h"

#include "HexText.h"

#include <gtest/gtest.h>

using namespace YK::Utility;

namespace {

// With no IV given, the empty string goes to SetIV, which does not take it because it is not
// sixteen bytes long, so each block is encrypted on its own. EXPECT is used rather than ASSERT
// because a gtest ASSERT cannot return from a function that has a result.
std::string Encrypt(const std::string& key, const std::string& plain, bool pkcs7, bool padAligned, const std::string& iv = {})
{
    TinyAes128Enc enc(key, pkcs7, padAligned);
    enc.SetIV(iv);
    std::string out;
    EXPECT_TRUE(enc << plain >> out);
    return out;
}

// Takes no padding flags: the result still ends with whatever padding the encryptor added, and
// callers must expect it.
std::string Decrypt(const std::string& key, const std::string& cipher, const std::string& iv = {})
{
    TinyAes128Dec dec(key);
    dec.SetIV(iv);
    std::string out;
    EXPECT_TRUE(dec << cipher >> out);
    return out;
}

// NIST SP 800-38A, F.1.1 / F.2.1 (AES-128): four blocks of plain text under one key.
const std::string kNistKey = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
const std::string kNistPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172a" "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef" "f69f2445df4f9b17ad2b417be66c3710");

}  // namespace

TEST(TinyAes128, StandardVectors)
{
    struct Case {
        const char* name;
        std::string key, iv, plain, cipher;
    };
    const Case cases[] = {
        {"FIPS-197 C.1", FromHex("000102030405060708090a0b0c0d0e0f"), "",
         FromHex("00112233445566778899aabbccddeeff"), FromHex("69c4e0d86a7b0430d8cdb78070b4c55a")},
        {"SP 800-38A ECB", kNistKey, "", kNistPlain,
         FromHex("3ad77bb40d7a3660a89ecaf32466ef97" "f5d3d58503b9699de785895a96fdbaaf"
                 "43b1cd7f598ece23881b00e3ed030688" "7b0c785e27e8ad3f8223207104725dd4")},
        {"SP 800-38A CBC", kNistKey, FromHex("000102030405060708090a0b0c0d0e0f"), kNistPlain,
         FromHex("7649abac8119b246cee98e9b12e9197d" "5086cb9b507219ee95db113a917678b2"
                 "73bed6b8e3c1743b7116e69e22229516" "3ff1caa1681fac09120eca307586e1a7")},
    };
    for (const auto& c : cases) {
        // Every plain text here fills whole blocks, and padAligned is false, so nothing is
        // appended. With true, one more block would follow and the published cipher texts would
        // not match.
        EXPECT_EQ(ToHex(Encrypt(c.key, c.plain, true, false, c.iv)), ToHex(c.cipher)) << c.name;
        EXPECT_EQ(ToHex(Decrypt(c.key, c.cipher, c.iv)), ToHex(c.plain)) << c.name;
    }
}

TEST(TinyAes128, PaddingTable)
{
    const std::string key = "0123456789abcdef";
    struct Case {
        bool pkcs7, padAligned;
        std::size_t length;
        // The exact bytes expected after the plain text; empty where none are added.
        std::string padding;
    };
    const std::string sixteen(16, '\x10');
    const std::string zeros(16, '\0');
    // pkcs7 picks the byte value: 5 bytes get eleven of 0x0b, or eleven zeros without it.
    // padAligned matters only for full blocks: 16 bytes grow to 32 with it and stay 16 without.
    // Empty input gets a full block in all four combinations.
    const Case cases[] = {
        {true, true, 5, std::string(11, '\x0b')}, {true, true, 16, sixteen}, {true, true, 0, sixteen},
        {true, false, 5, std::string(11, '\x0b')}, {true, false, 16, ""}, {true, false, 0, sixteen},
        {false, true, 5, std::string(11, '\0')}, {false, true, 16, zeros}, {false, true, 0, zeros},
        {false, false, 5, std::string(11, '\0')}, {false, false, 16, ""}, {false, false, 0, zeros},
        {true, true, 31, "\x01"}, {false, false, 17, std::string(15, '\0')},
    };
    for (const auto& c : cases) {
        const std::string plain(c.length, 'p');
        const std::string cipher = Encrypt(key, plain, c.pkcs7, c.padAligned);
        EXPECT_EQ(cipher.size(), c.length + c.padding.size()) << c.pkcs7 << c.padAligned << c.length;
        // Decryption keeps the padding, so it shows exactly which bytes were added.
        EXPECT_EQ(ToHex(Decrypt(key, cipher)), ToHex(plain + c.padding)) << c.pkcs7 << c.padAligned << c.length;
    }
}

TEST(TinyAes128, IvIsTakenOnlyAtSixteenBytes)
{
    const std::string key = "0123456789abcdef";
    const std::string twoEqualBlocks(32, 'a');
    // One byte too few and one too many, the nearest lengths that must be turned down.
    for (const std::string& badIv : {std::string(15, 'v'), std::string(17, 'v')}) {
        const std::string cipher = Encrypt(key, twoEqualBlocks, false, false, badIv);
        // Without chaining, equal plain blocks under one key give equal cipher blocks, which shows
        // that the IV was not used.
        EXPECT_EQ(cipher.substr(0, 16), cipher.substr(16, 16)) << badIv.size();
    }
    const std::string chained = Encrypt(key, twoEqualBlocks, false, false, std::string(16, 'v'));
    EXPECT_NE(chained.substr(0, 16), chained.substr(16, 16));

    // A wrong length later keeps the earlier IV.
    TinyAes128Enc enc(key, false, false);
    enc.SetIV(std::string(16, 'v'));
    enc.SetIV("short");
    std::string out;
    enc << twoEqualBlocks >> out;
    EXPECT_EQ(out, chained);
}

TEST(TinyAes128, DecryptRefusesPartialBlocksAndLeavesOutAlone)
{
    // Empty input is refused like the 20 bytes that end inside a block.
    for (const std::string& input : {std::string(), std::string(20, 'x')}) {
        TinyAes128Dec dec("0123456789abcdef");
        std::string out = "unchanged";
        EXPECT_FALSE(dec << input >> out) << input.size();
        EXPECT_EQ(out, "unchanged");
    }
}

TEST(TinyAes128, InputAccumulatesUntilCleared)
{
    const std::string key = "0123456789abcdef";
    const std::string iv = "fedcba9876543210";
    TinyAes128Enc enc(key, true, true);
    enc.SetIV(iv);
    std::string first, again;
    // The explicit length 6 keeps the zero byte; built from the bare literal, the string would end
    // before it.
    enc << std::string("hello\0", 6) << "world";
    enc >> first;
    enc >> again;  // not consumed: the same input from the same IV
    EXPECT_EQ(first, Encrypt(key, std::string("hello\0world", 11), true, true, iv));
    EXPECT_EQ(again, first);
    // 6 + 5 bytes make 11, so five bytes of value 5 fill the block.
    EXPECT_EQ(Decrypt(key, first, iv), std::string("hello\0world", 11) + std::string(5, '\x05'));

    // Only the input is dropped. Key and IV stay, as the comparison with a fresh encryptor using
    // the same IV shows.
    enc.ClearInput();
    std::string second;
    enc << "other" >> second;
    EXPECT_EQ(second, Encrypt(key, "other", true, true, iv));
}

TEST(TinyAes128, KeyTextGivesItsFirstSixteenBytesZeroPadded)
{
    const std::string plain = "some secret";
    // Characters after the sixteenth have no influence on the result.
    EXPECT_EQ(Encrypt("0123456789abcdef-ignored-tail", plain, true, true), Encrypt("0123456789abcdef", plain, true, true));
    EXPECT_EQ(Encrypt("short", plain, true, true), Encrypt(std::string("short") + std::string(11, '\0'), plain, true, true));
    EXPECT_EQ(Encrypt("", plain, true, true), Encrypt(std::string(16, '\0'), plain, true, true));
}

TEST(TinyAes128, KeyListRunsOnePaddedPassPerKey)
{
    // k1 has 17 characters, so its last one does not count; k2 has exactly 16.
    const std::string k1 = "first-key-text-16", k2 = "second-key-text!";
    TinyAes128Enc both(std::vector<std::string>{k1, k2}, false, true);
    std::string out;
    both << "12345" >> out;
    EXPECT_EQ(out.size(), 32u);  // 5 -> 16 in the first pass, one more block in the second
    // The first key in the list is the innermost pass, and its padded output is the input of the
    // second.
    EXPECT_EQ(out, Encrypt(k2, Encrypt(k1, "12345", false, true), false, true));
}
