#pragma once
// Runs record-file jobs one after another on a thread of its own, in the order given.
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <functional>

class RecordWriterThread : public QThread {
public:
    // Owner thread. Starts the thread.
    RecordWriterThread();
    // Owner thread. Runs the jobs still queued, then ends the thread.
    ~RecordWriterThread() override;

    // Any thread.
    void Post(std::function<void()> job);

protected:
    void run() override;

private:
    QMutex m_lock;  // guards m_jobs and m_ending
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_ending = false;
};
