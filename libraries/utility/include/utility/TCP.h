#pragma once
// Blocking TCP client for the device and cloud-disk packet protocols.
//
// Every call starts one asynchronous operation on the object's own I/O context, arms a
// deadline (seconds) and runs the context on the calling thread until the operation is
// done, so a connection needs no thread of its own. One other thread may Stop() a call
// that waits. Failures are reported through the error argument; nothing is thrown.
//
// Only dotted IPv4 hosts are connected (no name lookup). With VYR_LOOPBACK_ONLY=1 a host
// outside 127.0.0.0/8 is refused like a closed port, before any packet leaves.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace asio {
class io_context;
}

namespace YK::Utility::AsyncIO {

class TCP {
public:
    using ConnectHandler = std::function<void(const std::error_code&)>;
    using TransferHandler = std::function<void(const std::error_code&, unsigned)>;

    // Any thread.
    TCP();
    // Any thread.
    TCP(const std::string& host, int port);
    // Any thread once no call runs; stops a call that still waits on another thread.
    virtual ~TCP();

    TCP(const TCP&) = delete;
    TCP& operator=(const TCP&) = delete;

    // Owner thread.
    void SetHost(const std::string& host);
    // Owner thread.
    void SetPort(int port);
    // Owner thread.
    std::string GetHost() const;
    // Owner thread. Deadline used by calls given 0; 0 means none.
    void SetTimeout(int seconds);

    // Owner thread. Keeps an existing context and socket.
    void Connect(std::error_code& out, int timeoutSeconds = 0);
    // Owner thread. Drops any earlier connection and connects on a fresh socket.
    void Reconnect(std::error_code& out, int timeoutSeconds = 0);
    // Owner thread. Reads exactly size bytes unless an error or the deadline comes first;
    // returns the bytes read. Before any connect: 0, out untouched.
    unsigned Read(char* buffer, unsigned size, std::error_code& out, int timeoutSeconds = 0);
    // Owner thread. As Read, but returns once anything has arrived: at least one byte and at
    // most size, for readers that parse a stream out of their own buffer.
    unsigned ReadSome(char* buffer, unsigned size, std::error_code& out, int timeoutSeconds = 0);
    // Owner thread. As Read, sending the whole buffer.
    unsigned Write(const char* buffer, unsigned size, std::error_code& out, int timeoutSeconds = 0);

    // Any thread. Makes a call that waits on the owner thread return with an aborted
    // operation; the socket is closed afterwards, so later reads and writes fail at once.
    void Stop();

    // Owner thread. The steps the blocking calls are made of, for dialogues that chain
    // several operations on one Run(): each starts an operation and arms its deadline;
    // the handlers run inside Run().
    void AsyncConnect(ConnectHandler handler, int timeoutSeconds);
    // Owner thread. Does nothing without a socket.
    void AsyncRead(char* buffer, unsigned size, TransferHandler handler, int timeoutSeconds);
    // Owner thread. Does nothing without a socket.
    void AsyncWrite(const char* buffer, unsigned size, TransferHandler handler, int timeoutSeconds);
    // Owner thread. Runs the context until no work is left. Returns the context's own
    // failure (empty on success); it is never thrown.
    std::error_code Run();

private:
    struct Deadline;
    class Socket;

    std::error_code Init(bool reset);
    // Starts one read or write through start and runs it to its end.
    unsigned Transfer(const std::function<void(TransferHandler)>& start, std::error_code& out);
    void StartDeadline(int timeoutSeconds);
    void CancelDeadline();
    void CloseNow();

    // The pointer is read by Stop() on other threads; everything else is owner-thread only.
    mutable std::mutex m_contextMutex;  // guards m_context (the pointer, not the context)
    std::shared_ptr<asio::io_context> m_context;
    std::shared_ptr<Socket> m_socket;
    int m_defaultTimeout = 0;
    std::shared_ptr<Deadline> m_deadline;
    std::string m_host;
    int m_port = 0;
};

}  // namespace YK::Utility::AsyncIO
