/*
 * Turns a host name into a dotted IPv4 address within a time limit. The blocking system lookup
 * runs on a detached thread, which leaves its answer in a shared Lookup and signals the waiting
 * caller.
 */
#include "HostResolver.h"

#include "utility/Net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace YK::Protocol::CloudDisk {
namespace {

// Owned jointly by the caller and the lookup thread, so it outlives whichever of them leaves
// first.
struct Lookup {
    std::mutex mutex;  // guards done, address
    std::condition_variable doneChanged;
    bool done = false;
    std::string address;
};

std::string FirstIpv4(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    // The AF_INET hint limits the results to IPv4, which makes this cast valid.
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    return ok ? text : std::string();
}

}  // namespace

std::string ResolveHost(const std::string& host, int timeoutMs)
{
    in_addr dotted{};
    if (host.empty() || ::inet_pton(AF_INET, host.c_str(), &dotted) == 1)
        return host;
    if (Utility::Net::LoopbackOnly() && host != "localhost")
        return host;

    // getaddrinfo has no deadline of its own: it runs on a detached thread that owns its
    // share of the result, and the caller stops waiting at the deadline.
    auto lookup = std::make_shared<Lookup>();
    // Both captures are copies, because the caller may have returned long before the lookup ends.
    std::thread([lookup, host] {
        // Looked up before the lock is taken; otherwise the caller could not wake at its deadline.
        std::string address = FirstIpv4(host);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->address = std::move(address);
        lookup->done = true;
        lookup->doneChanged.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // The predicate also catches an answer that came before the wait began. A timeout and a failed
    // lookup both give the name back unchanged.
    if (!lookup->doneChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lookup->done; })
        || lookup->address.empty())
        return host;
    return lookup->address;
}

}  // namespace YK::Protocol::CloudDisk
