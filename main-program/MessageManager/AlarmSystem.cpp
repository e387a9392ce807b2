/*
 * Runs blocking alarm library calls on a worker thread and answers by signal. Requests arrive as
 * queued slot calls, run one after another on that thread, and each ends in exactly one finish
 * signal, successful or not.
 */
#include "AlarmSystem.h"

#include "devicealarm/AlarmResult.h"
#include "devicealarm/PicHelper.h"
#include "devicealarm/SearchHelper.h"

#include <QDebug>

namespace Alarm = YK::Protocol::Device::Alarm;

AlarmSystem::AlarmSystem(QObject* parent) : QObject(parent)
{
    RegisterDeviceInfoMetaTypes();
    RegisterAlarmMetaTypes();
    m_thread.setObjectName("AlarmSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

AlarmSystem::~AlarmSystem()
{
    // quit() lets a running slot return first. The wait must follow, since m_thread is a member
    // and a QThread may not be destroyed while it runs.
    m_thread.quit();
    m_thread.wait();
}

void AlarmSystem::StartSearch(YK::Protocol::Device::Info devInfo, time_t& startTime, time_t& endTime)
{
    Alarm::MsgList list;
    const int ret = Alarm::SearchHelper(devInfo).Search(list, startTime, endTime);
    if (ret == Alarm::AlarmSuccess) {
        emit sigStartSearchFinish(true, list);
        return;
    }
    // Logged before the answer leaves, so whoever hears the answer finds the line written.
    qDebug() << "sigStartSearch failed ret = " << ret;
    emit sigStartSearchFinish(false, list);
}

void AlarmSystem::GetAlarmPic(Alarm::Msg alarmMsg, YK::Protocol::Device::Info)
{
    Alarm::Pic pic;
    const int ret = Alarm::PicHelper(alarmMsg).Get(pic);
    if (ret == Alarm::AlarmSuccess) {
        emit sigGetAlarmPicFinish(true, pic);
        return;
    }
    qDebug() << "get pic failed:" << ret;
    // A fresh Pic goes out, so nothing a failed Get left in pic reaches the receiver.
    emit sigGetAlarmPicFinish(false, Alarm::Pic());
}
