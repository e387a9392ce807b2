/*
 * Answers free-space questions through a replaceable query, falling back to QStorageInfo. FreeGiB
 * and GetDiskFreeSpaceGB both build on FreeBytes, so a replaced query reaches them too.
 */
#include "DiskSpace.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStorageInfo>

namespace DiskSpace {

namespace {

QMutex g_queryLock;  // guards g_query
Query g_query;

std::optional<qint64> StorageInfoFreeBytes(const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    const qint64 free = storage.bytesFree();
    if (free < 0)
        return std::nullopt;
    return free;
}

}  // namespace

std::optional<qint64> FreeBytes(const QString& folder)
{
    Query query;
    {
        // The query is copied out and run after the lock is released, so a slow volume does not
        // block SetQuery or other callers.
        QMutexLocker locker(&g_queryLock);
        query = g_query;
    }
    return query ? query(folder) : StorageInfoFreeBytes(folder);
}

std::optional<double> FreeGiB(const QString& folder)
{
    const auto bytes = FreeBytes(folder);
    if (!bytes)
        return std::nullopt;
    // For example, 1610612736 bytes give 1.5.
    return static_cast<double>(*bytes) / (1024.0 * 1024.0 * 1024.0);
}

void SetQuery(Query query)
{
    QMutexLocker locker(&g_queryLock);
    g_query = std::move(query);
}

}  // namespace DiskSpace

double GetDiskFreeSpaceGB(QString path)
{
    // An unknown free space reads as 0 here, the same as a full volume; callers that must tell
    // them apart use FreeGiB.
    return DiskSpace::FreeGiB(path).value_or(0.0);
}
