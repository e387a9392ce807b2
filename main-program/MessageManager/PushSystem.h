#pragma once
// Subscribes the signed-in account to the cloud's alarm pushes for all of its devices and
// hands every pushed alarm to the message page; fetches the picture of a stored message.
//
// The push service may not be ready yet: the server query and the registration are tried
// again after 2 s, then 4 s, ... at most 30 s apart ("pushsystem.retryFirstMs",
// "pushsystem.retryMaxMs"), until they succeed or the worker is destroyed.
#include "AlarmMetaType.h"
#include "SqlSystem.h"
#include "alarmpush/SubscribeHelper.h"
#include "devicealarm/Msg.h"
#include "devicealarm/Pic.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <string>

class PushSystem : public QObject {
    Q_OBJECT

public:
    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit PushSystem(QObject* parent = nullptr);
    // GUI thread. Ends a Subscribe in progress at its next wait, ends the subscription and
    // waits for the worker thread.
    ~PushSystem() override;

public slots:
    // Worker thread (queued). Reads the account's devices (nothing is emitted when that
    // fails, e.g. for a rejected token), registers them with the first push server and
    // subscribes; sigSubscribeFinish(true) once the subscription stands.
    void Subscribe(QString token, int userId);
    // Worker thread (queued). The picture of a stored message, fetched with the device's
    // credentials; then sigGetAlarmPicFinish.
    void GetAlarmPic(SqlSystem::Message alarmMsg, std::string username, std::string password);

signals:
    void sigSubscribeFinish(bool isSuc);
    // Emitted on the push library's thread, so receivers get it queued.
    void sigAlarmArrive(YK::Protocol::Device::Alarm::Msg msg);
    // An empty Pic with false when the picture could not be fetched.
    void sigGetAlarmPicFinish(bool isSuc, YK::Protocol::Device::Alarm::Pic pic);

private:
    // Push library's thread.
    void OnAlarmMsg(const YK::Protocol::Device::Alarm::Msg& msg);
    // Worker thread. Waits pauseMs; false when the worker is being destroyed.
    bool PauseBeforeRetry(int pauseMs);

    QThread m_thread;
    YK::Protocol::AlarmPush::SubscribeHelper m_subscribeHelper;  // Subscribe and the destructor only

    std::mutex m_stopMutex;  // guards m_stopping
    std::condition_variable m_stopRequested;
    bool m_stopping = false;
};
