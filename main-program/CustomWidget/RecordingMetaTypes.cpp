/*
 * Registers the grouped lists by name; it has to run before a queued connection that carries them
 * is made.
 */
#include "RecordingMetaTypes.h"

void RegisterRecordingMetaTypes()
{
    qRegisterMetaType<Month>("Month");
    qRegisterMetaType<QList<Month>>("QList<Month>");
    qRegisterMetaType<CloudDiskTime>("CloudDiskTime");
    qRegisterMetaType<QList<CloudDiskTime>>("QList<CloudDiskTime>");
    qRegisterMetaType<CloudStorageTime>("CloudStorageTime");
    qRegisterMetaType<QList<CloudStorageTime>>("QList<CloudStorageTime>");
}
