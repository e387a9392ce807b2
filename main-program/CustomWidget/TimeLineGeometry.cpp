/*
 * Converts between seconds of the day and pixel columns, and builds ticks and coloured segments
 * from that. There is no shared state: callers take the axis width from Zoom() and pass it to the
 * other functions. Segments carry finished pixel values, so they have to be built again whenever
 * the width changes.
 */
#include "TimeLineGeometry.h"

#include "RecordingKind.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace TimeLineGeometry {

namespace {

// The columns depend on each other: the width must equal kTickSpacing × ticksPerLabel × labels per
// day. In the first row that is 8 × 6 × 24 = 1152, in the second 8 × 5 × 48 = 1920. Changing one
// number alone would put the labels at wrong times.
constexpr std::array<ZoomStep, kZoomSteps> kZoomTable{{
    {1152, 6, 60},
    {1920, 5, 30},
    {3840, 5, 15},
    {5760, 5, 10},
}};

constexpr int kStubWidth = 6;

// Lengths come from devices and the cloud: worked out in 64 bits and kept to the axis.
int WidthOf(int64_t seconds, int axisWidth)
{
    const int64_t width = int64_t(axisWidth) * seconds / kDaySeconds;
    // One minute on the 1152 px axis is 0.8 px, which truncates to 0; the lower bound keeps such a
    // recording visible as 1 px.
    return int(std::clamp<int64_t>(width, 1, axisWidth));
}

QString TfColor(const YK::Protocol::Device::TFCard::VideoInfo& info)
{
    return KindOf(info) == RecordingKind::Alarm ? QStringLiteral("#ff5b5b") : QStringLiteral("#4c84ff");
}

QString CloudColor(const YK::Protocol::CloudDisk::VideoInfo& info)
{
    switch (KindOf(info)) {
    case RecordingKind::Condensed:
        return QStringLiteral("#38ecd1");
    case RecordingKind::Alarm:
        return QStringLiteral("#FF5B5B");
    default:
        return QStringLiteral("#0080FF");
    }
}

}  // namespace

ZoomStep Zoom(int index)
{
    // Clamped before the cast, as a negative index would turn into a huge unsigned one.
    return kZoomTable[size_t(std::clamp(index, 0, kZoomSteps - 1))];
}

int XOfSecond(int second, int axisWidth)
{
    return int(int64_t(second) * axisWidth / kDaySeconds);
}

int XOfTime(int hour, int minute, int second, int axisWidth)
{
    return int(axisWidth * ((hour * 3600 + minute * 60 + second) / double(kDaySeconds)));
}

QString TimeAtX(int x, int axisWidth)
{
    // Guards the division below against a zero width.
    if (axisWidth <= 0)
        return QStringLiteral("00:00:00");
    // Column 288 of 1152 is a quarter of the day, 21600000 ms, and reads 06:00:00.
    const int64_t ms = int64_t(double(x) / axisWidth * 86400000.0);
    return QString::fromStdString(
        fmt::format("{:02d}:{:02d}:{:02d}", ms / 3600000, ms % 3600000 / 60000, ms % 60000 / 1000));
}

QVector<Tick> Ticks(int zoomIndex)
{
    const ZoomStep zoom = Zoom(zoomIndex);
    QVector<Tick> ticks;
    int majors = 0;
    // Starting at 1 and stopping before the width leaves both ends without a tick; at 1152 px n
    // runs from 1 to 143.
    for (int n = 1; kTickSpacing * n < zoom.width; ++n) {
        const int x = kTickSpacing * n;
        if (n % zoom.ticksPerLabel != 0) {
            ticks.append({x, false, {}});
            continue;
        }
        // Counts the labels rather than converting x. At zoom 1 the tick n = 15 is the third major
        // one: 3 × 30 = 90 minutes, "01:30".
        const int minutes = ++majors * zoom.minutesPerLabel;
        ticks.append({x, true, QString::fromStdString(fmt::format("{:02d}:{:02d}", minutes / 60, minutes % 60))});
    }
    return ticks;
}

QList<TimeSegment> Segments(const YK::Protocol::Device::TFCard::VideoInfoList& list, int axisWidth)
{
    QList<TimeSegment> segments;
    for (const auto& info : list) {
        const int start = info.startHour * 3600 + info.startMinute * 60 + info.startSecond;
        // A start at 06:30:00 is second 23400, column 312 on the 1152 px axis.
        segments.append({XOfSecond(start, axisWidth), WidthOf(info.lengthSec, axisWidth), start, info.lengthSec,
                         TfColor(info)});
    }
    return segments;
}

QList<TimeSegment> Segments(const YK::Protocol::CloudDisk::VideoInfoList& list, int axisWidth)
{
    QList<TimeSegment> segments;
    for (const auto& info : list) {
        const int start = HourOf(info.time) * 3600 + MinuteOf(info.time) * 60 + SecondOf(info.time);
        segments.append({XOfSecond(start, axisWidth), WidthOf(info.recTimeLength, axisWidth), start,
                         int(int32_t(uint32_t(uint64_t(info.recTimeLength)))), CloudColor(info)});
    }
    return segments;
}

bool IsStub(const TimeSegment& segment, int axisWidth)
{
    // On the 1152 px axis this holds for starting columns below 4 and from 1149 on.
    return segment.x < 4 || segment.x >= axisWidth - 3;
}

QRect SegmentRect(const TimeSegment& segment, int axisWidth)
{
    const int width = IsStub(segment, axisWidth) ? kStubWidth : segment.width;
    return QRect(segment.x, kBarTop, width, kBarHeight);
}

}  // namespace TimeLineGeometry
