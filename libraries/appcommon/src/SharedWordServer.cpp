/*
 * Accepts connections from other processes, answers one request line on each and then closes it.
 * Listen has to run on the server thread, because the QLocalServer and its sockets belong to the
 * thread that creates them. The word is only referenced, so its owner must keep it alive longer
 * than the server.
 */
#include "SharedWordServer.h"

#include <QDebug>
#include <QLocalSocket>

namespace {
// A request is a few bytes; anything longer is not one of ours.
constexpr qint64 kMaxRequest = 32;
}  // namespace

SharedWordServer::SharedWordServer(QString socketPath, std::atomic<quint32>& word)
    : m_socketPath(std::move(socketPath)), m_word(word)
{
}

void SharedWordServer::Listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file that is still there belongs to a crashed holder.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        qWarning() << "shared word: cannot listen on" << m_socketPath << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, &SharedWordServer::OnConnection);
}

void SharedWordServer::Close()
{
    delete m_server;
    m_server = nullptr;
}

QByteArray SharedWordServer::Answer(const QByteArray& line, std::atomic<quint32>& word)
{
    const QByteArray request = line.trimmed();
    if (request == "R")
        return QByteArray::number(word.load()) + '\n';
    // "W 7" stores 7 and answers "7"; "W 7x" does not parse, leaves the word alone and gives no
    // answer.
    if (request.startsWith("W ")) {
        bool ok = false;
        const quint32 value = request.mid(2).toUInt(&ok, 10);
        if (!ok)
            return {};
        word.store(value);
        return QByteArray::number(value) + '\n';
    }
    return {};
}

void SharedWordServer::OnConnection()
{
    // One signal may stand for several waiting connections, so take them until none is left.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // A line can arrive in pieces; wait for the rest unless it is already too long.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest)
                    socket->abort();
                return;
            }
            const QByteArray answer = Answer(socket->readLine(kMaxRequest + 1), m_word);
            if (!answer.isEmpty())
                socket->write(answer);
            // Sends what is still buffered before closing, so the answer is not cut off.
            socket->disconnectFromServer();
        });
    }
}
