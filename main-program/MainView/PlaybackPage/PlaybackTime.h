#pragma once
// Time texts of the playback tabs. The devices stamp frames with their wall-clock time, so a
// stamp read in UTC gives the device's local time as text, which is then read as local time
// like the recordings' start times.
#include <QDateTime>
#include <QString>

namespace PlaybackTime {

// "mm:ss" of a length in seconds (minutes may exceed 59).
inline QString MinutesSeconds(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// "hh:mm:ss".
inline QString Clock(int hour, int minute, int second)
{
    return QStringLiteral("%1:%2:%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

// Seconds since 1970 of a local date-time text; 0 when unreadable.
inline qint64 Seconds(const QString& text, const QString& format)
{
    const QDateTime time = QDateTime::fromString(text, format);
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

// The frame stamp as the device's local time text.
inline QString StampText(qint64 milliseconds, const QString& format)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toString(format);
}

}  // namespace PlaybackTime
