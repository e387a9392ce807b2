/*
 * Finds a free file name by probing the folder and counting up; it creates no file, so the name is
 * only as fresh as the check.
 */
#include "SaveName.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace SaveName {

QString Unique(const QString& folder, const QString& firstName, const QString& id, const QString& timeText,
               const QString& suffix)
{
    const QDir dir(folder);
    QString path = dir.filePath(firstName);
    // If 7-20240102030405.jpg exists, the first pass builds 7-20240102030405_1.jpg and tests that
    // next.
    for (int counter = 1; QFileInfo::exists(path); ++counter)
        path = dir.filePath(QStringLiteral("%1-%2_%3.%4").arg(id, timeText).arg(counter).arg(suffix));
    return path;
}

QString Picture(const QString& folder, const QString& id, const QDateTime& time)
{
    const QString timeText = time.toString(QStringLiteral("yyyyMMddhhmmss"));
    return Unique(folder, QStringLiteral("%1-%2.jpg").arg(id, timeText), id, timeText, QStringLiteral("jpg"));
}

}  // namespace SaveName
