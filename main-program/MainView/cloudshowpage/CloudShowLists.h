#pragma once
// The cloud show page's lists: days grouped by month, recordings grouped by hour, the
// thumbnail downloads of a recording list, a recording's neighbours and the texts the player
// shows for it. Plain functions, so the page's rules are checked without a window.
#include "CloudDiskMetaTypes.h"
#include "RecordingMetaTypes.h"

#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace CloudShowLists {

// Any thread. Each run of consecutive dates of one month ("yyyy-MM", the first 7 characters)
// becomes one block, in the order delivered; a month met again after another starts a new block.
QList<Month> GroupMonths(const std::vector<std::string>& dates);

// Any thread. Each run of consecutive recordings of one hour ("%02d" of time / 10000) becomes
// one block, in the order delivered.
QList<CloudDiskTime> GroupHours(const CloudDisk::VideoInfoList& files);

struct ThumbnailRequest {
    QString url;
    int itemNum = 0;   // hour block
    int imageNum = 0;  // tile within the block
};

// Any thread. Time bucket n - 1 - k feeds hour block k, its address j tile j.
QList<ThumbnailRequest> ThumbnailRequests(const QList<Img>& buckets);

// Any thread. The recording after (next) or before the one with id, across hour blocks; the
// first recording when id is not listed; nothing when the list is empty or the recording has
// no neighbour that way.
std::optional<CloudDisk::VideoInfo> Neighbour(const QList<CloudDiskTime>& hours, int32_t id, bool next);

// Any thread. Whether info opens the list (same start time as the first recording) or closes
// it (same id as the last one).
bool IsFirst(const QList<CloudDiskTime>& hours, const CloudDisk::VideoInfo& info);
bool IsLast(const QList<CloudDiskTime>& hours, const CloudDisk::VideoInfo& info);

// Any thread. "HH:mm:ss" of the recording's start.
QString StartText(const CloudDisk::VideoInfo& info);
// Any thread. "mm:ss" of the recording's length.
QString TotalText(const CloudDisk::VideoInfo& info);

}  // namespace CloudShowLists
