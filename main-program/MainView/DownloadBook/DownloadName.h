#pragma once
// File names of downloaded recordings: a device's or the cloud's name made safe to place in
// the record folder, and the memory-card page's naming of a recording.
#include "tfcard/VideoInfo.h"

#include <QDate>
#include <QString>

namespace DownloadName {

// Longest base name kept, in characters.
constexpr int kMaxBaseLength = 100;

// Put before a name that begins with a digit: only live recordings begin with one.
constexpr const char* kNotRecordingPrefix = "Rec";

// Any thread. A plain file name from an outside name: directory parts dropped, cut at the
// first ".", "/ \ : * ? \" < > |" and control characters turned into "_", trimmed,
// kNotRecordingPrefix before a leading digit, at most kMaxBaseLength characters. Empty when
// nothing is left.
QString PlainBase(const QString& name);

// Any thread. The 14 digits of the day and the recording's start: yyyyMMddhhmmss.
QString TimeText(const QDate& day, const YK::Protocol::Device::TFCard::VideoInfo& info);

// Any thread. "Rec<file id>_<time>", the name of a memory-card recording.
QString Stamp(const QDate& day, const YK::Protocol::Device::TFCard::VideoInfo& info);

// Any thread. The base of a memory-card recording's download: "Rec<id>_<time>_A_1" (alarm
// recordings) or "..._S_1" when the device's protocol version is above 2, the device's own
// file name below; "Rec<id>_<time>" when the device's name leaves nothing.
QString CardBase(int protocolVersion, const QDate& day, const YK::Protocol::Device::TFCard::VideoInfo& info);

}  // namespace DownloadName
