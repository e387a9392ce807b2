/*
 * Looks up a frame type's sample rate in Hz; any selector other than 1 counts as low.
 */
#include "sonobe/AudioFrameType.h"

namespace YK::Utility::Sonobe {

int SampleRate(AudioFrameType type, int rateSelector)
{
    const bool high = rateSelector == 1;
    switch (type) {
    case PCM:
    case ADPCM:
    case G711A:
        return high ? 16000 : 8000;
    case AAC:
        return high ? 32000 : 16000;
    }
    return 0;
}

}  // namespace YK::Utility::Sonobe
