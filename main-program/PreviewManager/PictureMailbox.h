#pragma once
// The newest decoded picture of each window, on its way to the thread that shows it. A
// window has at most one delivery queued to that thread: a picture that comes while one
// waits replaces the waiting picture instead of queueing another, so a slow painter sees
// fewer pictures, never older ones, and reports queued behind them wait for at most one
// delivery per window.
#include "deviceinfo/DeviceInfo.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class PictureMailbox : public QObject {
    Q_OBJECT

public:
    using FrameData = YK::Protocol::Device::FrameData;

    // Owner thread: pictures are delivered on the thread that makes the mailbox.
    PictureMailbox();

    // Any thread. The window's newest picture with its time text (empty for none); it
    // replaces one still waiting. The picture is shared and never changed afterwards.
    void Post(int areaIndex, int devId, QSharedPointer<FrameData> picture, const QString& time);
    // Any thread. Forgets the window's waiting picture; a delivery already queued finds
    // nothing and ends there.
    void Drop(int areaIndex);
    // Any thread. Deliveries queued and not yet run.
    int QueuedDeliveries();

signals:
    // Owner thread, once per delivery: the window's newest picture, then its time text
    // when it has one. Receivers read the picture only.
    void sigPicture(int areaIndex, int devId, YK::Protocol::Device::FrameData& picture);
    void sigTime(QString time, int areaIndex);

private:
    // Owner thread.
    void Deliver(int areaIndex);

    struct Waiting {
        int devId = 0;
        QSharedPointer<FrameData> picture;
        QString time;
        bool queued = false;  // a Deliver for this window is on its way
    };
    QMutex m_lock;  // guards m_waiting
    QMap<int, Waiting> m_waiting;
};
