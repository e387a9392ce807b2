/*
 * Turns one D-Bus signal into two Qt signals: the constructor subscribes the slot, and its bool
 * picks suspend or resume.
 */
#include "PowerEvents.h"

#include <QDBusConnection>
#include <QDebug>

PowerEvents::PowerEvents(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a bus, connect is not tried; a refused subscription gives the same log line.
    if (!bus.isConnected() ||
        !bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                     QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                     SLOT(PrepareForSleep(bool))))
        qDebug() << "power events: no system bus, suspend and resume are not followed";
}

void PowerEvents::PrepareForSleep(bool start)
{
    if (start)
        emit sigSuspend();
    else
        emit sigResume();
}
