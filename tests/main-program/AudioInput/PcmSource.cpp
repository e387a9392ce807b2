/*
 * Hands out scripted PCM and read errors through the AudioInputPort interface and counts the calls
 * made on the way. A test fills the chunk queue with Feed and FeedError, and PcmSourcePort::Read
 * takes from its front; both sides hold the source's one lock while they work. Ports share
 * ownership of the source, so the counts can still be read after a port is gone.
 */
#include "PcmSource.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>

class PcmSourcePort final : public AudioInputPort {
public:
    explicit PcmSourcePort(std::shared_ptr<PcmSource> source) : m_source(std::move(source))
    {
        QMutexLocker locker(&m_source->m_lock);
        m_source->Touch();
        ++m_source->m_made;
    }
    ~PcmSourcePort() override
    {
        QMutexLocker locker(&m_source->m_lock);
        m_source->Touch();
        ++m_source->m_destroyed;
    }
    bool Start() override
    {
        QMutexLocker locker(&m_source->m_lock);
        m_source->Touch();
        ++m_source->m_starts;
        return true;
    }
    // Returns the number of bytes copied, 0 when there is nothing yet, or -1 for a scripted error.
    qint64 Read(char* data, qint64 maxLength) override
    {
        QMutexLocker locker(&m_source->m_lock);
        PcmSource& s = *m_source;
        s.Touch();
        ++s.m_reads;
        const auto now = PcmSource::Clock::now();
        if (!s.m_readBefore) {
            s.m_readBefore = true;
            s.m_firstRead = now;
        }
        // The quiet time runs from the first Read, not from Start. Queued chunks and errors stay
        // in place meanwhile. With the default of 0 the test is 0 < 0, so even the first read gets
        // data.
        if (now - s.m_firstRead < s.m_quiet) {
            ++s.m_quietReads;
            return 0;
        }
        if (s.m_chunks.empty())
            return 0;
        QByteArray& chunk = s.m_chunks.front();
        // Feed refuses empty chunks and Read removes used-up ones, so an empty chunk can only come
        // from FeedError. Removing it makes the error happen once.
        if (chunk.isEmpty()) {
            s.m_chunks.pop_front();
            return -1;
        }
        // A read never crosses into the next chunk. With a read size of 1010 and enough room in
        // data, a chunk of 2500 bytes comes out as 1010, 1010 and 480.
        const qint64 n = std::min({maxLength, s.m_readSize, qint64(chunk.size())});
        std::memcpy(data, chunk.constData(), static_cast<size_t>(n));
        chunk.remove(0, static_cast<int>(n));
        if (chunk.isEmpty())
            s.m_chunks.pop_front();
        return n;
    }
    void Stop() override
    {
        QMutexLocker locker(&m_source->m_lock);
        m_source->Touch();
        ++m_source->m_stops;
    }

private:
    std::shared_ptr<PcmSource> m_source;
};

// The caller must hold m_lock. It cannot be taken here, because a QMutex is not recursive by
// default.
void PcmSource::Touch()
{
    m_threads.insert(QThread::currentThreadId());
}

void PcmSource::Feed(const QByteArray& pcm)
{
    // An empty chunk in the queue would be read as an error.
    if (pcm.isEmpty())
        return;
    QMutexLocker locker(&m_lock);
    m_chunks.push_back(pcm);
}

void PcmSource::FeedError()
{
    QMutexLocker locker(&m_lock);
    m_chunks.push_back(QByteArray());
}

void PcmSource::QuietAtFirst(std::chrono::milliseconds time)
{
    QMutexLocker locker(&m_lock);
    m_quiet = time;
}

void PcmSource::SetReadSize(qint64 bytes)
{
    QMutexLocker locker(&m_lock);
    // With a size of 0, Read would return 0 for ever and the chunk would never shrink.
    m_readSize = std::max<qint64>(1, bytes);
}

int PcmSource::Reads() const
{
    QMutexLocker locker(&m_lock);
    return m_reads;
}

int PcmSource::QuietReads() const
{
    QMutexLocker locker(&m_lock);
    return m_quietReads;
}

int PcmSource::Starts() const
{
    QMutexLocker locker(&m_lock);
    return m_starts;
}

int PcmSource::Stops() const
{
    QMutexLocker locker(&m_lock);
    return m_stops;
}

int PcmSource::PortsMade() const
{
    QMutexLocker locker(&m_lock);
    return m_made;
}

int PcmSource::PortsDestroyed() const
{
    QMutexLocker locker(&m_lock);
    return m_destroyed;
}

QSet<Qt::HANDLE> PcmSource::Threads() const
{
    QMutexLocker locker(&m_lock);
    return m_threads;
}

std::unique_ptr<AudioInputPort> PcmSource::MakePort(const std::shared_ptr<PcmSource>& source)
{
    return std::make_unique<PcmSourcePort>(source);
}
