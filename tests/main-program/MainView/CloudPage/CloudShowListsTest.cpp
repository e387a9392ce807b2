/*
 * Tests the cloud page's list functions on plain values, with no window or worker. Days and
 * recordings are grouped into months and hours, thumbnail addresses are matched to blocks, and the
 * neighbours, ends and texts of a recording are worked out. The input is built in the order a list
 * would arrive, because grouping follows runs in that order and does not sort.
 */
#include "CloudShowLists.h"

#include <gtest/gtest.h>

using CloudDisk::VideoInfo;

namespace {

VideoInfo File(int id, int time)
{
    VideoInfo info;
    info.id = id;
    info.time = time;
    return info;
}

QList<CloudDiskTime> Hours(const CloudDisk::VideoInfoList& files)
{
    return CloudShowLists::GroupHours(files);
}

}  // namespace

TEST(CloudShowLists, DatesGroupByRunsOfOneMonth)
{
    // A new block starts where the year and month differ from the day before: 2020-05-30 stands
    // alone and the two June days share a block.
    const QList<Month> months = CloudShowLists::GroupMonths({"2020-05-30", "2020-06-01", "2020-06-09"});
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].month, "2020-05");
    EXPECT_EQ(months[0].days, QStringList{"2020-05-30"});
    EXPECT_EQ(months[1].month, "2020-06");
    EXPECT_EQ(months[1].days, (QStringList{"2020-06-01", "2020-06-09"}));

    // A month met again after another starts a block of its own.
    EXPECT_EQ(CloudShowLists::GroupMonths({"2020-06-01", "2020-05-30", "2020-06-09"}).size(), 3);
    EXPECT_TRUE(CloudShowLists::GroupMonths({}).isEmpty());
}

TEST(CloudShowLists, RecordingsGroupByRunsOfOneHour)
{
    const QList<CloudDiskTime> hours = Hours({File(1, 81000), File(2, 84000), File(3, 90500)});
    ASSERT_EQ(hours.size(), 2);
    EXPECT_EQ(hours[0].hour, "08");
    EXPECT_EQ(hours[0].files.size(), 2);
    EXPECT_EQ(hours[1].hour, "09");
    EXPECT_EQ(hours[1].files.first().id, 3);
    // The integer drops leading zeros: 500 is 00:05:00, so its hour must still come out as two
    // digits.
    EXPECT_EQ(Hours({File(1, 500)}).first().hour, "00");
}

TEST(CloudShowLists, LastBucketFeedsTheFirstBlockAddressByAddress)
{
    struct Case {
        int buckets;
        int bucket;
        int block;
    };
    // Bucket b of n feeds block n - 1 - b: of three buckets, 0 goes to block 2, 2 to block 0, and
    // 1 stays in the middle.
    for (const Case& c : {Case{1, 0, 0}, Case{3, 0, 2}, Case{3, 2, 0}, Case{3, 1, 1}}) {
        QList<Img> buckets;
        for (int b = 0; b < c.buckets; ++b)
            buckets.append(Img{{QStringLiteral("b%1-0").arg(b), QStringLiteral("b%1-1").arg(b)}});
        const auto requests = CloudShowLists::ThumbnailRequests(buckets);
        ASSERT_EQ(requests.size(), 2 * c.buckets);
        for (const auto& request : requests) {
            if (request.url.startsWith(QStringLiteral("b%1-").arg(c.bucket))) {
                EXPECT_EQ(request.itemNum, c.block) << c.buckets << " buckets, bucket " << c.bucket;
                // The image number is the address's place within its own bucket, which is not
                // reversed.
                EXPECT_EQ(request.url, QStringLiteral("b%1-%2").arg(c.bucket).arg(request.imageNum));
            }
        }
    }
}

TEST(CloudShowLists, NeighboursCrossHoursAndStopAtTheEnds)
{
    const QList<CloudDiskTime> hours = Hours({File(1, 81000), File(2, 84000), File(3, 90500)});
    // The flag picks the direction, true for the next recording. From 2 the next is 3, although it
    // lies in another hour.
    EXPECT_EQ(CloudShowLists::Neighbour(hours, 2, true)->id, 3);
    EXPECT_EQ(CloudShowLists::Neighbour(hours, 3, false)->id, 2);
    EXPECT_EQ(CloudShowLists::Neighbour(hours, 2, false)->id, 1);
    // The day was listed again while the player stayed open: no neighbour, no request.
    EXPECT_FALSE(CloudShowLists::Neighbour(hours, 3, true));
    EXPECT_FALSE(CloudShowLists::Neighbour(hours, 1, false));
    // A recording no longer listed starts from the first.
    EXPECT_EQ(CloudShowLists::Neighbour(hours, 99, true)->id, 1);
    EXPECT_FALSE(CloudShowLists::Neighbour({}, 1, true));

    // The first is recognised by its start time, so the unlisted id 7 still matches at 81000. The
    // last is recognised by its id, so recording 3 matches even with the wrong time 1.
    EXPECT_TRUE(CloudShowLists::IsFirst(hours, File(7, 81000)));
    EXPECT_FALSE(CloudShowLists::IsFirst(hours, File(2, 84000)));
    EXPECT_TRUE(CloudShowLists::IsLast(hours, File(3, 1)));
    EXPECT_FALSE(CloudShowLists::IsLast(hours, File(2, 84000)));
}

TEST(CloudShowLists, StartAndLengthTexts)
{
    // 81005 is padded to 081005 and read as 08:10:05; 125 seconds are 2 minutes and 5 seconds.
    VideoInfo info = File(1, 81005);
    info.recTimeLength = 125;
    EXPECT_EQ(CloudShowLists::StartText(info), "08:10:05");
    EXPECT_EQ(CloudShowLists::TotalText(info), "02:05");
}
