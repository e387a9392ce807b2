#pragma once
// One live preview session. The manager keeps two copies, by window and by device; the
// copies share the decoders and the preview object, the flags are each copy's own.
#include "AudioDecoder.h"
#include "VideoDecoder.h"
#include "devicepreview/PreviewHelper.h"

#include <QSharedPointer>

struct PreviewSession {
    QSharedPointer<VideoDecoder> videoDecoder;
    QSharedPointer<AudioDecoder> audioDecoder;
    bool waitKeyFrame = true;    // frames other than key frames are kept from the video decoder
    bool waitFirstFrame = true;  // no picture decoded yet
    bool clockSynced = false;    // the audio pacing took the video decoder's anchors
    QSharedPointer<YK::Protocol::Device::PreviewHelper> preview;
    // Tells this session's frames from those of an earlier stream of the same device
    // that the release thread has not stopped yet.
    quint64 serial = 0;
};
