#pragma once
// The deadline of one blocking socket operation, shared by the TCP and UDP clients: a timer
// on the client's own I/O context whose expiry closes the socket, so that the waiting
// operation completes with operation_aborted.
#include <asio.hpp>

#include <chrono>
#include <memory>
#include <new>
#include <system_error>

namespace YK::Utility::AsyncIO {

// `armed` is set while the wait is outstanding, so a wait that already fired but whose
// handler is still queued does nothing once the operation is done.
struct OperationDeadline {
    explicit OperationDeadline(asio::io_context& context)
        : timer(context)
    {
    }
    ~OperationDeadline() { Cancel(); }

    void Cancel()
    {
        armed = false;
        try {
            timer.cancel();
        } catch (const std::system_error&) {
            // A timer that cannot be cancelled only fires into a cleared flag.
        }
    }

    asio::steady_timer timer;
    bool armed = false;
};

// Owner thread. Cancels the deadline in slot when it is armed, then, for seconds > 0, arms a
// new one that calls expire inside the context when it runs out. Without a timer expire is
// called at once: an operation without its bound must not wait forever.
template <typename Deadline, typename Expire>
void ArmDeadline(std::shared_ptr<Deadline>& slot, asio::io_context& context, int seconds, Expire expire)
{
    if (slot && slot->armed)
        slot->Cancel();
    if (seconds <= 0)
        return;
    try {
        auto deadline = std::make_shared<Deadline>(context);
        deadline->timer.expires_after(std::chrono::seconds(seconds));
        deadline->armed = true;
        deadline->timer.async_wait([weak = std::weak_ptr<Deadline>(deadline), expire](const std::error_code& error) {
            const auto fired = weak.lock();
            if (error || !fired || !fired->armed)
                return;
            fired->armed = false;
            expire();
        });
        slot = std::move(deadline);
    } catch (const std::system_error&) {
        expire();
    } catch (const std::bad_alloc&) {
        expire();
    }
}

}  // namespace YK::Utility::AsyncIO
