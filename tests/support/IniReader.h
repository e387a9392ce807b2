#pragma once
// Reads the settings file with Python's configparser, apart from the code under test.
#include <QString>

#include <optional>

// key: "Group/name" or "Group/sub/name"; nullopt when the file or the key is missing.
std::optional<QString> ReadIniWithPython(const QString& file, const QString& key);
