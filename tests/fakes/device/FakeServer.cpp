/*
 * Runs a TCP server on one thread that reads requests of known length, records them and answers
 * them from a table keyed by role and command. Impl holds the io_context, the tables and the
 * records. Each accepted connection gets a Session, which loops from readCommand through
 * onCommand, sometimes readRest, and onRequest back to readCommand. Other threads change the
 * tables and read the records under Impl::lock, while work on live sockets reaches the server
 * thread through Impl::post. Call closeListeners before reopenListeners; stop ends the thread for
 * good.
 */
#include "FakeServer.h"

#include <asio.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Fakes {

const char* RoleName(Role role)
{
    switch (role) {
    case Role::Device:
        return "device";
    case Role::Relay:
        return "relay";
    case Role::Dispatch:
        return "dispatch";
    case Role::State:
        return "state";
    }
    return "?";
}

namespace {

// The relay list service names its commands in 16 bits; every other peer in 32.
std::size_t CommandWidth(Role role)
{
    // Sets how many bytes readCommand waits for before a route can be looked up; 2 bytes give
    // commands 0 to 65535.
    return role == Role::Dispatch ? 2 : 4;
}

using Key = std::pair<Role, int32_t>;

}  // namespace

// Lives in Fakes, not in the unnamed namespace, because FakeServer names Fakes::Session as its
// friend; otherwise it could not reach the private Impl.
class Session;

struct FakeServer::Impl {
    struct Route {
        // Marks requestSize as the whole length; with another lengthOffset, requestSize covers
        // just the head and readRest fetches what follows.
        static constexpr std::size_t kFixedSize = static_cast<std::size_t>(-1);
        std::size_t requestSize = 0;
        Handler handler;
        std::size_t lengthOffset = kFixedSize;  // uint16 in the head: bytes after it
    };

    // Declared first so that it is destroyed last: the work guard and the acceptors refer to it.
    asio::io_context io;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> workGuard;
    std::thread thread;

    // Server thread only, once the thread runs.
    std::vector<std::pair<Role, std::shared_ptr<asio::ip::tcp::acceptor>>> acceptors;
    // Weak, so a session lives only as long as a pending operation, a posted task or a handler's
    // Connection pointer holds it.
    std::vector<std::weak_ptr<Session>> sessions;

    // Makes the check of running and the post one step: once stop has cleared running, no further
    // task enters io through post.
    std::mutex lifeLock;  // guards running
    bool running = true;

    // Not recursive, so a method holding it must not call another that takes it.
    mutable std::mutex lock;  // guards every field below
    std::map<Key, Route> routes;
    std::map<Key, Behaviour> behaviours;
    std::map<Key, std::vector<uint8_t>> rawReplies;
    std::map<Role, std::vector<Request>> received;
    std::map<Role, int> connections;
    std::map<Role, std::vector<Endpoint>> endpoints;

    // Any thread. Runs task on the server thread unless the server has stopped.
    template <typename Task>
    bool post(Task&& task)
    {
        std::lock_guard<std::mutex> guard(lifeLock);
        if (!running)
            return false;
        asio::post(io, std::forward<Task>(task));
        return true;
    }

    bool findRoute(Role role, int32_t command, Route& route) const
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = routes.find({role, command});
        if (it == routes.end())
            return false;
        // A copy, so the handler runs without the lock and a replaced table entry does not disturb
        // a request already being read.
        route = it->second;
        return true;
    }

    // The command's own entry wins over the role-wide one. With Silent for kAnyCommand and Answer
    // for command 7, command 7 is answered and the role's other commands get nothing.
    Behaviour behaviourFor(Role role, int32_t command) const
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = behaviours.find({role, command});
        if (it == behaviours.end())
            it = behaviours.find({role, kAnyCommand});
        return it == behaviours.end() ? Behaviour::Answer : it->second;
    }

    std::vector<uint8_t> rawReplyFor(Role role, int32_t command) const
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = rawReplies.find({role, command});
        return it == rawReplies.end() ? std::vector<uint8_t>{} : it->second;
    }

    void record(const Request& request)
    {
        std::lock_guard<std::mutex> guard(lock);
        received[request.role].push_back(request);
    }

    void accept(const std::shared_ptr<Impl>& self, Role role, const std::shared_ptr<asio::ip::tcp::acceptor>& acceptor);
};

// One accepted connection: reads a request's command, then the rest of its fixed
// size, and hands it to the role's table.
class Session : public Connection, public std::enable_shared_from_this<Session> {
public:
    Session(std::shared_ptr<FakeServer::Impl> server, Role role, asio::ip::tcp::socket socket)
        : m_server(std::move(server)), m_role(role), m_socket(std::move(socket))
    {
        std::error_code ignored;
        // Stored now because a closed socket can no longer report it. With the error code passed,
        // a failed lookup gives the unspecified address instead of an exception.
        m_localAddress = m_socket.local_endpoint(ignored).address().to_string();
    }

    // Server thread.
    void start() { readCommand(); }

    // Server thread.
    void closeNow()
    {
        // May run more than once, since errors from an already closed socket are ignored. Pending
        // reads and writes complete with an error, and bytes still queued are not sent.
        m_open = false;
        std::error_code ignored;
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }

    void send(std::vector<uint8_t> bytes) override
    {
        m_server->post([self = shared_from_this(), bytes = std::move(bytes)]() mutable {
            self->m_writes.push_back(std::move(bytes));
            // A non-empty queue means a write is in flight, so only the send that brings the size
            // to 1 starts one; three quick sends start one write and leave two waiting.
            // Overlapping writes could mix the bytes of two replies.
            if (self->m_writes.size() == 1)
                self->writeNext();
        });
    }

    bool isOpen() const override { return m_open; }

    void close() override
    {
        // Posted tasks run in order, so a send followed by close on the same thread has its bytes
        // queued before the flag is set.
        m_server->post([self = shared_from_this()] {
            self->m_closeAfterWrites = true;
            if (self->m_writes.empty())
                self->closeNow();
        });
    }

private:
    void readCommand()
    {
        m_head.assign(CommandWidth(m_role), 0);
        // The handler's self keeps the session alive while it waits. After an error, the peer
        // hanging up included, no new read is queued and the loop ends.
        asio::async_read(m_socket, asio::buffer(m_head),
                         [self = shared_from_this()](const std::error_code& error, std::size_t) {
                             if (!error)
                                 self->onCommand();
                             else
                                 self->m_open = false;
                         });
    }

    void onCommand()
    {
        const PacketBytes head(m_head);
        // The 2-byte form is unsigned: 0x8001 becomes 32769, and the route must be registered
        // under that value.
        const int32_t command = m_head.size() == 2 ? head.uint16(0) : head.int32(0);
        FakeServer::Impl::Route route;
        // A requestSize below the command width counts as unknown, because the subtraction below
        // would wrap around (2 - 4 in size_t). Without a known length the start of the next
        // request cannot be found, so the connection is closed.
        if (!m_server->findRoute(m_role, command, route) || route.requestSize < m_head.size()) {
            Request unknown{m_role, command, head, m_localAddress, false};
            m_server->record(unknown);
            closeNow();
            return;
        }
        // The request handed on includes its command: for 12 bytes with a 4-byte command, bytes 0
        // to 3 come from m_head and the read fills 4 to 11.
        m_body = m_head;
        m_body.resize(route.requestSize, 0);
        asio::async_read(m_socket, asio::buffer(m_body.data() + m_head.size(), m_body.size() - m_head.size()),
                         [self = shared_from_this(), command, route](const std::error_code& error, std::size_t) {
                             if (error)
                                 self->m_open = false;
                             else if (route.lengthOffset == FakeServer::Impl::Route::kFixedSize)
                                 self->onRequest(command, route);
                             else
                                 self->readRest(command, route);
                         });
    }

    // The part of a variable-length request that its head announces (at most 65535 bytes).
    void readRest(int32_t command, const FakeServer::Impl::Route& route)
    {
        // m_body holds just the head so far; a 16-byte head announcing 160 bytes makes a request
        // of 176.
        const std::size_t head = m_body.size();
        std::size_t rest = 0;
        try {
            rest = PacketBytes(m_body).uint16(route.lengthOffset);
        } catch (const std::out_of_range&) {
            closeNow();
            return;
        }
        if (rest == 0) {
            onRequest(command, route);
            return;
        }
        m_body.resize(head + rest, 0);
        asio::async_read(m_socket, asio::buffer(m_body.data() + head, rest),
                         [self = shared_from_this(), command, route](const std::error_code& error, std::size_t) {
                             if (!error)
                                 self->onRequest(command, route);
                             else
                                 self->m_open = false;
                         });
    }

    void onRequest(int32_t command, const FakeServer::Impl::Route& route)
    {
        const Request request{m_role, command, PacketBytes(m_body), m_localAddress, true};
        // Recorded before the behaviour is looked up, so silent and dropped requests show up in
        // received too.
        m_server->record(request);
        switch (m_server->behaviourFor(m_role, command)) {
        case Behaviour::Drop:
            closeNow();
            return;
        case Behaviour::Silent:
            break;
        case Behaviour::Answer:
            // Replaces the handler but not the route: onCommand has already closed the connection
            // if the command was never registered.
            if (auto raw = m_server->rawReplyFor(m_role, command); !raw.empty()) {
                send(std::move(raw));
                break;
            }
            try {
                // Runs on the server thread, so a handler that blocks holds up every connection.
                route.handler(request, shared_from_this());
            } catch (const std::exception&) {
                // A request the handler could not read: a device hangs up on it.
                closeNow();
                return;
            }
            break;
        }
        // Reading goes on after Silent as well, so later requests are still recorded and a hang-up
        // by the peer is noticed.
        readCommand();
    }

    void writeNext()
    {
        // The buffer points into the front element, which must stay until the write completes;
        // push_back on a deque does not move existing elements.
        asio::async_write(m_socket, asio::buffer(m_writes.front()),
                          [self = shared_from_this()](const std::error_code& error, std::size_t) {
                              self->m_writes.pop_front();
                              if (error) {
                                  self->m_writes.clear();
                                  self->m_open = false;
                                  return;
                              }
                              if (!self->m_writes.empty())
                                  self->writeNext();
                              else if (self->m_closeAfterWrites)
                                  self->closeNow();
                          });
    }

    std::shared_ptr<FakeServer::Impl> m_server;
    const Role m_role;
    asio::ip::tcp::socket m_socket;
    std::string m_localAddress;
    // Server thread only.
    std::vector<uint8_t> m_head;
    std::vector<uint8_t> m_body;
    std::deque<std::vector<uint8_t>> m_writes;
    bool m_closeAfterWrites = false;
    // Atomic because isOpen reads it on any thread while the server thread writes it.
    std::atomic<bool> m_open{true};
};

void FakeServer::Impl::accept(const std::shared_ptr<Impl>& self, Role role,
                              const std::shared_ptr<asio::ip::tcp::acceptor>& acceptor)
{
    acceptor->async_accept([self, role, acceptor](const std::error_code& error, asio::ip::tcp::socket socket) {
        // Closing the acceptor ends the loop here. The is_open check also catches an accept that
        // succeeded just before the close; that socket is dropped uncounted.
        if (error == asio::error::operation_aborted || !acceptor->is_open())
            return;
        if (!error) {
            {
                std::lock_guard<std::mutex> guard(self->lock);
                ++self->connections[role];
            }
            auto session = std::make_shared<Session>(self, role, std::move(socket));
            self->sessions.push_back(session);
            session->start();
        }
        // Each call takes a single connection, so the next accept must be queued, also after an
        // error.
        self->accept(self, role, acceptor);
    });
}

FakeServer::FakeServer() : d(std::make_shared<Impl>())
{
    // Must exist before the thread starts, or run() could return at once for lack of work.
    d->workGuard = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
        asio::make_work_guard(d->io));
    // A plain pointer is enough, because stop joins the thread before the destructor releases d.
    d->thread = std::thread([impl = d.get()] { impl->io.run(); });
}

FakeServer::~FakeServer()
{
    stop();
}

Endpoint FakeServer::listen(Role role, const std::string& address, uint16_t port)
{
    std::error_code error;
    const auto ip = asio::ip::make_address_v4(address, error);
    // The top byte of the address decides, so the whole loopback block passes. Host names and IPv6
    // text already fail in make_address_v4.
    if (error || (ip.to_uint() >> 24) != 127)
        throw std::invalid_argument("the fake device listens on 127.0.0.0/8 only: " + address);
    auto acceptor = std::make_shared<asio::ip::tcp::acceptor>(d->io);
    const asio::ip::tcp::endpoint endpoint(ip, port);
    // Opening and binding happen on the caller's thread, so a failure is thrown to the caller and
    // the port is known on return.
    acceptor->open(endpoint.protocol());
    acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor->bind(endpoint);
    acceptor->listen();
    const Endpoint bound{address, acceptor->local_endpoint().port()};
    {
        std::lock_guard<std::mutex> guard(d->lock);
        d->endpoints[role].push_back(bound);
    }
    // From here the server thread owns the acceptor. Clients that connect before the first accept
    // wait in the listen backlog.
    d->post([impl = d, role, acceptor] {
        impl->acceptors.emplace_back(role, acceptor);
        impl->accept(impl, role, acceptor);
    });
    return bound;
}

std::vector<Endpoint> FakeServer::endpoints(Role role) const
{
    std::lock_guard<std::mutex> guard(d->lock);
    const auto it = d->endpoints.find(role);
    return it == d->endpoints.end() ? std::vector<Endpoint>{} : it->second;
}

void FakeServer::closeListeners(Role role)
{
    std::promise<void> done;
    // The task refers to done on this stack, hence the wait below. Called on the server thread, it
    // would wait for a task that cannot start.
    const bool posted = d->post([impl = d.get(), role, &done] {
        for (auto& [acceptorRole, acceptor] : impl->acceptors) {
            if (acceptorRole == role) {
                std::error_code ignored;
                acceptor->close(ignored);
            }
        }
        done.set_value();
    });
    if (posted)
        done.get_future().wait();
}

void FakeServer::reopenListeners(Role role)
{
    std::vector<Endpoint> previous;
    {
        std::lock_guard<std::mutex> guard(d->lock);
        // Taken out because listen adds each endpoint again; left in place, they would be listed
        // twice. The lock is released before listen takes it.
        previous.swap(d->endpoints[role]);
    }
    std::promise<void> done;
    const bool posted = d->post([impl = d.get(), role, &done] {
        auto& all = impl->acceptors;
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [role](const auto& entry) { return entry.first == role && !entry.second->is_open(); }),
                  all.end());
        done.set_value();
    });
    if (posted)
        done.get_future().wait();
    for (const Endpoint& endpoint : previous)
        listen(role, endpoint.address, endpoint.port);
}

void FakeServer::setHandler(Role role, int32_t command, std::size_t requestSize, Handler handler)
{
    std::lock_guard<std::mutex> guard(d->lock);
    // Leaves lengthOffset at kFixedSize, so the request is complete after requestSize bytes.
    d->routes[{role, command}] = Impl::Route{requestSize, std::move(handler)};
}

void FakeServer::setVariableHandler(Role role, int32_t command, std::size_t headSize, std::size_t lengthOffset,
                                    Handler handler)
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->routes[{role, command}] = Impl::Route{headSize, std::move(handler), lengthOffset};
}

void FakeServer::setBehaviour(Role role, Behaviour behaviour, int32_t command)
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->behaviours[{role, command}] = behaviour;
}

void FakeServer::setRawReply(Role role, int32_t command, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (bytes.empty())
        d->rawReplies.erase({role, command});
    else
        d->rawReplies[{role, command}] = std::move(bytes);
}

std::vector<Request> FakeServer::received(Role role) const
{
    std::lock_guard<std::mutex> guard(d->lock);
    const auto it = d->received.find(role);
    return it == d->received.end() ? std::vector<Request>{} : it->second;
}

int FakeServer::receivedCount(Role role, int32_t command) const
{
    int count = 0;
    // received takes the lock itself, so it must not be held here. Requests with an unknown
    // command count too.
    for (const auto& request : received(role))
        count += request.command == command ? 1 : 0;
    return count;
}

int FakeServer::connectionCount(Role role) const
{
    std::lock_guard<std::mutex> guard(d->lock);
    const auto it = d->connections.find(role);
    return it == d->connections.end() ? 0 : it->second;
}

void FakeServer::clearRecords()
{
    // Handlers, behaviours, raw replies and endpoints stay as they are.
    std::lock_guard<std::mutex> guard(d->lock);
    d->received.clear();
    d->connections.clear();
}

void FakeServer::stop()
{
    // Close everything on the server thread, then let run() drain the aborted operations.
    d->post([impl = d.get()] {
        for (auto& [role, acceptor] : impl->acceptors) {
            std::error_code ignored;
            acceptor->close(ignored);
        }
        for (auto& weak : impl->sessions) {
            if (auto session = weak.lock())
                session->closeNow();
        }
        impl->acceptors.clear();
        impl->sessions.clear();
        impl->workGuard.reset();
    });
    {
        std::lock_guard<std::mutex> guard(d->lifeLock);
        // Cleared after the closing task is posted, which would otherwise be refused. A later stop
        // finds it false and the thread already joined, and does nothing.
        d->running = false;
    }
    if (d->thread.joinable())
        d->thread.join();
}

}  // namespace Fakes
