/*
 * Runs one background thread that ticks a CPU load sampler and ends it in step with the
 * application. The thread, the start and stop on the GUI side and the readers of the load all meet
 * in one function-local static state. A flag changed under a mutex, paired with a condition
 * variable, cuts the pause between ticks short when the application ends.
 */
#include "KvCPUMonitor.h"

#include "CpuLoadSampler.h"
#include "ProcStatSource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr std::chrono::milliseconds kTickInterval{1200};

struct MonitorState {
    QPointer<KvCPUMonitor> monitor;  // GUI thread only

    std::mutex runMutex;  // guards running; the sampler's wait sleeps on it
    std::condition_variable wake;
    bool running = true;  // cleared once, when the application quits

    CpuLoadSampler sampler{std::make_unique<ProcStatSource>()};
};

MonitorState& State()
{
    // Built on first use, so cpuUsage() may come before initialize() and then gives 0.
    static MonitorState state;
    return state;
}

}  // namespace

void KvCPUMonitor::initialize()
{
    MonitorState& state = State();
    if (state.monitor) {
        QThread::sleep(1);
        qDebug() << "KvCPUMonitor: duplicate initialize";
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        // Nothing could end the thread before the static state goes.
        qDebug() << "KvCPUMonitor: no application";
        return;
    }
    state.monitor = new KvCPUMonitor;
    state.monitor->setObjectName("KvCPUMonitor");
    state.monitor->start(QThread::InheritPriority);
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, &KvCPUMonitor::Stop, Qt::DirectConnection);
    // An application destroyed without running its event loop never emits aboutToQuit.
    qAddPostRoutine(&KvCPUMonitor::Stop);
}

double KvCPUMonitor::cpuUsage()
{
    return State().sampler.Usage();
}

void KvCPUMonitor::run()
{
    MonitorState& state = State();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state.runMutex);
            // Waiting comes before the tick, so the first reading is taken 1200 ms after the
            // start. The lock is dropped before Tick(), so Stop() can clear the flag during a
            // reading.
            if (state.wake.wait_for(lock, kTickInterval, [&] { return !state.running; }))
                return;
        }
        if (!state.sampler.Tick())
            qDebug() << "KvCPUMonitor::tick: error";
    }
}

void KvCPUMonitor::Stop()
{
    MonitorState& state = State();
    {
        // Without the mutex the change could fall between the sampler's check and its sleep, and
        // the wake would be lost.
        std::lock_guard<std::mutex> lock(state.runMutex);
        state.running = false;
    }
    state.wake.notify_all();
    if (KvCPUMonitor* monitor = state.monitor) {
        state.monitor.clear();
        // Destroying a QThread that still runs aborts the program, so the join precedes the
        // delete.
        monitor->wait();
        delete monitor;
    }
}
