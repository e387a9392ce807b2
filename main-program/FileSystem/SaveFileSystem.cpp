/*
 * Encodes a picture as JPEG on the object's own thread and reports success or failure by signal;
 * the destructor joins that thread before m_thread is destroyed.
 */
#include "SaveFileSystem.h"

#include <QDebug>
#include <QImageWriter>

SaveFileSystem::SaveFileSystem()
{
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

SaveFileSystem::~SaveFileSystem()
{
    m_thread.quit();
    m_thread.wait();
}

void SaveFileSystem::SaveImage(QImage img, QString fileName)
{
    QImageWriter writer(fileName, "jpg");
    writer.setQuality(100);
    const bool saved = writer.write(img);
    qDebug() << (saved ? "save success" : "save failed") << fileName;
    emit sigSaveImageFinish(saved);
}
