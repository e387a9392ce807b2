/*
 * Turns asynchronous IPv4 datagram operations into blocking calls with a time limit. SendTo and
 * ReceiveFrom hand their operation to RunOperation, which runs the io_context on the calling
 * thread until the completion handler has stored its result in an Outcome. Reaching the deadline
 * closes the socket, which ends the pending operation with an error. Stop may come from another
 * thread: it copies the context pointer under the mutex and posts the closing there, while the
 * other members are used without a lock by the thread that makes the calls. After such a close,
 * Open with reopen set gives a new socket.
 */
#include "utility/UDP.h"

#include "utility/Net.h"

#include "OperationDeadline.h"

#include <asio.hpp>

#include <limits>
#include <new>
#include <utility>

namespace YK::Utility::AsyncIO {
namespace {

// Checked before the casts to unsigned short, where 65616 would wrap to 80. Port 0 passes; in Bind
// it lets the system pick a port.
bool ValidPort(int port)
{
    return port >= 0 && port <= std::numeric_limits<unsigned short>::max();
}

}  // namespace

// The socket closes itself when released.
class UDP::Socket {
public:
    explicit Socket(asio::io_context& context)
        : datagram(context)
    {
    }
    ~Socket() { Close(); }

    void Close()
    {
        std::error_code ignored;
        datagram.close(ignored);
    }

    asio::ip::udp::socket datagram;
};

struct UDP::Deadline : OperationDeadline {
    using OperationDeadline::OperationDeadline;
};

// Held through a shared pointer, which ReceiveFrom copies, so the endpoint outlasts the call that
// fills it.
struct UDP::Sender {
    asio::ip::udp::endpoint endpoint{asio::ip::address_v4::any(), 0};
};

// Shared with the completion handler, so a handler that only runs in a later call (after a
// failed run) writes into this record instead of a finished call's locals.
struct UDP::Outcome {
    std::error_code error;
    std::size_t bytes = 0;
    bool done = false;
};

UDP::UDP()
    : m_sender(std::make_shared<Sender>())
{
}

UDP::~UDP()
{
    // The copy keeps the context alive to the end of the destructor, since the deadline and the
    // socket are bound to it and must go first.
    std::shared_ptr<asio::io_context> context;
    {
        std::lock_guard<std::mutex> lock(m_contextMutex);
        context = m_context;
    }
    if (context)
        context->stop();
    m_deadline.reset();
    m_socket.reset();
    {
        std::lock_guard<std::mutex> lock(m_contextMutex);
        m_context.reset();
    }
    m_sender.reset();
}

bool UDP::Open(bool reopen)
{
    return !OpenSocket(reopen);
}

// Keeps an existing socket unless reopen is set; Bind and SendTo rely on this to open one on first
// use. A socket closed by the deadline or by Stop still counts as existing, and operations on it
// then report an error.
std::error_code UDP::OpenSocket(bool reopen)
{
    if (!reopen && m_context)
        return m_socket ? std::error_code() : std::make_error_code(std::errc::bad_file_descriptor);
    // Both refer to the old context, which is released only by the assignment at the end.
    m_deadline.reset();
    m_socket.reset();
    std::shared_ptr<asio::io_context> context;
    std::error_code error;
    try {
        context = std::make_shared<asio::io_context>(1);
        auto socket = std::make_shared<Socket>(*context);
        socket->datagram.open(asio::ip::udp::v4(), error);
        if (!error)
            m_socket = std::move(socket);
    } catch (const std::system_error& e) {
        error = e.code();
    } catch (const std::bad_alloc&) {
        error = std::make_error_code(std::errc::not_enough_memory);
    }
    // Without a socket the context is dropped too, so the next Open tries again.
    if (error)
        context.reset();
    std::lock_guard<std::mutex> lock(m_contextMutex);
    m_context = std::move(context);
    return error;
}

// Without a socket nothing is set and out keeps its value, so the socket has to be opened first.
void UDP::SetBroadcast(bool on, std::error_code& out)
{
    if (m_socket)
        m_socket->datagram.set_option(asio::socket_base::broadcast(on), out);
}

void UDP::SetReuseAddress(bool on, std::error_code& out)
{
    if (m_socket)
        m_socket->datagram.set_option(asio::socket_base::reuse_address(on), out);
}

void UDP::SetTimeout(int seconds)
{
    m_defaultTimeout = seconds;
}

void UDP::Bind(const std::string& address, int port, std::error_code& out)
{
    if (const auto error = OpenSocket(false)) {
        out = error;
        return;
    }
    std::error_code error;
    const auto parsed = asio::ip::make_address_v4(address, error);
    if (error || !ValidPort(port)) {
        out = std::make_error_code(std::errc::invalid_argument);
        return;
    }
    m_socket->datagram.bind(asio::ip::udp::endpoint(parsed, static_cast<unsigned short>(port)), out);
}

std::size_t UDP::SendTo(const std::string& address, int port, const char* data, std::size_t size,
                        std::error_code& out, int timeoutSeconds)
{
    if (const auto error = OpenSocket(false)) {
        out = error;
        return 0;
    }
    std::error_code error;
    const auto parsed = asio::ip::make_address_v4(address, error);
    // An unreadable text sends nothing: as a destination 0.0.0.0 would mean this host.
    if (error || !ValidPort(port)) {
        out = std::make_error_code(std::errc::invalid_argument);
        return 0;
    }
    // The check gets the text of the parsed address, not the caller's spelling of it.
    if (!Net::DestinationAllowed(parsed.to_string())) {
        out = asio::error::network_unreachable;
        return 0;
    }
    const asio::ip::udp::endpoint destination(parsed, static_cast<unsigned short>(port));
    // data is referenced, not copied. RunOperation returns only once the operation has completed
    // or the socket is closed, so the caller's buffer has to last just for this call.
    return RunOperation(
        [&](auto&& done) { m_socket->datagram.async_send_to(asio::buffer(data, size), destination, std::move(done)); },
        out, timeoutSeconds);
}

std::size_t UDP::ReceiveFrom(std::string& address, int& port, char* buffer, std::size_t size, std::error_code& out,
                             int timeoutSeconds)
{
    // Opens nothing itself, unlike SendTo: without a socket it returns 0 and leaves out alone.
    if (!m_socket)
        return 0;
    const auto sender = m_sender;
    const std::size_t bytes = RunOperation(
        [&](auto&& done) {
            m_socket->datagram.async_receive_from(asio::buffer(buffer, size), sender->endpoint, std::move(done));
        },
        out, timeoutSeconds);
    if (!out) {
        address = sender->endpoint.address().to_string();
        port = sender->endpoint.port();
    }
    return bytes;
}

// start launches one operation with the handler it is given. asio never calls that handler from
// inside the launch, so the deadline is armed before the handler can cancel it.
template <typename Start>
std::size_t UDP::RunOperation(Start&& start, std::error_code& out, int timeoutSeconds)
{
    const auto outcome = std::make_shared<Outcome>();
    try {
        start([this, outcome](const std::error_code& error, std::size_t bytes) {
            // With the timer still pending, run would go on waiting for it after the operation had
            // finished.
            CancelDeadline();
            outcome->error = error;
            outcome->bytes = bytes;
            outcome->done = true;
        });
        StartDeadline(timeoutSeconds);
        // A context whose last run ended for lack of work is stopped, and without this restart run
        // would return at once.
        if (m_context->stopped())
            m_context->restart();
        m_context->run();
    } catch (const std::system_error& e) {
        outcome->error = e.code();
    } catch (const std::bad_alloc&) {
        outcome->error = std::make_error_code(std::errc::not_enough_memory);
    }
    if (!outcome->done) {
        // The run failed or ended without the operation: nothing may touch the caller's
        // buffer afterwards.
        CloseSocket();
        out = outcome->error ? outcome->error : std::error_code(asio::error::operation_aborted);
        return 0;
    }
    out = outcome->error;
    return outcome->bytes;
}

void UDP::CancelDeadline()
{
    if (m_deadline && m_deadline->armed)
        m_deadline->Cancel();
}

void UDP::StartDeadline(int timeoutSeconds)
{
    // After SetTimeout(5), a call passing 0 gets 5 seconds and one passing 3 gets 3.
    const int seconds = timeoutSeconds != 0 ? timeoutSeconds : m_defaultTimeout;
    // The pending operation completes with operation_aborted.
    ArmDeadline(m_deadline, *m_context, seconds, [this] { CloseSocket(); });
}

// The Socket object stays in m_socket; only its descriptor is closed.
void UDP::CloseSocket()
{
    if (m_socket)
        m_socket->Close();
}

void UDP::Stop()
{
    std::shared_ptr<asio::io_context> context;
    {
        std::lock_guard<std::mutex> lock(m_contextMutex);
        context = m_context;
    }
    if (!context)
        return;
    // A Stop between two calls leaves the task queued, and the next call's run executes it unless
    // a reopen has replaced the context.
    try {
        // The task lives in this context, so it only ever runs on the owner thread, inside
        // a call, against this context's socket and deadline.
        asio::post(*context, [this] {
            CancelDeadline();
            CloseSocket();
        });
    } catch (const std::exception&) {
        // Posting can only fail for lack of memory; the caller's deadline still ends the call.
    }
}

}  // namespace YK::Utility::AsyncIO
