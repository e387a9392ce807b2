/*
 * Keeps one owned talk session per window in a map that the worker thread changes and the audio
 * path reads. Starting and stopping a talk happen outside the lock, so it is held only for map
 * access and for handing in a block.
 */
#include "IntercomSystem.h"

#include <QDebug>
#include <QMutexLocker>

IntercomSystem::IntercomSystem(QObject* parent) : QObject(parent)
{
    RegisterLoginInfoMetaTypes();
    m_thread.start(QThread::InheritPriority);
    // Qt keeps a child with its parent's thread.
    if (!parent)
        moveToThread(&m_thread);
}

IntercomSystem::~IntercomSystem()
{
    // The thread is joined first, so no queued start or stop still works on a session deleted
    // below.
    m_thread.quit();
    m_thread.wait();
    QMap<int, IntercomHelper*> left;
    {
        QMutexLocker locker(&m_lock);
        left.swap(m_sessions);
    }
    qDeleteAll(left);
}

bool IntercomSystem::HasAreaSession(int areaIndex) const
{
    QMutexLocker locker(&m_lock);
    return m_sessions.contains(areaIndex);
}

void IntercomSystem::StartIntercom(int areaIndex, YK::Protocol::Device::LoginInfo info)
{
    // Inserting over an existing key would lose the only pointer to the old session.
    StopAreaIntercom(areaIndex);
    auto* session = new IntercomHelper(info);
    qDebug() << (session->Start() == IntercomHelper::Started ? "Start Suc" : "Start fai");
    QMutexLocker locker(&m_lock);
    m_sessions.insert(areaIndex, session);
}

void IntercomSystem::StopAreaIntercom(int areaIndex)
{
    IntercomHelper* session = nullptr;
    {
        QMutexLocker locker(&m_lock);
        session = m_sessions.take(areaIndex);
    }
    // Deleting ends the talk and joins its thread: never under the lock.
    delete session;
}

void IntercomSystem::InputAudio(int areaIndex, std::vector<char> adpcmBuffer)
{
    // The lock stays held through Input, so StopAreaIntercom cannot take and delete the session in
    // the middle of it.
    QMutexLocker locker(&m_lock);
    if (IntercomHelper* session = m_sessions.value(areaIndex, nullptr))
        session->Input(adpcmBuffer);
}
