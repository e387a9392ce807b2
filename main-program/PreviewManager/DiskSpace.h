#pragma once
// Free space of the volume that holds a folder, from QStorageInfo on the folder itself.
// Tests replace the query through the seam.
#include <QString>

#include <functional>
#include <optional>

namespace DiskSpace {

using Query = std::function<std::optional<qint64>(const QString& folder)>;

// Any thread. Free bytes of the volume of folder; nothing when it cannot be told (the
// folder is missing or the volume does not answer).
std::optional<qint64> FreeBytes(const QString& folder);
// Any thread. The same in GiB (2^30 bytes); nothing when unknown.
std::optional<double> FreeGiB(const QString& folder);
// Any thread. An empty query restores QStorageInfo.
void SetQuery(Query query);

}  // namespace DiskSpace

// Any thread. Free GiB of the volume of path, 0 when the query fails.
double GetDiskFreeSpaceGB(QString path);
