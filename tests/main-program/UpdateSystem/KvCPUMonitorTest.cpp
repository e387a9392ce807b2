// The process-wide monitor on the machine's own statistics. Each test runs in a process of its
// own (one test per CTest entry), as the monitor is once per process.
#include "DebugLog.h"
#include "KvCPUMonitor.h"
#include "ThreadCount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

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
    const int before = RunningThreads();
    DebugLog log;
    KvCPUMonitor::initialize();
    EXPECT_EQ(RunningThreads(), before + 1);
    KvCPUMonitor::initialize();
    EXPECT_TRUE(log.Lines().contains("KvCPUMonitor: duplicate initialize"));
    EXPECT_EQ(RunningThreads(), before + 1);
    QuitApplication();
}

TEST(KvCPUMonitor, QuitEndsAndJoinsTheSampler)
{
    const int before = RunningThreads();
    KvCPUMonitor::initialize();
    EXPECT_EQ(RunningThreads(), before + 1);
    QuitApplication();
    // Joined before exec returned; the kernel's task list may take a moment to drop it.
    EXPECT_EQ(WaitForThreadsToLeave(before, 2000), before);
    EXPECT_GE(KvCPUMonitor::cpuUsage(), 0.0);  // the samples outlive the thread
}

}  // namespace
