#pragma once
// A loopback TCP server for fixed-size device packets and packets whose head gives their
// length: listeners per role, a table of command handlers per role, test controls (stay
// silent, drop the connection, answer with given bytes) and a record of every request.
// One I/O thread serves everything; handlers run on it.
#include "PacketBytes.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fakes {

// The peers the device side of the system plays. Each has its own listeners and table.
enum class Role { Device, Relay, Dispatch, State };
const char* RoleName(Role role);

// What a role does with a request that has arrived in full.
enum class Behaviour {
    Answer,  // run the handler (or send the raw reply set for the command)
    Silent,  // keep the connection open and answer nothing
    Drop,    // close the connection without answering
};

struct Request {
    Role role = Role::Device;
    int32_t command = 0;
    PacketBytes packet{0};
    std::string localAddress;  // the listener address that took the request
    bool handled = false;      // false when no handler knew the command
};

struct Endpoint {
    std::string address;
    uint16_t port = 0;
};

// A handler's view of the connection a request came on. Handlers that stream may keep it.
class Connection {
public:
    virtual ~Connection() = default;
    // Any thread. Queues bytes for the peer; nothing happens once the server stopped.
    virtual void send(std::vector<uint8_t> bytes) = 0;
    // Any thread. Closes the connection after the queued bytes have gone out.
    virtual void close() = 0;
    // Any thread. False once the connection was closed or broke, from either side.
    virtual bool isOpen() const = 0;
};

class FakeServer {
public:
    static constexpr int32_t kAnyCommand = INT32_MIN;
    using Handler = std::function<void(const Request&, const std::shared_ptr<Connection>&)>;

    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Any thread but the server's. Binds address:port (port 0: the system picks one) and
    // starts accepting. Only 127.0.0.0/8 is accepted; a bind failure throws.
    Endpoint listen(Role role, const std::string& address = "127.0.0.1", uint16_t port = 0);
    // Any thread. The role's listeners in the order they were opened.
    std::vector<Endpoint> endpoints(Role role) const;
    // Any thread but the server's. Stops accepting on the role; open connections stay.
    void closeListeners(Role role);
    // Any thread but the server's. After closeListeners: accepts on the role's listeners
    // again, each on the address and port it had; a bind failure throws.
    void reopenListeners(Role role);

    // Any thread. Requests of the command on the role are requestSize bytes long
    // (command included) and go to handler. Replaces an earlier entry.
    void setHandler(Role role, int32_t command, std::size_t requestSize, Handler handler);
    // Any thread. Requests of the command whose length varies: a head of headSize bytes
    // (command included) whose uint16 at lengthOffset counts the bytes that follow it.
    void setVariableHandler(Role role, int32_t command, std::size_t headSize, std::size_t lengthOffset,
                            Handler handler);
    // Any thread. Behaviour for one command of the role, or for all of them (kAnyCommand).
    void setBehaviour(Role role, Behaviour behaviour, int32_t command = kAnyCommand);
    // Any thread. Answer the command with exactly these bytes instead of its handler;
    // an empty vector removes the raw reply.
    void setRawReply(Role role, int32_t command, std::vector<uint8_t> bytes);

    // Any thread. Requests received on the role so far, in order.
    std::vector<Request> received(Role role) const;
    // Any thread.
    int receivedCount(Role role, int32_t command) const;
    // Any thread. Connections accepted on the role so far.
    int connectionCount(Role role) const;
    // Any thread.
    void clearRecords();

    // Any thread but the server's. Closes every listener and connection and ends the
    // I/O thread; the destructor does it too.
    void stop();

private:
    friend class Session;
    struct Impl;
    std::shared_ptr<Impl> d;  // shared with the sessions, which may outlive a stop
};

}  // namespace Fakes
