#pragma once
// What kind of recording a file is, and the texts its tile shows, shared by the time line, the
// strip and the cloud file grid. Qt Core only, any thread.
#include "clouddisk/VideoInfo.h"
#include "tfcard/VideoInfo.h"

#include <QString>

#include <cstdint>

enum class RecordingKind {
    Ordinary,
    Alarm,
    Condensed,
};

// Older devices mark alarm files by "_A_" in the name, newer ones by record type 2 or 3.
RecordingKind KindOf(const YK::Protocol::Device::TFCard::VideoInfo& info);
// Record type 4 is condensed, 3 alarm; every other type, known or not, is ordinary.
RecordingKind KindOf(const YK::Protocol::CloudDisk::VideoInfo& info);

// "MM′SS″"; the minutes grow past two digits for long files.
QString LengthText(int64_t seconds);
// "<date> HH:mm:ss".
QString StartText(const QString& date, int hour, int minute, int second);
// Splits a cloud start time given as HHMMSS in one integer.
int HourOf(int32_t hhmmss);
int MinuteOf(int32_t hhmmss);
int SecondOf(int32_t hhmmss);
