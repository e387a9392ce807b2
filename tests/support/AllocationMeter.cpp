/*
 * Every operator new and delete ends in Allocate or Release, thin layers over malloc and free that
 * touch the shared counters only while g_running is set. Allocate adds to the live count and
 * pushes the peak up; Release only subtracts. The constructor resets and opens the count, and the
 * destructor closes it.
 */
#include "AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<bool> g_running{false};
std::atomic<long long> g_live{0};  // bytes allocated minus bytes freed while running
std::atomic<long long> g_peak{0};

void* Allocate(size_t size)
{
    // malloc(0) may return null, which operator new would report as a failure.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p && g_running.load(std::memory_order_relaxed)) {
        // The usable size, not the requested one, is counted because Release can ask for the same
        // number again from the pointer alone.
        const long long live = g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
        long long peak = g_peak.load();
        // A failed exchange reloads peak: with live 300 and peak 200, another thread storing 400
        // ends the loop.
        while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
        }
    }
    return p;
}

void Release(void* p) noexcept
{
    if (p && g_running.load(std::memory_order_relaxed))
        g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    // Freed last, since the size can't be read from a freed block.
    std::free(p);
}

void* AllocateOrThrow(size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

AllocationMeter::AllocationMeter()
{
    g_live = 0;
    g_peak = 0;
    // Set after both counters are zeroed, so nothing counted is wiped.
    g_running = true;
}

AllocationMeter::~AllocationMeter()
{
    g_running = false;
}

size_t AllocationMeter::PeakBytes() const
{
    return static_cast<size_t>(g_peak.load());
}

// Frees made while running of blocks allocated before only lower the count, which is what
// "above the starting point" means.
void* operator new(size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    Release(p);
}

void operator delete[](void* p) noexcept
{
    Release(p);
}

void operator delete(void* p, size_t) noexcept
{
    Release(p);
}

void operator delete[](void* p, size_t) noexcept
{
    Release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}
