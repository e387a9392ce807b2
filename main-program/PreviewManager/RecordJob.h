#pragma once
// One record file to write: the frames of a recording's segment and what its name and
// panorama box are made of.
#include "deviceinfo/DeviceInfo.h"

#include <QDateTime>
#include <QList>

// The device's panorama values, taken when the recording starts.
struct RecordPano {
    int installMode = 0;
    int panoX = 0;
    int panoY = 0;
    int panoR = 0;
};

struct RecordJob {
    enum Kind { Segment, Last };

    int devId = 0;
    Kind kind = Segment;
    QList<YK::Protocol::Device::FrameData> frames;
    QDateTime startTime;  // local time of the start of the file, names it
    RecordPano pano;
};
