#pragma once
// The cloud-storage records and the search outcome as Qt meta types, so they can cross
// threads in queued signals.
#include "cloudstorage/VideoInfo.h"

#include <QMetaType>

#include <ctime>

namespace CloudStorage = YK::Protocol::CloudStorage;

// Outcome of a recording search (second argument of its finish signal).
enum FileState {
    FileFound = 0,
    FileNone = 1,
    FileFailed = 2,  // the search failed or timed out
};

Q_DECLARE_METATYPE(CloudStorage::VideoInfo)
Q_DECLARE_METATYPE(CloudStorage::VideoInfoList)
Q_DECLARE_METATYPE(CloudStorage::VideoType)
Q_DECLARE_METATYPE(FileState)

// Any thread. Registers "CloudStorage::VideoInfoList", "FileState", "CloudStorage::VideoType",
// "time_t" (as the 64-bit integer type) and "CloudStorage::VideoInfo", each also with "&";
// repeating it is harmless.
void RegisterCloudStorageMetaTypes();
