/*
 * Supplies the computer's address from a replaceable source, falling back to the network adapters
 * when none is set.
 */
#include "LocalAddress.h"

#include "utility/NetworkAdapters.h"

#include <mutex>

namespace YK::Protocol::Device {

namespace {

std::mutex g_sourceLock;  // guards g_source
std::function<std::string()> g_source;

}  // namespace

std::string LocalAddress()
{
    std::function<std::string()> source;
    {
        std::lock_guard<std::mutex> lock(g_sourceLock);
        // Copied so that the source runs outside the lock; one that calls SetLocalAddressSource
        // would otherwise deadlock.
        source = g_source;
    }
    return source ? source() : Utility::NetworkAdapters::LocalIPv4();
}

void SetLocalAddressSource(std::function<std::string()> source)
{
    std::lock_guard<std::mutex> lock(g_sourceLock);
    g_source = std::move(source);
}

}  // namespace YK::Protocol::Device
