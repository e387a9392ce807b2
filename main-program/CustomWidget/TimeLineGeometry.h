#pragma once
// The day axis of the playback time line: where a second of the day lies at each zoom, the time
// under an x, the ticks with their labels and the coloured segments of a recording list. Qt Core
// only, so the tables are checked without painting; any thread.
#include "clouddisk/VideoInfo.h"
#include "tfcard/VideoInfo.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVector>

namespace TimeLineGeometry {

constexpr int kDaySeconds = 86400;
constexpr int kZoomSteps = 4;
constexpr int kTickSpacing = 8;
constexpr int kBarTop = 31;
constexpr int kBarHeight = 5;
constexpr int kAxisHeight = 40;

struct ZoomStep {
    int width;           // axis width W in pixels
    int ticksPerLabel;
    int minutesPerLabel;
};

// Zoom step 0..3; an index outside is clamped.
ZoomStep Zoom(int index);

// x = s × W / 86400, truncated.
int XOfSecond(int second, int axisWidth);
// The marker x of a time of day: W × (seconds / 86400) truncated.
int XOfTime(int hour, int minute, int second, int axisWidth);
// "HH:mm:ss" of the time at x.
QString TimeAtX(int x, int axisWidth);

struct Tick {
    int x;
    bool major;
    QString label;  // "HH:mm" on major ticks, empty on minor ones
};

// Every tick strictly inside the axis, left to right.
QVector<Tick> Ticks(int zoomIndex);

struct TimeSegment {
    int x;
    int width;     // at least 1
    int start;     // second of the day
    int duration;  // seconds
    QString color;
};

QList<TimeSegment> Segments(const YK::Protocol::Device::TFCard::VideoInfoList& list, int axisWidth);
QList<TimeSegment> Segments(const YK::Protocol::CloudDisk::VideoInfoList& list, int axisWidth);

// Where a segment is drawn on the bar; those touching either end of the axis are a 6-px stub,
// drawn rounded.
QRect SegmentRect(const TimeSegment& segment, int axisWidth);
bool IsStub(const TimeSegment& segment, int axisWidth);

}  // namespace TimeLineGeometry
