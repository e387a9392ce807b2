#pragma once
// Writes pictures as JPEG files on a thread of its own, for the message and file pages.
#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>

class SaveFileSystem : public QObject {
    Q_OBJECT

public:
    // Owner thread. Starts the saver's thread and moves the object onto it; the owner
    // keeps it as a member (an object with a QObject parent could not change threads).
    SaveFileSystem();
    // Owner thread. Ends the thread after the picture being written.
    ~SaveFileSystem() override;

public slots:
    // Saver thread (reach it queued). JPEG of quality 100.
    void SaveImage(QImage img, QString fileName);

signals:
    void sigSaveImageFinish(bool isSuc);

private:
    QThread m_thread;
};
