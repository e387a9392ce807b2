#include "automation/AutomationServer.h"

#include "AutomationCommands.h"
#include "GuiHeartbeat.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

namespace Automation {

namespace {
constexpr const char* kVariable = "VYR_AUTOMATION";
}  // namespace

AutomationServer::AutomationServer(const QString& program, QObject* parent)
    : QObject(parent),
      m_server(new QLocalServer(this)),
      m_heartbeat(new GuiHeartbeat(this)),
      // The commands keep object ids; one set serves every connection.
      m_commands(std::make_unique<AutomationCommands>(program, *m_heartbeat))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &AutomationServer::OnNewConnection);
}

AutomationServer::~AutomationServer() = default;

AutomationServer* AutomationServer::StartFromEnvironment(const QString& program)
{
    const QString folder = QString::fromLocal8Bit(qgetenv(kVariable));
    if (folder.isEmpty())
        return nullptr;
    // Programs started from this one inherit the variable and listen beside it under their name.
    auto* server = new AutomationServer(program, QCoreApplication::instance());
    if (!QDir().mkpath(folder) || !server->Listen(QDir(folder).filePath(program + ".sock"))) {
        qWarning() << "automation: cannot listen in" << folder;
        delete server;
        return nullptr;
    }
    return server;
}

bool AutomationServer::Listen(const QString& path)
{
    // A socket file left by an earlier run of this program.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void AutomationServer::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

void AutomationServer::OnReadyRead(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxLineBytes + 1);
        if (line.size() > kMaxLineBytes) {
            socket->abort();
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        QJsonObject reply = document.isObject()
            ? m_commands->Execute(document.object())
            : QJsonObject{{"ok", false}, {"error", "not a JSON object: " + parseError.errorString()}};
        // A client that gave up on a late reply tells it from the next one by this number.
        if (document.object().contains("seq"))
            reply.insert("seq", document.object().value("seq"));
        socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
    }
    // A line that never ends is cut off at the bound too.
    if (socket->bytesAvailable() > kMaxLineBytes)
        socket->abort();
}

}  // namespace Automation
