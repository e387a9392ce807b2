#pragma once
// Serves the holder's word on the local socket: one request line per connection, "R" (read)
// or "W <decimal>" (write), answered with the word's value after the request.
#include <QByteArray>
#include <QLocalServer>
#include <QObject>

#include <atomic>

class SharedWordServer : public QObject {
    Q_OBJECT

public:
    // Any thread; used on the server thread after the move.
    SharedWordServer(QString socketPath, std::atomic<quint32>& word);

    // Server thread (queued). Removes a socket left by a crashed holder and listens.
    Q_INVOKABLE void Listen();
    // Server thread (queued). Stops listening.
    Q_INVOKABLE void Close();

    // Any thread. The answer to one request line; empty for a malformed one.
    static QByteArray Answer(const QByteArray& line, std::atomic<quint32>& word);

private:
    void OnConnection();

    QString m_socketPath;
    std::atomic<quint32>& m_word;
    QLocalServer* m_server = nullptr;
};
