/*
 * Call is the core: it numbers a request, writes it as one line and runs the event loop until the
 * reply with the same number arrives. Find builds on Call, WaitFor repeats Call, and WaitForObject
 * repeats Find. Connect must succeed first, or each Call returns an error object at once.
 */
#include "AutomationClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTest>

bool AutomationClient::Connect(const QString& folder, const QString& program, int ms)
{
    const QString path = QDir(folder).filePath(program + ".sock");
    return QTest::qWaitFor(
        [&] {
            // Drops the previous attempt, as a socket can only start connecting when unconnected.
            m_socket.abort();
            m_socket.connectToServer(path);
            return m_socket.waitForConnected(1000);
        },
        ms);
}

QJsonObject AutomationClient::Call(const QJsonObject& request, int ms)
{
    if (!IsConnected())
        return {{"ok", false}, {"error", "not connected"}};
    QJsonObject numbered = request;
    const int seq = ++m_seq;
    numbered.insert("seq", seq);
    m_socket.write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();
    QJsonObject reply;
    // Late replies to requests given up on earlier are passed over.
    const bool answered = QTest::qWaitFor(
        [&] {
            while (m_socket.canReadLine()) {
                reply = QJsonDocument::fromJson(m_socket.readLine()).object();
                if (reply.value("seq").toInt() == seq)
                    return true;
            }
            // A lost connection also ends the wait; the number check below then turns it into "no
            // reply". Numbers start at 1, so an empty reply, which reads as 0, never matches.
            return !IsConnected();
        },
        ms);
    if (!answered || reply.value("seq").toInt() != seq)
        return {{"ok", false}, {"error", "no reply"}};
    return reply;
}

QJsonArray AutomationClient::Find(QJsonObject selector)
{
    selector.insert("cmd", "find");
    if (!selector.contains("visible"))
        selector.insert("visible", true);
    return Call(selector).value("objects").toArray();
}

bool AutomationClient::WaitFor(const QJsonObject& request, const std::function<bool(const QJsonObject&)>& check, int ms)
{
    // Each call gets the time left but at least 1000 ms: with ms 30000 and 29500 gone it still
    // gets 1000, so the wait can overrun ms.
    QElapsedTimer clock;
    clock.start();
    // Each call runs the event loop until its reply, so the loop never spins without waiting.
    return QTest::qWaitFor([&] { return check(Call(request, qMax<qint64>(1000, ms - clock.elapsed()))); }, ms);
}

QJsonObject AutomationClient::WaitForObject(const QJsonObject& selector, int ms)
{
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            const QJsonArray objects = Find(selector);
            if (!objects.isEmpty())
                found = objects.at(0).toObject();
            return !found.isEmpty();
        },
        ms);
    return found;
}
