/*
 * Reduces device and cloud file data to one RecordingKind and formats lengths and start times,
 * without any state.
 */
#include "RecordingKind.h"

#include <fmt/format.h>

RecordingKind KindOf(const YK::Protocol::Device::TFCard::VideoInfo& info)
{
    // Below version 3 the file type is not looked at, from 3 on the name is not.
    const bool alarm = info.protocolVersion < 3
                           ? info.fileName.find("_A_") != std::string::npos
                           : (info.fileType == 2 || info.fileType == 3);
    return alarm ? RecordingKind::Alarm : RecordingKind::Ordinary;
}

RecordingKind KindOf(const YK::Protocol::CloudDisk::VideoInfo& info)
{
    switch (info.recType) {
    case 4:
        return RecordingKind::Condensed;
    case 3:
        return RecordingKind::Alarm;
    default:
        return RecordingKind::Ordinary;
    }
}

QString LengthText(int64_t seconds)
{
    // 125 seconds give "02′05″".
    return QString::fromStdString(fmt::format("{:02d}′{:02d}″", seconds / 60, seconds % 60));
}

QString StartText(const QString& date, int hour, int minute, int second)
{
    return QString::fromStdString(
        fmt::format("{:s} {:02d}:{:02d}:{:02d}", date.toStdString(), hour, minute, second));
}

int HourOf(int32_t hhmmss)
{
    // A morning time without its leading zero works too: 90503 gives 9.
    return hhmmss / 10000;
}

int MinuteOf(int32_t hhmmss)
{
    // 143507 % 10000 is 3507, and / 100 leaves 35.
    return hhmmss % 10000 / 100;
}

int SecondOf(int32_t hhmmss)
{
    return hhmmss % 100;
}
