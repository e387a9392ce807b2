/*
 * Passes pictures from decoding to showing through one slot per window. Post fills the slot and
 * queues Deliver only when none is on its way; Deliver empties the slot under the lock and emits
 * after it.
 */
#include "PictureMailbox.h"

#include <QMutexLocker>

PictureMailbox::PictureMailbox() = default;

void PictureMailbox::Post(int areaIndex, int devId, QSharedPointer<FrameData> picture, const QString& time)
{
    bool queue = false;
    {
        QMutexLocker locker(&m_lock);
        Waiting& waiting = m_waiting[areaIndex];
        waiting.devId = devId;
        waiting.picture = std::move(picture);
        waiting.time = time;
        // Three posts before the owner thread runs queue one Deliver, which finds only the third
        // picture.
        queue = !waiting.queued;
        waiting.queued = true;
    }
    if (queue)
        QMetaObject::invokeMethod(this, [this, areaIndex] { Deliver(areaIndex); }, Qt::QueuedConnection);
}

void PictureMailbox::Drop(int areaIndex)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_waiting.find(areaIndex);
    if (it == m_waiting.end())
        return;
    // The queued flag stays as it is, because the delivery already under way will clear it;
    // clearing it here would let a second one be queued.
    it->picture.reset();
    it->time.clear();
}

int PictureMailbox::QueuedDeliveries()
{
    QMutexLocker locker(&m_lock);
    int queued = 0;
    for (const Waiting& waiting : qAsConst(m_waiting))
        queued += waiting.queued ? 1 : 0;
    return queued;
}

void PictureMailbox::Deliver(int areaIndex)
{
    Waiting taken;
    {
        QMutexLocker locker(&m_lock);
        Waiting& waiting = m_waiting[areaIndex];
        taken.devId = waiting.devId;
        // Swapping leaves the slot empty, so the picture is delivered once and the slot no longer
        // holds on to it.
        taken.picture.swap(waiting.picture);
        taken.time.swap(waiting.time);
        // From here a new picture queues a new delivery.
        waiting.queued = false;
    }
    if (!taken.picture)
        return;
    emit sigPicture(areaIndex, taken.devId, *taken.picture);
    if (!taken.time.isEmpty())
        emit sigTime(taken.time, areaIndex);
}
