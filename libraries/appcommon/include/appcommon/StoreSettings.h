#pragma once
// The configuration keys of the passwords both programs keep in the settings store (device
// passwords of the device list, the log-in password of automatic log-in) and the system's
// own values. Stored values are readable only with the same key text and filler, so both
// programs read this one definition. None of them is ever logged.
#include <string>

namespace StoreSettings {

// At least 16 characters; the first 16 are the AES-128 key.
constexpr const char* kPasswordKeyKey = "store.passwordKey";
constexpr const char* kPasswordKey = "==#K%#%T%L%W%E%N%B%P%Q#==";

// Exactly 16 ASCII characters; completes an identity text to the 16-byte IV.
constexpr const char* kIvFillerKey = "store.ivFiller";
constexpr const char* kIvFiller = "q7Rv#Lm2!Xz9$Kp4";

// Any thread. The key text from the configuration source.
std::string PasswordKey();
// Any thread. The filler from the configuration source; a value that is not 16 characters
// gives the system's own, since a short filler would silently turn CBC into ECB.
std::string IvFiller();

}  // namespace StoreSettings
