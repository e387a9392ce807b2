/*
 * Keeps alarm pictures on disk and proposes a name for saving one: the path that CacheFile builds
 * from a folder and two ids is what WriteCacheFile takes as its target.
 */
#include "AlarmPicFiles.h"

#include "SavePaths.h"
#include "utility/MD5.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace AlarmPicFiles {

QString CacheFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QUrl::fromLocalFile(documents + QStringLiteral("/Vyr/cache/")).toLocalFile();
    QDir().mkpath(folder);
    return folder;
}

QString CacheFile(const QString& folder, int deviceId, quint64 alarmId)
{
    // The underscore keeps id pairs apart: device 1 with alarm 23 gives "1_23", device 12 with
    // alarm 3 gives "12_3".
    const QString key = QStringLiteral("%1_%2").arg(deviceId).arg(alarmId);
    const std::string digest = YK::Utility::MD5(key.toStdString()).ToString(false);
    return QDir(folder).filePath(QString::fromStdString(digest));
}

bool WriteCacheFile(const QString& file, const std::vector<char>& bytes)
{
    // A half-written picture must never be taken for a cached one.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!bytes.empty() && out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        out.cancelWriting();
        return false;
    }
    // QSaveFile collects the bytes in a temporary file and only this call puts it in place, so an
    // earlier picture survives any failure above.
    return out.commit();
}

QString ProposedSaveName()
{
    const QString folder = QUrl(SavePaths::PicturePathUrl()).toLocalFile();
    // QDir takes an empty path as the current directory, which exists, so without the first test
    // the name would become "/未命名".
    if (!folder.isEmpty() && QDir(folder).exists())
        return QDir::cleanPath(folder) + QCoreApplication::translate("AlarmPicFiles", "/未命名");
    return QCoreApplication::translate("AlarmPicFiles", "未命名");
}

}  // namespace AlarmPicFiles
