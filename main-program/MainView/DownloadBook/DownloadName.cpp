/*
 * Turns outside names and recording data into base names without an extension. CardBase is the
 * entry for memory-card recordings: it builds on Stamp, which uses TimeText, or on PlainBase for
 * older devices.
 */
#include "DownloadName.h"

#include <algorithm>

namespace DownloadName {

// For example, "/sd/2024:01.rec.mp4" loses its folder, is cut to "2024:01", becomes "2024_01" and
// ends as "Rec2024_01".
QString PlainBase(const QString& name)
{
    QString base = name;
    // The later of the two separators wins; both searches give -1 when there is none.
    const int slash = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        base = base.mid(slash + 1);
    const int dot = base.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    static const QString forbidden = QStringLiteral(":*?\"<>|");
    for (QChar& c : base) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            c = QLatin1Char('_');
    }
    base = base.trimmed();
    // Live recordings are named after the device id, and loop recording deletes the oldest of
    // them: a download named like one (a camera's own cloud file name) would go with them.
    if (!base.isEmpty() && base.at(0).isDigit())
        base.prepend(QLatin1String(kNotRecordingPrefix));
    // The prefix counts towards the limit, and the second trim removes a space the cut may have
    // left at the end.
    return base.left(kMaxBaseLength).trimmed();
}

QString TimeText(const QDate& day, const YK::Protocol::Device::TFCard::VideoInfo& info)
{
    return QStringLiteral("%1%2%3%4%5%6")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(info.startHour, 2, 10, QLatin1Char('0'))
        .arg(info.startMinute, 2, 10, QLatin1Char('0'))
        .arg(info.startSecond, 2, 10, QLatin1Char('0'));
}

QString Stamp(const QDate& day, const YK::Protocol::Device::TFCard::VideoInfo& info)
{
    // File id 7 starting at 08:09:02 on 5 March 2024 gives "Rec7_20240305080902".
    return QStringLiteral("Rec%1_%2").arg(info.fileId).arg(TimeText(day, info));
}

QString CardBase(int protocolVersion, const QDate& day, const YK::Protocol::Device::TFCard::VideoInfo& info)
{
    const QString stamp = Stamp(day, info);
    if (protocolVersion > 2) {
        // File types 2 and 3 are named as alarm recordings; any other type gets "_S_1".
        const bool alarm = info.fileType == 2 || info.fileType == 3;
        return stamp + (alarm ? QStringLiteral("_A_1") : QStringLiteral("_S_1"));
    }
    const QString base = PlainBase(QString::fromStdString(info.fileName));
    return base.isEmpty() ? stamp : base;
}

}  // namespace DownloadName
