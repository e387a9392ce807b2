#pragma once
// Searches one device's alarm records in a time range and fetches the picture of a found
// record, for the per-device alarm message window.
#include "AlarmMetaType.h"
#include "DeviceInfoMetaType.h"
#include "devicealarm/Msg.h"
#include "devicealarm/Pic.h"
#include "deviceinfo/DeviceInfo.h"

#include <QObject>
#include <QThread>

#include <ctime>

class AlarmSystem : public QObject {
    Q_OBJECT

public:
    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit AlarmSystem(QObject* parent = nullptr);
    // GUI thread. Waits for the request in progress and ends the worker thread.
    ~AlarmSystem() override;

public slots:
    // Worker thread (queued). The device's records between the two times (seconds since
    // 1970), then sigStartSearchFinish.
    void StartSearch(YK::Protocol::Device::Info devInfo, time_t& startTime, time_t& endTime);
    // Worker thread (queued). The picture of a found record, which carries the device's
    // credentials (devInfo is not used); then sigGetAlarmPicFinish.
    void GetAlarmPic(YK::Protocol::Device::Alarm::Msg alarmMsg, YK::Protocol::Device::Info devInfo);

signals:
    // true with the records when the library reported success; false with whatever it left.
    void sigStartSearchFinish(bool isSuc, YK::Protocol::Device::Alarm::MsgList msgList);
    // An empty Pic with false when the picture could not be fetched.
    void sigGetAlarmPicFinish(bool isSuc, YK::Protocol::Device::Alarm::Pic pic);

private:
    QThread m_thread;
};
