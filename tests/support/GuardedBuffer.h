#pragma once
// A buffer whose last byte sits right before an inaccessible page, so that any read or
// write past its end faults, also from code that the sanitizers do not instrument (the
// OpenGL driver).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

class GuardedBuffer
{
public:
    explicit GuardedBuffer(std::size_t size)
        : m_size(size)
    {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t dataPages = (size + page - 1) / page;
        m_mappedSize = (dataPages + 1) * page;
        void* base = mmap(nullptr, m_mappedSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        m_base = static_cast<unsigned char*>(base);
        if (mprotect(m_base + dataPages * page, page, PROT_NONE) != 0)
            throw std::runtime_error("mprotect failed");
        m_data = m_base + dataPages * page - size;
    }
    ~GuardedBuffer() { munmap(m_base, m_mappedSize); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    unsigned char* data() { return m_data; }
    const char* chars() const { return reinterpret_cast<const char*>(m_data); }
    std::size_t size() const { return m_size; }

private:
    std::size_t m_size;
    std::size_t m_mappedSize = 0;
    unsigned char* m_base = nullptr;
    unsigned char* m_data = nullptr;
};
