/*
 * Subscribes an account to alarm pushes and loads pictures, both on a worker thread. Subscribe
 * goes through device list, push server, registration and subscription in that order, as each step
 * needs the result of the one before. Pushed alarms then come in through a callback and leave as a
 * signal. The destructor shares a mutex-guarded stop flag with the retry pauses, so a long pause
 * can't hold up shutdown.
 */
#include "PushSystem.h"

#include "RetryDelay.h"
#include "account/Account.h"
#include "alarmpush/List.h"
#include "devicealarm/AlarmResult.h"
#include "devicealarm/PicHelper.h"
#include "utility/Config.h"

#include <QDebug>

#include <chrono>
#include <vector>

using YK::Protocol::Device::Alarm::Msg;
using YK::Protocol::Device::Alarm::Pic;
namespace AlarmPush = YK::Protocol::AlarmPush;

PushSystem::PushSystem(QObject* parent) : QObject(parent)
{
    // The types are registered before the thread starts, so the first queued call already finds
    // them.
    RegisterAlarmMetaTypes();
    for (const char* name : {"SqlSystem::Message", "SqlSystem::Message&"})
        qRegisterMetaType<SqlSystem::Message>(name);
    m_thread.setObjectName("PushSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

PushSystem::~PushSystem()
{
    {
        // Setting the flag under the mutex keeps it from slipping between the waiter's check and
        // its sleep, where the notification would be lost.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopRequested.notify_all();
    // Ends a subscription being made as well, so the wait below is short; no alarm comes
    // after it.
    m_subscribeHelper.Stop();
    m_thread.quit();
    m_thread.wait();
}

bool PushSystem::PauseBeforeRetry(int pauseMs)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    // wait_for returns the predicate's value, so a timeout gives true here and a stop gives false.
    // The predicate also covers a stop set before the wait began and spurious wake-ups.
    return !m_stopRequested.wait_for(lock, std::chrono::milliseconds(pauseMs), [this] { return m_stopping; });
}

void PushSystem::Subscribe(QString token, int userId)
{
    YK::Protocol::Account account(userId, token.toStdString());
    const YK::Protocol::Account::Response response = account.GetDeviceList();
    if (response.result != 0) {
        qDebug() << "subscribe: device list failed" << response.result << response.errorCode;
        return;
    }
    const YK::Protocol::Device::List devices = account.deviceList();

    const int firstMs = YK::Utility::Config::Number("pushsystem.retryFirstMs", 2000);
    const int maxMs = YK::Utility::Config::Number("pushsystem.retryMaxMs", 30000);
    std::vector<AlarmPush::ServerArgs> servers;
    // The query runs in the loop condition, so the first try comes without a pause. With the
    // defaults the pauses are 2, 4, 8, 16, then 30 s.
    for (RetryDelay delay(firstMs, maxMs); (servers = AlarmPush::List::GetMQServer()).empty();) {
        if (!PauseBeforeRetry(delay.Next()))
            return;
    }
    AlarmPush::List list = AlarmPush::List::FromDeviceList(devices, true);
    // A new RetryDelay starts again at firstMs, however long the server query took.
    for (RetryDelay delay(firstMs, maxMs); list.RegistMQMsgDevice(userId, servers.front().name) != 0;) {
        if (!PauseBeforeRetry(delay.Next()))
            return;
    }
    // Set before subscribing, so that the first pushed alarm already finds its receiver.
    m_subscribeHelper.SetMsgCallback([this](const Msg& msg) { OnAlarmMsg(msg); });
    if (m_subscribeHelper.Subscribe(servers.front(), userId))
        emit sigSubscribeFinish(true);
}

void PushSystem::OnAlarmMsg(const Msg& msg)
{
    emit sigAlarmArrive(msg);
}

void PushSystem::GetAlarmPic(SqlSystem::Message alarmMsg, std::string username, std::string password)
{
    // Rebuilds the library's record from the stored row, since PicHelper takes a Msg; the
    // credentials are not part of the row and come separately.
    Msg msg;
    msg.alarmId = static_cast<int64_t>(alarmMsg.alarmID);
    msg.time = alarmMsg.time.toStdString();
    msg.alarmTimeMs = static_cast<int64_t>(alarmMsg.alarmTimeIms);
    msg.type = alarmMsg.type;
    msg.deviceId = alarmMsg.deviceID;
    msg.isAI = alarmMsg.isAI;
    msg.ossId = static_cast<int64_t>(alarmMsg.ossID);
    msg.picIP = alarmMsg.picIP.toStdString();
    msg.username = std::move(username);
    msg.password = std::move(password);
    qDebug() << "msg.picIP:" << QString::fromStdString(msg.picIP);

    Pic pic;
    const int ret = YK::Protocol::Device::Alarm::PicHelper(msg).Get(pic);
    qDebug() << "ret:" << ret;
    if (ret == YK::Protocol::Device::Alarm::AlarmSuccess) {
        qDebug() << "sigGetAlarmPicFinish true";
        emit sigGetAlarmPicFinish(true, pic);
    } else {
        qDebug() << "sigGetAlarmPicFinish false";
        emit sigGetAlarmPicFinish(false, Pic());
    }
}
