/*
 * Runs update checks on a thread that the object owns and lives on, so a check queued to the slot
 * blocks that thread and not the caller.
 */
#include "UpdateSystem.h"

#include "UpdateRequest.h"

#include <QDateTime>
#include <QDebug>

UpdateSystem::UpdateSystem(QObject* parent) : QObject(parent)
{
    m_thread.setObjectName("UpdateSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

UpdateSystem::~UpdateSystem()
{
    // The event loop ends only after the running slot returns, so wait() can last as long as a
    // request.
    m_thread.quit();
    m_thread.wait();
}

void UpdateSystem::CheckeUpdate()
{
    const UpdateRequest request{kAppId, kAppVersion, QDateTime::currentSecsSinceEpoch(), kAppName};
    const UpdateResult result = request.Check();
    if (result.result == 0) {
        emit sigCheckeUpdateFinish(true, QString::fromLatin1(result.url.c_str(), static_cast<int>(result.url.size())));
        return;
    }
    qDebug() << "not check" << result.result;
    emit sigCheckeUpdateFinish(false, QString());
}
