#pragma once
// AES-128 with this system's padding rules, ECB or (with a 16-byte IV) CBC.
//
// Feed the input with operator<<, take the whole result with operator>>. The input
// only grows until ClearInput(), so a second operator>> works on everything again,
// starting from the stored IV. A key text gives its first 16 bytes as the key; a
// shorter one is padded with zero bytes. Several key texts run one pass each, in
// order, the chaining value carrying on from pass to pass.
#include <string>
#include <vector>

namespace YK::Utility {

class TinyAes128 {
public:
    virtual ~TinyAes128();
    TinyAes128(const TinyAes128&) = delete;
    TinyAes128& operator=(const TinyAes128&) = delete;

    // Owner thread. Encrypts or decrypts the whole input into out.
    virtual bool operator>>(std::string& out) = 0;

    // Owner thread. Appends every byte, zero bytes included.
    TinyAes128& operator<<(const std::string& bytes);
    // Owner thread. Takes iv only when it is exactly 16 bytes; anything else leaves the IV as it was.
    void SetIV(const std::string& iv);
    // Owner thread. Empties the input; keys, flags and IV stay.
    void ClearInput();

protected:
    TinyAes128() = default;
    // One pass over the working buffer (whole blocks), in place. chain is the CBC chaining
    // value, empty for ECB; it leaves with the value for a following pass.
    bool Transform(bool encrypt, const std::string& keyText, std::string& chain);

    std::string m_input;
    std::vector<unsigned char> m_buffer;  // the pass being worked on, then the last result
    std::string m_iv;                     // empty (ECB) or 16 bytes (CBC)
};

class TinyAes128Enc : public TinyAes128 {
public:
    // Owner thread. pkcs7Padding: padding bytes carry their count instead of zero.
    // padAlignedInput: input filling whole blocks gets one more block of padding.
    TinyAes128Enc(const std::string& key, bool pkcs7Padding, bool padAlignedInput);
    // Owner thread. One pass per key text, in order.
    TinyAes128Enc(const std::vector<std::string>& keys, bool pkcs7Padding, bool padAlignedInput);
    ~TinyAes128Enc() override;

    // Owner thread. Pads and encrypts; always true.
    bool operator>>(std::string& out) override;

private:
    void Pad();

    std::vector<std::string> m_keys;
    bool m_pkcs7Padding;
    bool m_padAlignedInput;
};

class TinyAes128Dec : public TinyAes128 {
public:
    // Owner thread.
    explicit TinyAes128Dec(const std::string& key);
    ~TinyAes128Dec() override;

    // Owner thread. Decrypts, keeping the padding. False (out untouched) for an empty
    // input or one that is not whole 16-byte blocks.
    bool operator>>(std::string& out) override;

private:
    std::vector<std::string> m_keys;
};

}  // namespace YK::Utility
