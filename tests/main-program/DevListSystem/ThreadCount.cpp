#include "ThreadCount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

int RunningThreads()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

int WaitForThreadsToLeave(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    int running = RunningThreads();
    while (running > count && !timer.hasExpired(timeoutMs)) {
        QThread::msleep(10);
        running = RunningThreads();
    }
    return running;
}

namespace {

// The leak check runs at exit; a worker thread still freeing its thread-local state then
// would show that state as leaked.
class WorkerThreadsLeaveBeforeExit : public ::testing::Environment {
public:
    void SetUp() override { m_threads = RunningThreads(); }
    void TearDown() override { WaitForThreadsToLeave(m_threads, 2000); }

private:
    int m_threads = 0;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WorkerThreadsLeaveBeforeExit);

}  // namespace
