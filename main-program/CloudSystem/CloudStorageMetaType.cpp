/*
 * Registers the cloud-storage types under the names that queued signals look them up by.
 */
#include "CloudStorageMetaType.h"
#include "TimeMetaType.h"

namespace {

template <typename T>
void RegisterWithReference(const char* name)
{
    qRegisterMetaType<T>(name);
    // A signal parameter written as a non-const reference is looked up with its "&", so that
    // spelling needs an entry too.
    qRegisterMetaType<T>((QByteArray(name) + "&").constData());
}

}  // namespace

void RegisterCloudStorageMetaTypes()
{
    RegisterWithReference<CloudStorage::VideoInfoList>("CloudStorage::VideoInfoList");
    RegisterWithReference<FileState>("FileState");
    RegisterWithReference<CloudStorage::VideoType>("CloudStorage::VideoType");
    RegisterTimeMetaType();
    RegisterWithReference<CloudStorage::VideoInfo>("CloudStorage::VideoInfo");
}
