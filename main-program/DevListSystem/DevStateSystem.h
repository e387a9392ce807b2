#pragma once
// Asks, one device after the other, whether the devices of the list are online, and
// reports each answer as soon as it has it. The relay service answers without a login.
// Each request blocks the worker thread for up to its time-out, so a poll of n
// unreachable devices takes n time-outs; polls queue and run one after another.
#include "CurrentLogin.h"
#include "DevListSystem.h"
#include "deviceinfo/DeviceInfo.h"
#include "login/LoginHelper.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QThread>

#include <atomic>

class DevStateSystem : public QObject {
    Q_OBJECT

public:
    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit DevStateSystem(QObject* parent = nullptr);
    // GUI thread. Stops the request in progress and ends the worker thread; the rest of a
    // poll and polls still queued are dropped, so destruction does not wait on a device.
    ~DevStateSystem() override;

    // Any thread. True from the start of a poll until just before its sigGetDevStateAllFinish.
    bool IsBusy() const;

public slots:
    // Worker thread (queued). Asks for every device of group 0, in order, then emits
    // sigGetDevStateAllFinish; the other groups hold the same devices again.
    void GetDevState(QList<DevListSystem::Group>& devList);
    // Worker thread (queued). Asks for one device.
    void GetDevStateOne(YK::Protocol::Device::Info& devInfo);

signals:
    // A device that cannot be asked is reported with the failure state {0, true, false}.
    void sigGetDevStateOneFinish(int devId, YK::Protocol::Device::LoginHelper::DeviceStat& devState);
    void sigGetDevStateAllFinish();

private:
    void Report(const YK::Protocol::Device::Info& devInfo);

    QThread m_thread;
    std::atomic<bool> m_isBusy{false};
    CurrentLogin m_current;
};

Q_DECLARE_METATYPE(YK::Protocol::Device::LoginHelper::DeviceStat)
