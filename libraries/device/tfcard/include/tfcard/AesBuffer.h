#pragma once
// AES-128 ECB over a buffer in place, as protected memory-card streams use it.
#include <cstdint>

namespace YK::Protocol::Device::TFCard {

enum AesMode : int {
    AesEncrypt = 1,  // any other value decrypts
};

// Any thread. Encrypts (mode 1) or decrypts the first inputLength bytes of data in place
// with the 16-byte key. Encrypting pads to whole blocks inside bufferLength, with PKCS#7
// or zero bytes. Returns the processed length, or -1 after printing why to the standard
// output.
int AesBufferCrypt(unsigned char* data, int inputLength, int bufferLength, const unsigned char key[16], int mode,
                   bool pkcs7Padding);

}  // namespace YK::Protocol::Device::TFCard
