/*
 * Hands closures to the thread a QObject lives on through Qt's meta-call queue and tells
 * ThreadSanitizer about the hand-over. Run builds on Post and blocks on a Gate that the closure
 * opens once the work is done.
 */
#include "WorkerHandOver.h"

#include <memory>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define VYR_TSAN_RELEASE(address) __tsan_release(address)
#define VYR_TSAN_ACQUIRE(address) __tsan_acquire(address)
#else
#define VYR_TSAN_RELEASE(address) ((void)(address))
#define VYR_TSAN_ACQUIRE(address) ((void)(address))
#endif

namespace WorkerHandOver {

void Post(QObject* worker, std::function<void()> work)
{
    // Shared, so work that a stopping worker never runs is still freed with its event.
    auto handed = std::make_shared<std::function<void()>>(std::move(work));
    // Pairs with the acquire on the same heap address, so what the caller wrote earlier counts as
    // visible to the work.
    VYR_TSAN_RELEASE(handed.get());
    QMetaObject::invokeMethod(worker, [handed] {
        VYR_TSAN_ACQUIRE(handed.get());
        (*handed)();
    });
}

void Run(QObject* worker, const std::function<void()>& work)
{
    // Shared with the closure, so the gate outlives this frame while Open is still unlocking on
    // the worker's thread.
    auto done = std::make_shared<Gate>();
    Post(worker, [work, done] {
        work();
        done->Open();
    });
    done->Wait();
}

void Gate::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate makes a Wait that comes after Open return at once and ignores spurious
    // wake-ups.
    m_opened.wait(lock, [this] { return m_open; });
}

void Gate::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_opened.notify_all();
}

}  // namespace WorkerHandOver
