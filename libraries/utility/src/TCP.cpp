/*
 * A TCP client whose blocking calls are built from asynchronous ones: each starts an operation,
 * arms a deadline and runs the private I/O context until no work is left. An expired deadline or a
 * Stop closes the socket, which makes the pending operation complete with an error. The socket and
 * the deadline belong to the thread that makes the calls; Stop may come from another thread, so
 * m_contextMutex guards the context pointer and Stop posts its work into the context.
 */
#include "utility/TCP.h"

#include "utility/Net.h"

#include "OperationDeadline.h"

#include <asio.hpp>

#include <chrono>
#include <utility>

namespace YK::Utility::AsyncIO {

// The socket closes itself when released.
class TCP::Socket {
public:
    explicit Socket(asio::io_context& context)
        : stream(context)
    {
    }
    ~Socket() { Close(); }

    void Close()
    {
        // The error code overload keeps close from throwing, which matters because the destructor
        // calls it.
        std::error_code ignored;
        stream.close(ignored);
    }

    asio::ip::tcp::socket stream;
};

struct TCP::Deadline : OperationDeadline {
    using OperationDeadline::OperationDeadline;
};

TCP::TCP() = default;

TCP::TCP(const std::string& host, int port)
    : m_host(host)
    , m_port(port)
{
}

TCP::~TCP()
{
    // This copy keeps the context alive to the end of the destructor, so the deadline and socket
    // bound to it are released first.
    std::shared_ptr<asio::io_context> context;
    {
        std::lock_guard<std::mutex> lock(m_contextMutex);
        context = m_context;
    }
    if (context && !context->stopped()) {
        Stop();
        context->stop();
    }
    m_host.clear();
    m_deadline.reset();
    m_socket.reset();
    std::lock_guard<std::mutex> lock(m_contextMutex);
    m_context.reset();
}

void TCP::SetHost(const std::string& host)
{
    m_host = host;
}

void TCP::SetPort(int port)
{
    m_port = port;
}

std::string TCP::GetHost() const
{
    return m_host;
}

void TCP::SetTimeout(int seconds)
{
    m_defaultTimeout = seconds;
}

std::error_code TCP::Init(bool reset)
{
    if (!reset && m_context)
        return {};
    // The old socket and timer refer to the old context and must go before it is replaced.
    m_socket.reset();
    m_deadline.reset();
    try {
        auto context = std::make_shared<asio::io_context>(1);
        m_socket = std::make_shared<Socket>(*context);
        // Only the assignment needs the lock, as Stop may be copying the pointer at that moment.
        std::lock_guard<std::mutex> lock(m_contextMutex);
        m_context = std::move(context);
    } catch (const std::system_error& e) {
        m_socket.reset();
        return e.code();
    } catch (const std::bad_alloc&) {
        m_socket.reset();
        return std::make_error_code(std::errc::not_enough_memory);
    }
    return {};
}

void TCP::Connect(std::error_code& out, int timeoutSeconds)
{
    if (const auto error = Init(false)) {
        out = error;
        return;
    }
    // Capturing out by reference works because Run below executes the handler before Connect
    // returns.
    AsyncConnect([&out](const std::error_code& error) { out = error; }, timeoutSeconds);
    if (const auto error = Run())
        out = error;
}

void TCP::Reconnect(std::error_code& out, int timeoutSeconds)
{
    if (const auto error = Init(true)) {
        out = error;
        return;
    }
    Connect(out, timeoutSeconds);
}

// The host must be a dotted IPv4 address, as names are not resolved. A bad or refused address
// calls the handler at once, before this method returns; otherwise the handler runs inside the
// context. When Init fails the handler is not called.
void TCP::AsyncConnect(ConnectHandler handler, int timeoutSeconds)
{
    if (Init(false))
        return;
    std::error_code error;
    const auto address = asio::ip::make_address_v4(m_host, error);
    if (error) {
        handler(error);
        return;
    }
    if (!Net::DestinationAllowed(address.to_string())) {
        handler(asio::error::connection_refused);
        return;
    }
    const asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(m_port));
    m_socket->stream.async_connect(endpoint, [this, handler = std::move(handler)](const std::error_code& result) {
        CancelDeadline();
        handler(result);
    });
    // asio does not call the handler from within async_connect, so arming the deadline afterwards
    // cannot miss the cancel in that handler.
    StartDeadline(timeoutSeconds);
}

// Completes once all size bytes have arrived or an error ends the read. The buffer must stay valid
// until the handler runs, and without a socket the handler is not called.
void TCP::AsyncRead(char* buffer, unsigned size, TransferHandler handler, int timeoutSeconds)
{
    if (!m_socket)
        return;
    asio::async_read(m_socket->stream, asio::buffer(buffer, size),
                     [this, handler = std::move(handler)](const std::error_code& error, std::size_t bytes) {
                         CancelDeadline();
                         handler(error, static_cast<unsigned>(bytes));
                     });
    StartDeadline(timeoutSeconds);
}

void TCP::AsyncWrite(const char* buffer, unsigned size, TransferHandler handler, int timeoutSeconds)
{
    if (!m_socket)
        return;
    asio::async_write(m_socket->stream, asio::buffer(buffer, size),
                      [this, handler = std::move(handler)](const std::error_code& error, std::size_t bytes) {
                          CancelDeadline();
                          handler(error, static_cast<unsigned>(bytes));
                      });
    StartDeadline(timeoutSeconds);
}

// Waits for the full size, unlike ReadSome. Without a socket it returns 0 and leaves out
// untouched.
unsigned TCP::Read(char* buffer, unsigned size, std::error_code& out, int timeoutSeconds)
{
    if (!m_socket)
        return 0;
    return Transfer([&](TransferHandler done) { AsyncRead(buffer, size, std::move(done), timeoutSeconds); }, out);
}

// Returns as soon as some bytes are there, so asking for 100 may give 7; the caller has to loop if
// it needs more.
unsigned TCP::ReadSome(char* buffer, unsigned size, std::error_code& out, int timeoutSeconds)
{
    if (!m_socket)
        return 0;
    return Transfer(
        [&](TransferHandler done) {
            m_socket->stream.async_read_some(
                asio::buffer(buffer, size),
                [this, done = std::move(done)](const std::error_code& error, std::size_t bytes) {
                    CancelDeadline();
                    done(error, static_cast<unsigned>(bytes));
                });
            StartDeadline(timeoutSeconds);
        },
        out);
}

unsigned TCP::Write(const char* buffer, unsigned size, std::error_code& out, int timeoutSeconds)
{
    if (!m_socket)
        return 0;
    return Transfer([&](TransferHandler done) { AsyncWrite(buffer, size, std::move(done), timeoutSeconds); }, out);
}

// Turns one asynchronous operation into a blocking call. The callback writes to locals of this
// frame, which is why the context is run here before returning.
unsigned TCP::Transfer(const std::function<void(TransferHandler)>& start, std::error_code& out)
{
    unsigned transferred = 0;
    bool done = false;
    start([&](const std::error_code& error, unsigned bytes) {
        out = error;
        transferred = bytes;
        done = true;
    });
    // A run that ends normally without the callback, for instance because the context was stopped,
    // is reported as an aborted operation rather than as 0 bytes and no error.
    if (const auto runError = Run())
        out = runError;
    else if (!done)
        out = asio::error::operation_aborted;
    return transferred;
}

// A waiting timer counts as work for the context. Left armed after a read that took 1 second, a
// 30-second deadline would keep Run blocked for the remaining 29.
void TCP::CancelDeadline()
{
    if (m_deadline && m_deadline->armed)
        m_deadline->Cancel();
}

void TCP::StartDeadline(int timeoutSeconds)
{
    // Zero selects the default set by SetTimeout. A negative value, or a default of zero, arms no
    // deadline, so the operation may wait without limit.
    const int seconds = timeoutSeconds != 0 ? timeoutSeconds : m_defaultTimeout;
    // The pending operation completes with operation_aborted.
    ArmDeadline(m_deadline, *m_context, seconds, [this] { CloseNow(); });
}

void TCP::CloseNow()
{
    if (m_socket)
        m_socket->Close();
}

std::error_code TCP::Run()
{
    if (!m_context)
        return {};
    try {
        // A context that ran out of work stays stopped, and run would return at once on the next
        // call without this restart.
        if (m_context->stopped())
            m_context->restart();
        m_context->run();
    } catch (const std::system_error& e) {
        return e.code();
    }
    return {};
}

void TCP::Stop()
{
    // The copy keeps the context alive during the post even if the owner thread replaces it
    // meanwhile.
    std::shared_ptr<asio::io_context> context;
    {
        std::lock_guard<std::mutex> lock(m_contextMutex);
        context = m_context;
    }
    if (!context)
        return;
    // A stop that arrives between two calls stays queued and ends the next one, so a
    // caller never misses a stop because its call had not started running yet.
    try {
        // The task lives in this context, so it only ever runs on the owner thread
        // against the socket and deadline of this context.
        asio::post(*context, [this] {
            CancelDeadline();
            CloseNow();
        });
    } catch (const std::exception&) {
        // Posting can only fail for lack of memory; the caller's deadline still ends the call.
    }
}

}  // namespace YK::Utility::AsyncIO
