#pragma once
// The grouped lists the cloud views take: the days of a month and the files of an hour, as Qt
// meta types so they can live in properties and queued signals.
#include "clouddisk/VideoInfo.h"
#include "cloudstorage/VideoInfo.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace CloudDisk = YK::Protocol::CloudDisk;
namespace CloudStorage = YK::Protocol::CloudStorage;

// One month of the date grid: "yyyy-MM" and its days with recordings, "yyyy-MM-dd".
struct Month {
    QString month;
    QStringList days;
};

// The cloud-disk files of one hour ("HH"), in the order delivered.
struct CloudDiskTime {
    QString hour;
    QList<CloudDisk::VideoInfo> files;
};

// The cloud-storage files of one hour ("HH").
struct CloudStorageTime {
    QString hour;
    QList<CloudStorage::VideoInfo> files;
};

Q_DECLARE_METATYPE(Month)
Q_DECLARE_METATYPE(QList<Month>)
Q_DECLARE_METATYPE(CloudDiskTime)
Q_DECLARE_METATYPE(QList<CloudDiskTime>)
Q_DECLARE_METATYPE(CloudStorageTime)
Q_DECLARE_METATYPE(QList<CloudStorageTime>)

// Any thread. Registers "Month", "CloudDiskTime" and "CloudStorageTime" and their lists;
// repeating it is harmless.
void RegisterRecordingMetaTypes();
