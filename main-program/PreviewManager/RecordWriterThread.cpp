/*
 * Passes jobs through a locked queue to one thread; the destructor sets the ending flag, wakes
 * that thread and waits for it.
 */
#include "RecordWriterThread.h"

#include <QMutexLocker>

RecordWriterThread::RecordWriterThread()
{
    start(QThread::InheritPriority);
}

RecordWriterThread::~RecordWriterThread()
{
    {
        QMutexLocker locker(&m_lock);
        m_ending = true;
    }
    m_wake.wakeAll();
    wait();
}

void RecordWriterThread::Post(std::function<void()> job)
{
    {
        QMutexLocker locker(&m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.wakeAll();
}

void RecordWriterThread::run()
{
    for (;;) {
        std::function<void()> job;
        {
            QMutexLocker locker(&m_lock);
            while (m_jobs.empty() && !m_ending)
                m_wake.wait(&m_lock);
            // Empty here means m_ending is set, so jobs queued before destruction still run.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs unlocked, so Post never waits for a job.
        job();
    }
}
