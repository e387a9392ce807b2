/*
 * Keeps the save locations and the loop flag in one process-wide record behind a mutex. Getters
 * and setters copy a single value under the lock, while Load replaces all three together. The
 * folder functions fetch the URL text through the getters and convert it afterwards, so the
 * conversion runs without the lock.
 */
#include "SavePaths.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QUrl>

namespace SavePaths {

namespace {

constexpr const char* kRecordPathKey = "Path/recordPath";
constexpr const char* kPicturePathKey = "Path/picPath";
constexpr const char* kLoopRecordKey = "SystemConfig/openLoopRecordFlag";

QString DefaultUrl(const char* folder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(documents + folder).toString();
}

struct Values {
    QMutex lock;  // guards the three fields
    QString recordUrl = DefaultUrl("/Vyr/Record/");
    QString pictureUrl = DefaultUrl("/Vyr/Screenshot/");
    bool loop = false;
};

// Built on the first call, which is when the default URLs are computed; C++ makes that
// initialisation safe between threads.
Values& Current()
{
    static Values values;
    return values;
}

QString LocalFolder(const QString& url)
{
    QString path = QUrl(url).toLocalFile();
    // An empty path, which toLocalFile gives for a URL that is not a local file, stays empty; with
    // a slash added it would name the root folder.
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path;
}

}  // namespace

QString RecordPathUrl()
{
    QMutexLocker locker(&Current().lock);
    return Current().recordUrl;
}

void SetRecordPathUrl(const QString& url)
{
    QMutexLocker locker(&Current().lock);
    Current().recordUrl = url;
}

QString PicturePathUrl()
{
    QMutexLocker locker(&Current().lock);
    return Current().pictureUrl;
}

void SetPicturePathUrl(const QString& url)
{
    QMutexLocker locker(&Current().lock);
    Current().pictureUrl = url;
}

bool LoopRecording()
{
    QMutexLocker locker(&Current().lock);
    return Current().loop;
}

void SetLoopRecording(bool on)
{
    QMutexLocker locker(&Current().lock);
    Current().loop = on;
}

QString RecordFolder()
{
    return LocalFolder(RecordPathUrl());
}

QString PictureFolder()
{
    return LocalFolder(PicturePathUrl());
}

void Load(const QSettings& settings)
{
    const QString record = settings.value(kRecordPathKey, DefaultUrl("/Vyr/Record/")).toString();
    const QString picture = settings.value(kPicturePathKey, DefaultUrl("/Vyr/Screenshot/")).toString();
    const bool loop = settings.value(kLoopRecordKey, false).toBool();
    // Taken only after the settings are read, so no other thread waits on the store or sees a mix
    // of old and new values.
    QMutexLocker locker(&Current().lock);
    Current().recordUrl = record;
    Current().pictureUrl = picture;
    Current().loop = loop;
}

}  // namespace SavePaths
