#pragma once
// Removes saved files on a thread of its own, one request after the other.
#include <QObject>
#include <QString>
#include <QThread>

class DelFileSystem : public QObject {
    Q_OBJECT

public:
    // Owner thread. Starts the worker thread and moves the object onto it.
    DelFileSystem();
    // Owner thread. Ends the thread after the request being served.
    ~DelFileSystem() override;

public slots:
    // Worker thread (reach it queued). A missing file is no error; a failed removal is logged.
    void DelFile(QString fileName);

private:
    QThread m_thread;
};
