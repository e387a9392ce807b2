/*
 * Lives on a thread it owns, so a queued StopTFDownload waits out the player's Stop there.
 */
#include "StopNewTFDownload.h"

#include "DownloadRunFlag.h"

StopNewTFDownload::StopNewTFDownload(DownloadRunFlag& running) : m_running(running)
{
    // Registering the pointer type by name lets queued connections carry it to the stop thread.
    qRegisterMetaType<YK::Protocol::Device::TFCard::VideoPlayHelper*>(
        "YK::Protocol::Device::TFCard::VideoPlayHelper*");
    m_thread.setObjectName(QStringLiteral("StopNewTFDownload"));
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

StopNewTFDownload::~StopNewTFDownload()
{
    m_thread.quit();
    m_thread.wait();
}

void StopNewTFDownload::StopTFDownload(YK::Protocol::Device::TFCard::VideoPlayHelper* helper, int downloadId)
{
    helper->Stop();
    delete helper;
    m_running.Lower();
    emit sigDelFile(downloadId);
}
