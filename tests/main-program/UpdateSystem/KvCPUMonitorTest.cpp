// The process-wide monitor on the machine's own statistics. Each test runs in a process of its
// own (one test per CTest entry), as the monitor is once per process.
#include "DebugLog.h"
#include "KvCPUMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

// Threads of the process that carry the sampler's name, from the kernel's task list.
int SamplerThreads()
{
    int count = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "KvCPUMonitor")
            ++count;
    }
    return count;
}

// Waits until n sampler threads run (the name is set once the thread runs); the count then.
int WaitForSamplerThreads(int n)
{
    static_cast<void>(QTest::qWaitFor([n] { return SamplerThreads() == n; }, 5000));
    return SamplerThreads();
}

// Runs the application's event loop until quit, as a program ends.
void QuitApplication()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

TEST(KvCPUMonitor, OneBusyThreadShowsInTheLoad)
{
    const double processors = double(::sysconf(_SC_NPROCESSORS_ONLN));
    KvCPUMonitor::initialize();
    EXPECT_EQ(KvCPUMonitor::cpuUsage(), 0.0);  // no sample before the second tick

    std::atomic<bool> stop{false};
    std::thread busy([&] {
        volatile uint64_t spin = 0;
        while (!stop.load(std::memory_order_relaxed))
            spin = spin + 1;
    });
    // The second tick, 2.4 s after the start, measures a stretch in which the thread was busy
    // throughout; other load on the machine only raises the reading.
    double highest = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000 && highest < 0.5 / processors) {
        QTest::qWait(20);
        highest = std::max(highest, KvCPUMonitor::cpuUsage());
    }
    stop = true;
    busy.join();
    EXPECT_GE(highest, 0.5 / processors);
    EXPECT_LE(highest, 1.0);
    QuitApplication();
}

TEST(KvCPUMonitor, SecondInitializeOnlyLogs)
{
    DebugLog log;
    KvCPUMonitor::initialize();
    EXPECT_EQ(WaitForSamplerThreads(1), 1);
    KvCPUMonitor::initialize();
    EXPECT_TRUE(log.Lines().contains("KvCPUMonitor: duplicate initialize"));
    EXPECT_EQ(SamplerThreads(), 1);
    QuitApplication();
}

TEST(KvCPUMonitor, QuitEndsAndJoinsTheSampler)
{
    KvCPUMonitor::initialize();
    EXPECT_EQ(WaitForSamplerThreads(1), 1);
    QuitApplication();
    // Joined before exec returned; the kernel's task list may take a moment to drop it.
    EXPECT_EQ(WaitForSamplerThreads(0), 0);
    EXPECT_GE(KvCPUMonitor::cpuUsage(), 0.0);  // the samples outlive the thread
}

}  // namespace
