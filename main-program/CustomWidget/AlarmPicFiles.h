#pragma once
// The alarm picture cache that the message centre and the per-device alarm window share, and
// the name their save dialogs propose. Any thread unless noted.
#include <QString>

#include <vector>

namespace AlarmPicFiles {

// "<documents>/Vyr/cache/", made with its missing parents when it does not exist.
QString CacheFolder();
// The cached picture of one alarm: the lower-case hex MD5 of "<device id>_<alarm id>" in folder.
QString CacheFile(const QString& folder, int deviceId, quint64 alarmId);
// Writes bytes as the whole content of file; false when the file could not be written whole.
bool WriteCacheFile(const QString& file, const std::vector<char>& bytes);
// GUI thread. The picture folder of the settings followed by "/未命名" when it exists, else
// "未命名" alone (never the file-system root).
QString ProposedSaveName();

}  // namespace AlarmPicFiles
