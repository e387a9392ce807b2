#pragma once
// The audio codec library: device audio frames to PCM and back.
#include "sonobe/AudioFrameType.h"
#include "sonobe/Buffer.h"
#include "sonobe/Decoder.h"
#include "sonobe/Encoder.h"
