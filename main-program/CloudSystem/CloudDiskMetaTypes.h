#pragma once
// The cloud-disk worker's records as Qt meta types, so they cross threads in queued signals.
#include "clouddisk/VideoInfo.h"

#include <QList>
#include <QMetaType>
#include <QStringList>

#include <string>
#include <vector>

// The thumbnail addresses of one time slot of a file list, highest id first.
struct Img {
    QStringList urls;
};

Q_DECLARE_METATYPE(Img)
Q_DECLARE_METATYPE(QList<Img>)
Q_DECLARE_METATYPE(YK::Protocol::CloudDisk::VideoInfo)
Q_DECLARE_METATYPE(YK::Protocol::CloudDisk::VideoInfoList)
Q_DECLARE_METATYPE(std::vector<std::string>)

// Any thread. Registers the names queued connections look up, with and without the
// namespace and in their reference forms; repeating it is harmless.
void RegisterCloudDiskMetaTypes();
