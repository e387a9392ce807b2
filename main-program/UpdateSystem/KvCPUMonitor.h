#pragma once
// The machine's CPU load, sampled in the background so that the main window can warn when it
// stays high: one process-wide sampler thread reads the processors' busy time every 1200 ms.
// The thread ends and is joined when the application is about to quit (or, failing that,
// when it is destroyed), before the static samples go.
#include <QThread>

class KvCPUMonitor : public QThread {
    Q_OBJECT

public:
    // GUI thread, with the application object alive. Starts the sampler once; a second call
    // while it runs waits one second and only logs.
    static void initialize();
    // Any thread. The load of the newest sample, 0 to 1; 0 while there is none.
    static double cpuUsage();

protected:
    // Sampler thread. Ticks every 1200 ms until the application quits.
    void run() override;

private:
    KvCPUMonitor() = default;

    // GUI thread. Ends the sampler's wait, joins and deletes the thread; again does nothing.
    static void Stop();
};
