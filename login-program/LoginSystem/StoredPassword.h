#pragma once
// The encoded log-in password that automatic log-in keeps under "AutoUserInfo/password":
// AES-128-CBC with zero padding under the store's password key text, the initialisation
// vector built from the identity text (the account as the user typed it) and the store's
// filler, kept as lower-case hexadecimal text. An identity of more than 15 UTF-16 units
// gives the first 8 bytes of its UTF-8 form and 8 filler characters, a shorter one its
// whole UTF-8 form and (16 - length) filler characters; outside ASCII that is not 16 bytes,
// and the cipher then runs without chaining. Plain functions without shared state.
#include <QByteArray>
#include <QString>

// Any thread. The hexadecimal text to store for passwordEnc (32 characters give 96 digits).
QByteArray EncryptStoredPassword(const QString& passwordEnc, const QString& identity);

// Any thread. The encoded password without its trailing zero bytes; empty for a text of odd
// length, with a character that is not a hexadecimal digit, of no whole cipher blocks, or
// of more than 1024 digits.
QByteArray DecryptStoredPassword(const QByteArray& stored, const QString& identity);
