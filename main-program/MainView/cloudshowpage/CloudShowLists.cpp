/*
 * Turns the flat lists of the cloud disk into the blocks the show page displays, and finds a
 * recording's place in them. GroupHours makes the hour blocks that Neighbour, IsFirst and IsLast
 * later search, and ThumbnailRequests numbers its pictures by the same blocks. No state is kept,
 * so a result depends on the arguments alone.
 */
#include "CloudShowLists.h"

#include <fmt/format.h>

namespace CloudShowLists {

QList<Month> GroupMonths(const std::vector<std::string>& dates)
{
    QList<Month> months;
    for (const std::string& date : dates) {
        const QString day = QString::fromStdString(date);
        const QString month = day.left(7);
        if (months.isEmpty() || months.last().month != month)
            months.append(Month{month, {}});
        months.last().days.append(day);
    }
    return months;
}

QList<CloudDiskTime> GroupHours(const CloudDisk::VideoInfoList& files)
{
    QList<CloudDiskTime> hours;
    for (const CloudDisk::VideoInfo& file : files) {
        // The time is HHmmss written as a number: 80309 / 10000 is 8, which gives block "08".
        const QString hour = QString::fromStdString(fmt::format("{:02d}", file.time / 10000));
        if (hours.isEmpty() || hours.last().hour != hour)
            hours.append(CloudDiskTime{hour, {}});
        hours.last().files.append(file);
    }
    return hours;
}

QList<ThumbnailRequest> ThumbnailRequests(const QList<Img>& buckets)
{
    QList<ThumbnailRequest> requests;
    const int count = buckets.size();
    for (int k = 0; k < count; ++k) {
        // Buckets are read from the back: with three of them, block 0 takes bucket 2 and block 2
        // takes bucket 0.
        const QStringList& urls = buckets[count - 1 - k].urls;
        for (int j = 0; j < urls.size(); ++j)
            requests.append(ThumbnailRequest{urls[j], k, j});
    }
    return requests;
}

std::optional<CloudDisk::VideoInfo> Neighbour(const QList<CloudDiskTime>& hours, int32_t id, bool next)
{
    QList<CloudDisk::VideoInfo> all;
    for (const CloudDiskTime& hour : hours)
        all.append(hour.files);
    if (all.isEmpty())
        return std::nullopt;
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].id != id)
            continue;
        const int other = next ? i + 1 : i - 1;
        // The list may have changed under an open player: no neighbour, no request.
        if (other < 0 || other >= all.size())
            return std::nullopt;
        return all[other];
    }
    return all.first();
}

bool IsFirst(const QList<CloudDiskTime>& hours, const CloudDisk::VideoInfo& info)
{
    return !hours.isEmpty() && !hours.first().files.isEmpty() && hours.first().files.first().time == info.time;
}

bool IsLast(const QList<CloudDiskTime>& hours, const CloudDisk::VideoInfo& info)
{
    return !hours.isEmpty() && !hours.last().files.isEmpty() && hours.last().files.last().id == info.id;
}

QString StartText(const CloudDisk::VideoInfo& info)
{
    // For 80309 the parts are 8, 309 / 100 = 3 and 9, giving "08:03:09".
    return QString::fromStdString(
        fmt::format("{:02d}:{:02d}:{:02d}", info.time / 10000, info.time % 10000 / 100, info.time % 100));
}

QString TotalText(const CloudDisk::VideoInfo& info)
{
    // Minutes are not carried into hours: 3725 seconds gives "62:05".
    return QString::fromStdString(fmt::format("{:02d}:{:02d}", info.recTimeLength / 60, info.recTimeLength % 60));
}

}  // namespace CloudShowLists
