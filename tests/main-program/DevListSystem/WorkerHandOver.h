#pragma once
// Running test code on a worker's thread, with the hand-over made visible to
// ThreadSanitizer: Debian's Qt is not built with it, so the event queue that carries a
// queued call is no synchronisation it can see.
#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace WorkerHandOver {

// Queues work onto worker's thread without waiting.
void Post(QObject* worker, std::function<void()> work);
// Runs work on worker's thread after everything queued so far, and waits for it.
void Run(QObject* worker, const std::function<void()>& work);

// Holds a thread until opened.
class Gate {
public:
    void Wait();
    void Open();

private:
    std::mutex m_mutex;  // guards m_open
    std::condition_variable m_opened;
    bool m_open = false;
};

}  // namespace WorkerHandOver
