#pragma once
// The main window's and the alarm message window's side of the alarm workers: their
// request signals, connected the way they connect them, and every answer in the order it
// arrived on the test thread.
#include "AlarmSystem.h"
#include "PushSystem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <ctime>
#include <string>

class AlarmWindow : public QObject {
    Q_OBJECT

public:
    // Test thread.
    void Connect(PushSystem& push);
    void Connect(AlarmSystem& alarms);

    QStringList events;  // "subscribed", "alarm", "picture", "search"
    QList<bool> subscribed;
    QList<YK::Protocol::Device::Alarm::Msg> alarms;
    QList<QPair<bool, YK::Protocol::Device::Alarm::Pic>> pictures;
    QList<QPair<bool, YK::Protocol::Device::Alarm::MsgList>> searches;

signals:
    void sigSubscribe(QString token, int userId);
    void sigGetStoredAlarmPic(SqlSystem::Message alarmMsg, std::string username, std::string password);
    void sigStartSearch(YK::Protocol::Device::Info devInfo, time_t& startTime, time_t& endTime);
    void sigGetAlarmPic(YK::Protocol::Device::Alarm::Msg alarmMsg, YK::Protocol::Device::Info devInfo);
};
