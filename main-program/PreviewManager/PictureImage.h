#pragma once
// A decoded I420 picture as an RGB image.
#include "deviceinfo/DeviceInfo.h"

#include <QImage>

// Any thread. The picture as a QImage::Format_RGB888 image that owns its pixels; a null
// image when the payload does not hold a picture of the frame's size.
QImage PictureImage(const YK::Protocol::Device::FrameData& picture);
