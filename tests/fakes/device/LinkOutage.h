#pragma once
// A camera whose link goes down for a while: its running live streams are cut, and for the
// outage it takes no connection (its device listeners are shut, a live stream start through
// the relay is dropped). Afterwards it accepts again on the same ports.
#include "DeviceSimulator.h"

#include <chrono>
#include <optional>
#include <vector>

namespace Fakes {

class LinkOutage {
public:
    // Main thread. The cameras must outlive this object.
    LinkOutage(std::vector<DeviceSimulator*> cameras, std::chrono::milliseconds length);

    // Main thread. Cuts the links and starts the outage; a running one starts over.
    void Begin();
    // Main thread. When the running outage ends; nothing when none runs.
    std::optional<std::chrono::steady_clock::time_point> End() const { return m_end; }
    // Main thread. Ends the outage once its time has come; true when it ended now.
    bool EndIfDue();

private:
    std::vector<DeviceSimulator*> m_cameras;
    std::chrono::milliseconds m_length;
    std::optional<std::chrono::steady_clock::time_point> m_end;
};

}  // namespace Fakes
