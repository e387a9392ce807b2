#pragma once
// Blocking IPv4 datagram socket of the LAN search: one send or one receive per call.
//
// Built like the TCP client: every call starts one asynchronous operation on the object's
// own I/O context, arms a deadline (seconds) and runs the context on the calling thread
// until the operation is done. A deadline that expires closes the socket, so the waiting
// call returns 0 with an aborted operation and every later call fails at once until
// Open(true). Nothing is thrown: failures come back as false or in the error argument.
//
// Only dotted IPv4 addresses are used (no name lookup). With VYR_LOOPBACK_ONLY=1 a
// destination outside 127.0.0.0/8 fails like an unreachable network and nothing is sent.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace asio {
class io_context;
}

namespace YK::Utility::AsyncIO {

class UDP {
public:
    // Any thread. No context and no socket yet.
    UDP();
    // Owner thread once no call runs; a Stop() from another thread may still be under way.
    virtual ~UDP();

    UDP(const UDP&) = delete;
    UDP& operator=(const UDP&) = delete;

    // Owner thread. Without reopen an existing socket is kept; with it a new context and
    // socket replace the old ones. False when the socket cannot be made.
    bool Open(bool reopen = false);
    // Owner thread. Nothing without a socket; a refused option goes to out.
    void SetBroadcast(bool on, std::error_code& out);
    // Owner thread. Nothing without a socket; a refused option goes to out.
    void SetReuseAddress(bool on, std::error_code& out);
    // Owner thread. Deadline used by calls given 0; 0 means none.
    void SetTimeout(int seconds);
    // Owner thread. Opens the socket when there is none, then binds it to a dotted address
    // and port; a bad address text or a refused bind goes to out.
    void Bind(const std::string& address, int port, std::error_code& out);
    // Owner thread. Opens the socket when there is none, then sends one datagram; returns
    // the bytes sent (0 on failure, with the reason in out).
    std::size_t SendTo(const std::string& address, int port, const char* data, std::size_t size,
                       std::error_code& out, int timeoutSeconds = 0);
    // Owner thread. Waits for one datagram of at most size bytes; returns its length and,
    // on success, the sender's dotted address and port. 0 without a socket (none is opened).
    std::size_t ReceiveFrom(std::string& address, int& port, char* buffer, std::size_t size,
                            std::error_code& out, int timeoutSeconds = 0);

    // Any thread. Makes a call that waits on the owner thread return 0 with an aborted
    // operation and closes the socket; a stop that comes between two calls ends the next one.
    void Stop();

private:
    struct Deadline;
    class Socket;
    struct Sender;
    struct Outcome;

    std::error_code OpenSocket(bool reopen);
    // Starts one send or receive through start, arms its deadline and runs it to its end.
    template <typename Start>
    std::size_t RunOperation(Start&& start, std::error_code& out, int timeoutSeconds);
    void StartDeadline(int timeoutSeconds);
    void CancelDeadline();
    void CloseSocket();

    // The pointer is read by Stop() on other threads; everything else is owner-thread only.
    mutable std::mutex m_contextMutex;  // guards m_context (the pointer, not the context)
    std::shared_ptr<asio::io_context> m_context;
    std::shared_ptr<Socket> m_socket;
    int m_defaultTimeout = 0;
    std::shared_ptr<Deadline> m_deadline;
    std::shared_ptr<Sender> m_sender;
};

}  // namespace YK::Utility::AsyncIO
