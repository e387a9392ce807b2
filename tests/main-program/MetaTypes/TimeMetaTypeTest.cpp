// "time_t" is registered by the alarm search, the memory-card playback and the cloud-storage
// workers; the main window starts them all, in this order.
#include "AlarmMetaType.h"
#include "CloudStorageMetaType.h"
#include "DebugLog.h"
#include "TFPlaybackSystem.h"
#include "TimeMetaType.h"

#include <QMetaType>
#include <QObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

namespace {

class TimeReceiver : public QObject {
    Q_OBJECT

public:
    std::atomic<time_t> received{0};

public slots:
    // Receiver's thread.
    void Take(time_t at) { received = at; }
};

}  // namespace

TEST(TimeMetaType, EveryWorkerRegistersOneTypeAndTimesCrossThreadsWhole)
{
    DebugLog log;
    RegisterAlarmMetaTypes();
    { TFPlaybackSystem playback; }
    RegisterCloudStorageMetaTypes();
    RegisterTimeMetaType();
    for (const QString& line : log.Lines())
        EXPECT_FALSE(line.contains("registerTypedef")) << line.toStdString();
    EXPECT_EQ(QMetaType::type("time_t"), int(QMetaType::LongLong));
    EXPECT_EQ(QMetaType::type("time_t&"), int(QMetaType::LongLong));

    // Past 2038, so a 32-bit copy would show.
    QThread thread;
    thread.start();
    TimeReceiver receiver;
    receiver.moveToThread(&thread);
    const time_t later = 4102444800;
    ASSERT_TRUE(QMetaObject::invokeMethod(&receiver, "Take", Qt::QueuedConnection, Q_ARG(time_t, later)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.received == later; }, 10000));
    thread.quit();
    thread.wait();
}

#include "TimeMetaTypeTest.moc"
