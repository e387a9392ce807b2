#pragma once
// A UDP port that nothing on this machine holds at the moment.

namespace Fakes {

// Any thread. 0 when no port could be found.
int FreeUdpPort();

}  // namespace Fakes
