#pragma once
// Holds the process's limit of open descriptors at the lowest free number, so no socket, timer or
// event descriptor can be made until it is destroyed. For tests of failing socket creation.
#include <sys/resource.h>

namespace Fakes {

class DescriptorLimit {
public:
    // Test thread.
    DescriptorLimit();
    // Test thread. Restores the limit.
    ~DescriptorLimit();

    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    // Test thread. Whether the limit was lowered.
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};

}  // namespace Fakes
