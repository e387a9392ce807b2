/*
 * Shares one 32-bit number between processes. The process that wins the lock file in Hold keeps
 * the number in memory and serves it on a local socket from a thread of its own, so peers are
 * answered even while the holder's other threads are busy. In any other process Read and Write
 * become a request to the holder, which can fail.
 */
#include "appcommon/SharedWord.h"

#include "SharedWordServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
constexpr const char* kName = "Vyr_PC";
}  // namespace

SharedWord::SharedWord(QString folder) : m_folder(std::move(folder))
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (m_folder.isEmpty())
        m_folder = QDir::tempPath();
    QDir().mkpath(m_folder);
}

SharedWord::~SharedWord()
{
    // Close runs on the server's thread and is waited for, and the object is deleted only when
    // that thread has ended. The lock goes last, or the next holder could open its socket while
    // this one is still removing its own.
    if (m_server) {
        QMetaObject::invokeMethod(m_server, "Close", Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_server;
    }
    if (m_lock)
        m_lock->unlock();
}

QString SharedWord::SocketPath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kName);
}

std::optional<quint32> SharedWord::AskPeer(const QByteArray& request) const
{
    QLocalSocket socket;
    // One deadline covers connecting, writing and reading together, so a slow peer cannot use the
    // full time at each step.
    const QDeadlineTimer deadline(kPeerDeadlineMs);
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    socket.write(request);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return std::nullopt;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
        // The longest answer is 4294967295 and a newline, 11 bytes, so more than 32 without a line
        // end is no answer.
        if (socket.bytesAvailable() > 32)
            return std::nullopt;
    }
    bool ok = false;
    const quint32 value = socket.readLine(33).trimmed().toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<quint32> SharedWord::ReadPeer() const
{
    return AskPeer("R\n");
}

bool SharedWord::WritePeer(quint32 value) const
{
    return AskPeer("W " + QByteArray::number(value) + '\n').has_value();
}

bool SharedWord::Hold(int waitMs)
{
    if (m_server)
        return true;
    m_lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + QLatin1String(kName) + ".lock");
    // Only a lock whose process is gone is stale; a live holder keeps it however long it runs.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(waitMs)) {
        m_lock.reset();
        return false;
    }
    // Set before the server exists, so the first peer reads 0 and not an older value.
    m_word.store(0);
    m_server = new SharedWordServer(SocketPath(), m_word);
    m_server->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("SharedWord"));
    m_thread.start();
    QMetaObject::invokeMethod(m_server, "Listen", Qt::BlockingQueuedConnection);
    return true;
}

std::optional<quint32> SharedWord::Read() const
{
    if (m_server)
        return m_word.load();
    return ReadPeer();
}

bool SharedWord::Write(quint32 value)
{
    if (m_server) {
        m_word.store(value);
        return true;
    }
    return WritePeer(value);
}
