#pragma once
// The word both programs share to find each other: the running program's window id, 0 (come
// to the front) or 1 (handed over to the other program). The program that holds the lock
// file "Vyr_PC.lock" in the user's runtime folder keeps the word and serves it on the local
// socket "Vyr_PC" beside it; any other start reads and writes it over that socket. The
// socket is served on a thread of its own, so a holder whose GUI thread is busy (for example
// in a hand-over) still answers. A holder that crashed leaves a stale lock that the next
// start takes over.
#include <QLockFile>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

class SharedWordServer;

class SharedWord {
public:
    // Answers of a peer are awaited this long.
    static constexpr int kPeerDeadlineMs = 1500;

    // Any thread. folder: where the lock and the socket live; empty for the user's runtime
    // folder (QStandardPaths::RuntimeLocation).
    explicit SharedWord(QString folder = {});
    // Owner thread. Stops serving and releases the lock.
    ~SharedWord();
    SharedWord(const SharedWord&) = delete;
    SharedWord& operator=(const SharedWord&) = delete;

    // Owner thread. The running holder's word; nullopt when no holder answers in time.
    std::optional<quint32> ReadPeer() const;
    // Owner thread. Writes the running holder's word; false when no holder answers in time.
    bool WritePeer(quint32 value) const;
    // Owner thread. Takes the lock, waiting up to waitMs for a program that is leaving, and
    // starts serving the word with the value 0. A stale lock of a crashed program is taken
    // over at once. True when this program is now the holder.
    bool Hold(int waitMs);
    // Any thread.
    bool IsHolder() const { return m_server != nullptr; }

    // Any thread. The word of this program when it holds it, else the peer's; nullopt when
    // neither is there (the segment cannot be opened).
    std::optional<quint32> Read() const;
    // Any thread. As Read; false when there is nowhere to write.
    bool Write(quint32 value);

    QString SocketPath() const;

private:
    std::optional<quint32> AskPeer(const QByteArray& request) const;

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::atomic<quint32> m_word{0};
    QThread m_thread;
    SharedWordServer* m_server = nullptr;  // lives on m_thread
};
