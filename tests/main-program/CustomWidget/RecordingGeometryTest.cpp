// The day axis, the recording kinds and the cloud grid layout, checked as tables without painting.
#include "CloudGridGeometry.h"
#include "RecordingKind.h"
#include "TimeLineGeometry.h"

#include <gtest/gtest.h>

using namespace TimeLineGeometry;
namespace TFCard = YK::Protocol::Device::TFCard;
namespace CloudDisk = YK::Protocol::CloudDisk;

namespace {

// Minute and second are not set here, so a test that needs them sets them on the result. The
// defaults, 08:00 for 3600 s, give x 384 and width 48 on the 1152 px axis, where an hour takes 48
// px.
TFCard::VideoInfo TfRecording(int protocol, const std::string& name, int type, int hour = 8, int length = 3600)
{
    TFCard::VideoInfo info;
    info.protocolVersion = protocol;
    info.fileName = name;
    info.fileType = uint8_t(type);
    info.startHour = hour;
    info.lengthSec = length;
    return info;
}

// The start is one decimal HHMMSS number without leading zero: 83015 means 08:30:15. The length is
// 64 bits wide so that a test can pass a value beyond 32 bits.
CloudDisk::VideoInfo CloudRecording(int recType, int hhmmss = 83015, int64_t length = 60)
{
    CloudDisk::VideoInfo info;
    info.recType = recType;
    info.time = hhmmss;
    info.recTimeLength = length;
    return info;
}

}  // namespace

TEST(DayAxis, ZoomWidthsAndSecondPositions)
{
    struct Row {
        int width;
        int x[4];  // of 0, 3600, 43200 and 86399 s
    };
    // Each x is second * width / 86400, rounded down: 3600 * 5760 / 86400 = 240, and 86399 * 1152
    // / 86400 = 1151.99 gives 1151. The last second thus stays inside the axis.
    const Row table[kZoomSteps] = {
        {1152, {0, 48, 576, 1151}},
        {1920, {0, 80, 960, 1919}},
        {3840, {0, 160, 1920, 3839}},
        {5760, {0, 240, 2880, 5759}},
    };
    const int seconds[4] = {0, 3600, 43200, 86399};
    for (int zoom = 0; zoom < kZoomSteps; ++zoom) {
        SCOPED_TRACE(zoom);
        EXPECT_EQ(Zoom(zoom).width, table[zoom].width);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(XOfSecond(seconds[i], Zoom(zoom).width), table[zoom].x[i]) << seconds[i];
    }
    // A zoom outside the table is clamped to the nearer end, so -1 gives the narrowest axis and 9
    // the widest.
    EXPECT_EQ(Zoom(-1).width, 1152);
    EXPECT_EQ(Zoom(9).width, 5760);
}

TEST(DayAxis, TimeUnderAnX)
{
    // The inverse of XOfSecond, coarse by one pixel. At width 1152 a pixel covers 75 s, so x 1151
    // is 86325 s, or 23:58:45; at 5760 it covers 15 s.
    EXPECT_EQ(TimeAtX(576, 1152), "12:00:00");
    EXPECT_EQ(TimeAtX(0, 1152), "00:00:00");
    EXPECT_EQ(TimeAtX(1151, 1152), "23:58:45");
    EXPECT_EQ(TimeAtX(1, 5760), "00:00:15");
    EXPECT_EQ(XOfTime(13, 0, 0, 1152), 624);
}

TEST(DayAxis, LabelsRunThroughTheDayWithNoneAtTheEnds)
{
    struct Row {
        int zoom;
        int labels;
        int firstX;
        QString first;
        QString last;
    };
    // The label count is the day divided by the label step, less one because midnight has no label
    // at either end: 24 - 1 = 23 for hours, 144 - 1 = 143 for ten minutes. At zoom 1 a half hour
    // takes 1800 * 1920 / 86400 = 40 px.
    const Row table[] = {
        {0, 23, 48, "01:00", "23:00"},
        {1, 47, 40, "00:30", "23:30"},
        {2, 95, 40, "00:15", "23:45"},
        {3, 143, 40, "00:10", "23:50"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.zoom);
        const int width = Zoom(row.zoom).width;
        QStringList labels;
        int firstX = -1;
        for (const Tick& tick : Ticks(row.zoom)) {
            EXPECT_GT(tick.x, 0);
            EXPECT_LT(tick.x, width);
            // Minor ticks are held to the 8 px grid too, which is ten minutes at zoom 0 and two
            // minutes at zoom 3.
            EXPECT_EQ(tick.x % 8, 0);
            if (!tick.major)
                continue;
            // -1 means no label seen yet. It cannot clash with a real tick, as those lie above 0.
            if (firstX < 0)
                firstX = tick.x;
            labels << tick.label;
        }
        EXPECT_EQ(labels.size(), row.labels);
        EXPECT_EQ(firstX, row.firstX);
        EXPECT_EQ(labels.first(), row.first);
        EXPECT_EQ(labels.last(), row.last);
    }
}

TEST(DayAxis, SegmentColoursFollowTheRecordingKind)
{
    struct Row {
        TFCard::VideoInfo info;
        QString color;
    };
    // Under protocol 2 the mark in the file name decides: _N_ gives blue although type 3 would be
    // red under protocol 3. Under protocol 3 the type decides, and _A_ in the name changes
    // nothing.
    const Row table[] = {
        {TfRecording(2, "20260317_A_0800.h264", 0), "#ff5b5b"},
        {TfRecording(2, "20260317_N_0800.h264", 3), "#4c84ff"},
        {TfRecording(3, "20260317_A_0800.h264", 1), "#4c84ff"},
        {TfRecording(3, "", 2), "#ff5b5b"},
        {TfRecording(3, "", 3), "#ff5b5b"},
        {TfRecording(3, "", 1), "#4c84ff"},
    };
    for (const Row& row : table) {
        const auto segments = Segments(TFCard::VideoInfoList{row.info}, 1152);
        ASSERT_EQ(segments.size(), 1);
        EXPECT_EQ(segments[0].color, row.color) << row.info.protocolVersion << " " << row.info.fileName;
    }

    // Colours are compared as strings, so upper and lower case matter: the cloud red is "#FF5B5B",
    // the card red "#ff5b5b". The unlisted type 9 falls back to the blue of types 0 and 2.
    const std::pair<int, QString> cloud[] = {{4, "#38ecd1"}, {3, "#FF5B5B"}, {0, "#0080FF"}, {2, "#0080FF"}, {9, "#0080FF"}};
    for (const auto& [type, color] : cloud)
        EXPECT_EQ(Segments(CloudDisk::VideoInfoList{CloudRecording(type)}, 1152)[0].color, color) << type;
}

TEST(DayAxis, SegmentPlacesAndWidths)
{
    const auto tf = Segments(TFCard::VideoInfoList{TfRecording(2, "x", 0, 8, 3600), TfRecording(2, "x", 0, 12, 0),
                                                   TfRecording(2, "x", 0, 0, 7200)},
                             1152);
    ASSERT_EQ(tf.size(), 3);
    EXPECT_EQ(tf[0].x, 384);
    EXPECT_EQ(tf[0].width, 48);
    EXPECT_EQ(tf[0].start, 28800);
    EXPECT_EQ(tf[0].duration, 3600);
    EXPECT_EQ(SegmentRect(tf[0], 1152), QRect(384, 31, 48, 5));
    // A length of 0 still shows one pixel.
    EXPECT_EQ(tf[1].width, 1);
    EXPECT_FALSE(IsStub(tf[1], 1152));
    // Within the first 4 px: a 6 px stub whatever the length.
    EXPECT_TRUE(IsStub(tf[2], 1152));
    // By its length, 7200 s, this segment would be 96 px wide.
    EXPECT_EQ(SegmentRect(tf[2], 1152), QRect(0, 31, 6, 5));

    // 23:59:50 is second 86390, which lands on the last pixel, 1151. The rectangle is still 6 px
    // wide there, though 5 s is far less than one pixel.
    auto late = TfRecording(2, "x", 0, 23, 5);
    late.startMinute = 59;
    late.startSecond = 50;
    const auto end = Segments(TFCard::VideoInfoList{late}, 1152);
    EXPECT_EQ(end[0].x, 1151);
    EXPECT_EQ(SegmentRect(end[0], 1152).width(), 6);

    // Cloud start as HHMMSS; the length's low 32 bits are the duration, the width stays on the axis.
    const auto cloud = Segments(CloudDisk::VideoInfoList{CloudRecording(0, 83015, (int64_t(1) << 32) + 5)}, 1152);
    // 30615 s * 1152 / 86400 = 408.2, hence x 408.
    EXPECT_EQ(cloud[0].start, 8 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(cloud[0].x, 408);
    EXPECT_EQ(cloud[0].duration, 5);
    // The width comes from the full 64-bit length, which would be millions of pixels, and is cut
    // to the axis; it does not follow from the duration of 5.
    EXPECT_EQ(cloud[0].width, 1152);
}

TEST(RecordingTexts, LengthsStartsAndHours)
{
    // Minutes are not folded into hours: 3725 s is 62 * 60 + 5. They are padded to two digits but
    // may grow longer, as 6000 shows.
    EXPECT_EQ(LengthText(3725), QString::fromUtf8("62′05″"));
    EXPECT_EQ(LengthText(59), QString::fromUtf8("00′59″"));
    EXPECT_EQ(LengthText(6000 * 60 + 1), QString::fromUtf8("6000′01″"));
    EXPECT_EQ(StartText("2026/03/17", 8, 5, 9), "2026/03/17 08:05:09");
    EXPECT_EQ(CloudGrid::HourTitle("09"), "09:00-10:00");
    // The end of the last hour is written 24:00 and does not wrap to 00:00.
    EXPECT_EQ(CloudGrid::HourTitle("23"), "23:00-24:00");
    EXPECT_EQ(CloudGrid::ClockText(HourOf(83015), MinuteOf(83015)), "08:30");
}

TEST(CloudGridLayout, ColumnsRowsAndHeights)
{
    // Widths too small for a tile, zero and negative ones included, still give one column, so
    // callers can divide by the result.
    const std::pair<int, int> columns[] = {{750, 5}, {1000, 6}, {190, 1}, {189, 1}, {100, 1}, {0, 1}, {-20, 1}};
    for (const auto& [width, count] : columns)
        EXPECT_EQ(CloudGrid::Columns(width), count) << width;
    // Rows round up: 13 tiles in 5 columns need 3. A column count of 0 is treated as 1, so 7 tiles
    // take 7 rows.
    EXPECT_EQ(CloudGrid::Rows(13, 5), 3);
    EXPECT_EQ(CloudGrid::Rows(0, 5), 0);
    EXPECT_EQ(CloudGrid::Rows(7, 0), 7);
    EXPECT_EQ(CloudGrid::DateBlockHeight(3), 443);
    EXPECT_EQ(CloudGrid::FileBlockHeight(2), 260);
    // Index 6 in 5 columns is the second tile of the second row.
    EXPECT_EQ(CloudGrid::DateTilePosition(6, 5), QPoint(175, 173));
    EXPECT_EQ(CloudGrid::FileTilePosition(6, 5), QPoint(165, 150));
}

TEST(CloudGridLayout, DeviceRowLines)
{
    EXPECT_EQ(CloudGrid::DeviceRowLines("Garden1", 5), QStringList{"Garden1"});
    // The first line holds seven characters and the rest moves to the second. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(CloudGrid::DeviceRowLines("Garden12", 5), (QStringList{"Garden1", "2"}));
    EXPECT_EQ(CloudGrid::DeviceRowLines(QString::fromUtf8("前门摄像头一号机"), 5),
              (QStringList{QString::fromUtf8("前门摄像头一号"), QString::fromUtf8("机")}));
    // Without a name the number is shown instead, and its ten digits stay on one line.
    EXPECT_EQ(CloudGrid::DeviceRowLines("", 1234567890), QStringList{"1234567890"});
}
