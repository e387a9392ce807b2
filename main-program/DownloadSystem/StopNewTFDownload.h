#pragma once
// Stops memory-card players of the newer protocol on a thread of its own: their Stop
// sends the stop request and joins the play thread, which must not block the GUI.
#include "tfcard/VideoPlayHelper.h"

#include <QMetaType>
#include <QObject>
#include <QThread>

class DownloadRunFlag;

Q_DECLARE_METATYPE(YK::Protocol::Device::TFCard::VideoPlayHelper*)

class StopNewTFDownload : public QObject
{
    Q_OBJECT

public:
    // Any thread. Starts the stop thread and moves the object onto it; running is
    // lowered once a stopped player is gone.
    explicit StopNewTFDownload(DownloadRunFlag& running);
    // The thread that made it, once the object's queue is drained. Quits and joins the stop thread.
    ~StopNewTFDownload() override;

public slots:
    // Stop thread. Stops and deletes the player, lowers the running flag, emits sigDelFile.
    void StopTFDownload(YK::Protocol::Device::TFCard::VideoPlayHelper* helper, int downloadId);

signals:
    void sigDelFile(int downloadId);

private:
    DownloadRunFlag& m_running;
    QThread m_thread;
};
