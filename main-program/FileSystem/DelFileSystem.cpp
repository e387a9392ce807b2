/*
 * Deletes files in a slot that runs on the object's own thread when the call is queued; the
 * destructor quits and joins that thread before m_thread is destroyed.
 */
#include "DelFileSystem.h"

#include <QDebug>
#include <QFile>

DelFileSystem::DelFileSystem()
{
    m_thread.setObjectName(QStringLiteral("DelFile"));
    m_thread.start();
    moveToThread(&m_thread);
}

DelFileSystem::~DelFileSystem()
{
    m_thread.quit();
    m_thread.wait();
}

void DelFileSystem::DelFile(QString fileName)
{
    if (!QFile::exists(fileName))
        return;
    if (QFile::remove(fileName))
        qDebug() << "remove success" << fileName;
    else
        qDebug() << "remove failed" << fileName;
}
