#pragma once
// Streams made once per test program with ffmpeg (through the simulator's media maker),
// as the frames a device library hands over.
#include "LiveMedia.h"
#include "deviceinfo/DeviceInfo.h"

#include <QtGlobal>

#include <vector>

namespace TestStream {

// 160x90 H.264 at 25 fps, a key frame every 10 frames, with AAC at 16000 Hz; 2 s.
const Fakes::LiveMedia& Small();
// The same at 320x180.
const Fakes::LiveMedia& Large();

// One media frame as a device frame stamped timestamp.
YK::Protocol::Device::FrameData Frame(const Fakes::LiveMedia& media, const Fakes::MediaFrame& frame, qint64 timestamp);
// The video frames of the media in order, stamped base + their offset.
std::vector<YK::Protocol::Device::FrameData> VideoFrames(const Fakes::LiveMedia& media, qint64 base);
// The audio frames likewise.
std::vector<YK::Protocol::Device::FrameData> AudioFrames(const Fakes::LiveMedia& media, qint64 base);

}  // namespace TestStream
