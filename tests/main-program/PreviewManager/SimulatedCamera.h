#pragma once
// A device simulator on 127.0.0.1 streaming the test streams (HD the large one, SD the
// small one), and the record a direct login to it with the login library leaves.
#include "DeviceSimulator.h"
#include "deviceinfo/DeviceInfo.h"

class SimulatedCamera {
public:
    explicit SimulatedCamera(int32_t deviceId, const Fakes::DeviceProfile& profile = {});

    // Logs in; a failed login fails the test and leaves the record not logged in.
    YK::Protocol::Device::LoginInfo Login();

    Fakes::DeviceSimulator sim;
    Fakes::Endpoint device;
};
