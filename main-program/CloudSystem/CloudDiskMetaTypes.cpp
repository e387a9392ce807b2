/*
 * Registers the cloud-disk records with Qt at run time, under each spelling a signal signature may
 * use, and pulls in the device and frame registrations they depend on.
 */
#include "CloudDiskMetaTypes.h"

#include "DeviceInfoMetaType.h"
#include "FrameDataMetaType.h"
#include "JWError.h"

namespace {

template <typename T>
void Register(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        qRegisterMetaType<T>(name);
        // Queued connections find types by their written name, so a parameter declared as a
        // non-const reference needs its own entry.
        qRegisterMetaType<T>((std::string(name) + "&").c_str());
    }
}

}  // namespace

void RegisterCloudDiskMetaTypes()
{
    using namespace YK::Protocol;
    RegisterDeviceInfoMetaTypes();
    RegisterFrameDataMetaTypes();
    Register<QList<Img>>({"QList<Img>"});
    Register<CloudDisk::VideoInfo>({"CloudDisk::VideoInfo", "YK::Protocol::CloudDisk::VideoInfo"});
    Register<CloudDisk::VideoInfoList>({"CloudDisk::VideoInfoList", "YK::Protocol::CloudDisk::VideoInfoList"});
    Register<std::vector<std::string>>({"std::vector<std::string>"});
    Register<YK::Protocol::Device::FrameData>({"Device::FrameData"});
    Register<JWError::Code>({"JWError::Code"});
}
