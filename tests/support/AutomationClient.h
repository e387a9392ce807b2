#pragma once
// The test side of the programs' automation hook: one JSON request per line over the local
// socket "<folder>/<program>.sock", answered by one JSON line. Replies are awaited by running
// the event loop, so a server in the same process is served too.
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

#include <functional>

class AutomationClient {
public:
    // Connects to program's socket in folder, trying again until ms have passed.
    bool Connect(const QString& folder, const QString& program, int ms = 30000);
    bool IsConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void Disconnect() { m_socket.abort(); }

    // The reply to one request; {"ok": false, "error": ...} when none came within ms.
    QJsonObject Call(const QJsonObject& request, int ms = 60000);
    // The objects that match selector (visible ones unless the selector says otherwise).
    QJsonArray Find(QJsonObject selector);
    // Calls request until check holds for its reply or ms have passed.
    bool WaitFor(const QJsonObject& request, const std::function<bool(const QJsonObject&)>& check,
                 int ms = 30000);
    // Waits for a visible object that matches selector; its description, empty when none came.
    QJsonObject WaitForObject(const QJsonObject& selector, int ms = 30000);

private:
    QLocalSocket m_socket;
    int m_seq = 0;
};
