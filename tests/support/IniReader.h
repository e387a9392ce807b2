#pragma once
// Reads the settings file with Python's configparser, apart from the code under test.
#include <QJsonArray>
#include <QString>

#include <optional>

// key: "Group/name" or "Group/sub/name"; nullopt when the file or the key is missing.
std::optional<QString> ReadIniWithPython(const QString& file, const QString& key);

// The same key's value decoded as the settings store writes variants ("@Variant(...)" items
// holding a binary stream of maps, lists, strings, numbers, booleans and byte arrays), as JSON;
// lists of one item and single values are both returned as a list. Byte arrays come back as
// Latin-1 strings. nullopt when the file or the key is missing or the value cannot be decoded.
std::optional<QJsonArray> ReadIniVariantsWithPython(const QString& file, const QString& key);
