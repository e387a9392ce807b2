/*
 * Encrypts or decrypts whole AES blocks in the caller's own memory through OpenSSL. The padding is
 * written here, behind the input, before the cipher runs, so encryption needs room for it in the
 * buffer. Decryption leaves padding in place and returns the length it was given.
 */
#include "tfcard/AesBuffer.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace YK::Protocol::Device::TFCard {

namespace {

constexpr int kBlock = 16;

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// ECB with padding off: every block on its own, exactly as the raw block calls.
bool CryptBlocks(unsigned char* data, int length, const unsigned char key[16], bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first failing call, and the context is freed either way. Padding can
    // be set only once the cipher is chosen; with it off, the final call adds no bytes and fails
    // on a partial block.
    return context
        && EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1
        && (length == 0 || EVP_CipherUpdate(context.get(), data, &written, data, length) == 1)
        && EVP_CipherFinal_ex(context.get(), data + written, &finalWritten) == 1;
}

}  // namespace

int AesBufferCrypt(unsigned char* data, int inputLength, int bufferLength, const unsigned char key[16], int mode,
                   bool pkcs7Padding)
{
    const bool encrypt = mode == AesEncrypt;
    if (!data || bufferLength < inputLength || inputLength < 0) {
        std::printf("%s", encrypt ? "[AES_ENCRYPT]" : "[AES_DECRYPT]");
        std::printf("[err], params illegal! (data=%p ; inlen=%d ; buflen=%d)\n", static_cast<void*>(data),
                    inputLength, bufferLength);
        return -1;
    }
    int length = inputLength;
    if (encrypt) {
        if (pkcs7Padding && inputLength == 0)
            return -1;
        // 20 bytes give 12, for a length of 32, while 32 bytes give 0: input that already fills
        // its blocks gets no extra block in either padding style.
        int padding = (kBlock - inputLength % kBlock) % kBlock;
        // Empty input with zero padding becomes one block of 16 zero bytes.
        if (!pkcs7Padding && inputLength == 0)
            padding = kBlock;
        length = inputLength + padding;
        if (length > bufferLength) {
            std::printf("buffer to do %d-padding is too small; [%d/%d]\n", kBlock, length, bufferLength);
            return -1;
        }
        // With PKCS#7 each added byte holds the padding count, so 20 bytes of input are followed
        // by twelve bytes of value 12.
        std::memset(data + inputLength, pkcs7Padding ? padding : 0, static_cast<std::size_t>(padding));
    } else if (inputLength % kBlock != 0) {
        std::printf("decrypt buf not times of [%d] , in[%d]\n", kBlock, inputLength);
        return -1;
    }
    if (!CryptBlocks(data, length, key, encrypt))
        return -1;
    return length;
}

}  // namespace YK::Protocol::Device::TFCard
