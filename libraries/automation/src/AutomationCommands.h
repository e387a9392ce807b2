#pragma once
// The commands the automation server answers, run on the GUI thread against the live widgets.
// Objects handed out keep their id for as long as they live.
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Automation {

class GuiHeartbeat;

class AutomationCommands {
public:
    AutomationCommands(QString program, GuiHeartbeat& heartbeat);

    // GUI thread. One request, one reply.
    QJsonObject Execute(const QJsonObject& request);

private:
    using Reply = QJsonObject;

    QList<QObject*> Find(const QJsonObject& selector) const;
    // The target of a request; null with error set when there is none.
    QObject* Target(const QJsonObject& request, QString& error) const;
    QJsonObject Describe(QObject* object);
    int IdOf(QObject* object);

    Reply Click(QObject* target, const QJsonObject& request);
    Reply Invoke(QObject* target, const QJsonObject& request);
    Reply Grab(QObject* target, const QJsonObject& request);
    Reply Children(QObject* target, const QJsonObject& request);

    QString m_program;
    // Ends the watches on handed-out objects with the commands.
    QObject m_context;
    GuiHeartbeat& m_heartbeat;
    QHash<int, QPointer<QObject>> m_objects;
    QHash<QObject*, int> m_ids;
    int m_nextId = 1;
};

}  // namespace Automation
