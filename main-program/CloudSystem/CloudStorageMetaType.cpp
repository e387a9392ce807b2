#include "CloudStorageMetaType.h"

#include <type_traits>

namespace {

template <typename T>
void RegisterWithReference(const char* name)
{
    qRegisterMetaType<T>(name);
    qRegisterMetaType<T>((QByteArray(name) + "&").constData());
}

}  // namespace

void RegisterCloudStorageMetaTypes()
{
    static_assert(sizeof(time_t) == sizeof(qint64) && std::is_signed_v<time_t>, "time_t travels as qint64");
    RegisterWithReference<CloudStorage::VideoInfoList>("CloudStorage::VideoInfoList");
    RegisterWithReference<FileState>("FileState");
    RegisterWithReference<CloudStorage::VideoType>("CloudStorage::VideoType");
    RegisterWithReference<qint64>("time_t");
    RegisterWithReference<CloudStorage::VideoInfo>("CloudStorage::VideoInfo");
}
