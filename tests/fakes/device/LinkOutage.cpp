/*
 * Takes a set of simulated cameras off the air for a fixed time. No timer runs here, so the outage
 * lasts until EndIfDue is called at or after the stored end.
 */
#include "LinkOutage.h"

#include "LiveStreamService.h"

namespace Fakes {

LinkOutage::LinkOutage(std::vector<DeviceSimulator*> cameras, std::chrono::milliseconds length)
    : m_cameras(std::move(cameras))
    , m_length(length)
{
}

void LinkOutage::Begin()
{
    for (DeviceSimulator* camera : m_cameras) {
        // On a restart the listeners are already shut, so only the end time moves on.
        if (!m_end)
            camera->closeListeners(Role::Device);
        camera->setBehaviour(Role::Relay, Behaviour::Drop, LiveStreamService::kStart);
        camera->liveStream().dropStreams();
    }
    m_end = std::chrono::steady_clock::now() + m_length;
}

bool LinkOutage::EndIfDue()
{
    if (!m_end || std::chrono::steady_clock::now() < *m_end)
        return false;
    for (DeviceSimulator* camera : m_cameras) {
        camera->reopenListeners(Role::Device);
        camera->setBehaviour(Role::Relay, Behaviour::Answer, LiveStreamService::kStart);
    }
    m_end.reset();
    return true;
}

}  // namespace Fakes
