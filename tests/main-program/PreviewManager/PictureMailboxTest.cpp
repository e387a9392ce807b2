// Pictures on their way to a showing thread that paints slower than they come.
#include "PictureMailbox.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using YK::Protocol::Device::FrameData;

namespace {

QSharedPointer<FrameData> Picture(qint64 timestamp)
{
    auto picture = QSharedPointer<FrameData>::create();
    picture->timestamp = timestamp;
    picture->data.assign(16, 0x80);
    return picture;
}

struct Shown {
    int areaIndex;
    int devId;
    qint64 timestamp;
};

// What reached the showing thread, in order: pictures, time texts and the reports posted
// after them.
struct Seen {
    explicit Seen(PictureMailbox& mailbox)
    {
        QObject::connect(&mailbox, &PictureMailbox::sigPicture, &context, [this](int area, int dev, FrameData& p) {
            pictures.push_back({area, dev, p.timestamp});
            order.push_back(0);
        });
        QObject::connect(&mailbox, &PictureMailbox::sigTime, &context,
                         [this](const QString& time, int area) { times.push_back({time, area}); });
    }
    QObject context;
    std::vector<Shown> pictures;
    std::vector<std::pair<QString, int>> times;
    std::vector<int> order;  // 0 a picture, 1 a report
};

}  // namespace

TEST(PictureMailbox, BusyShowingThreadGetsOnlyEachWindowsNewestPictureAndReportsAreNotHeldBehind)
{
    constexpr int kWindows = 3;
    constexpr int kPictures = 300;
    PictureMailbox mailbox;
    Seen seen(mailbox);
    // The picture thread posts far more than the showing thread, kept busy below, takes;
    // a report (a lost session, a state) is queued after them.
    std::promise<void> posted;
    std::thread decoder([&] {
        for (int n = 0; n < kPictures; ++n)
            for (int area = 0; area < kWindows; ++area)
                mailbox.Post(area, 100 + area, Picture(n), area == 1 ? QString("t%1").arg(n) : QString());
        QMetaObject::invokeMethod(&seen.context, [&] { seen.order.push_back(1); }, Qt::QueuedConnection);
        posted.set_value();
    });
    ASSERT_EQ(posted.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    decoder.join();
    EXPECT_EQ(mailbox.QueuedDeliveries(), kWindows);

    // One pass of the showing thread's queue: a delivery per window, then the report.
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.order, (std::vector<int>{0, 0, 0, 1}));
    ASSERT_EQ(seen.pictures.size(), std::size_t(kWindows));
    for (int area = 0; area < kWindows; ++area) {
        EXPECT_EQ(seen.pictures[area].areaIndex, area);
        EXPECT_EQ(seen.pictures[area].devId, 100 + area);
        EXPECT_EQ(seen.pictures[area].timestamp, kPictures - 1) << "window " << area;
    }
    EXPECT_EQ(seen.times, (std::vector<std::pair<QString, int>>{{QString("t%1").arg(kPictures - 1), 1}}));
    EXPECT_EQ(mailbox.QueuedDeliveries(), 0);

    // Once taken, the next picture queues a delivery of its own.
    mailbox.Post(0, 100, Picture(kPictures), QString());
    EXPECT_EQ(mailbox.QueuedDeliveries(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.pictures.size(), std::size_t(kWindows + 1));
    EXPECT_EQ(seen.pictures.back().timestamp, kPictures);
}

TEST(PictureMailbox, DroppedPictureIsNotDeliveredAndTheWindowStillGetsLaterOnes)
{
    PictureMailbox mailbox;
    Seen seen(mailbox);
    mailbox.Post(4, 7, Picture(1), QString("t1"));
    mailbox.Drop(4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.pictures.empty());
    EXPECT_TRUE(seen.times.empty());
    EXPECT_EQ(mailbox.QueuedDeliveries(), 0);

    mailbox.Post(4, 8, Picture(2), QString());
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.pictures.size(), 1u);
    EXPECT_EQ(seen.pictures[0].devId, 8);
    EXPECT_EQ(seen.pictures[0].timestamp, 2);
}
