#include "DescriptorLimit.h"

#include <fcntl.h>
#include <unistd.h>

namespace Fakes {

DescriptorLimit::DescriptorLimit()
{
    if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0)
        return;
    // A new descriptor takes the lowest free number; a limit at that number refuses it.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowestFree < 0)
        return;
    ::close(lowestFree);
    rlimit lowered = m_saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    m_active = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

DescriptorLimit::~DescriptorLimit()
{
    if (m_active)
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
}

}  // namespace Fakes
