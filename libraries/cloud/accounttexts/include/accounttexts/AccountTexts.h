#pragma once
// The account service's error texts and the password rule, shared by both programs so that
// each message and each password check exists once.
//
// The texts are translation sources of the context "AccountLoginSystem" (Simplified Chinese,
// some of the service's own English) and come back translated by the translator the
// application has installed.
#include <QString>

// Any thread. The rule for every password the user sets: 8 to 40 UTF-16 units, each one a
// printable ASCII character other than the space and "/", with at least two of the three
// kinds letters, digits and symbols.
bool IsPasswordValid(const QString& text);

namespace AccountTexts {

// The translation context of the texts.
inline constexpr char kContext[] = "AccountLoginSystem";

// Any thread. The user message for an error code of the account service, translated;
// "Unknown error" for a code the table does not hold.
QString ErrorText(int errorCode);

}  // namespace AccountTexts
