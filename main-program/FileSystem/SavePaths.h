#pragma once
// Where recordings and pictures are saved, and whether loop recording is on: values
// the settings page keeps for the whole program ("Path/recordPath", "Path/picPath",
// "SystemConfig/openLoopRecordFlag"). Folders are held as local-file URL texts, as the
// settings store them; readers turn them into local paths.
#include <QSettings>
#include <QString>

namespace SavePaths {

// Any thread. The record folder as a local-file URL text; by default "/Vyr/Record/"
// under the documents folder.
QString RecordPathUrl();
// Any thread.
void SetRecordPathUrl(const QString& url);
// Any thread. The picture folder; by default "/Vyr/Screenshot/" under the documents folder.
QString PicturePathUrl();
// Any thread.
void SetPicturePathUrl(const QString& url);
// Any thread. Off by default.
bool LoopRecording();
// Any thread.
void SetLoopRecording(bool on);

// Any thread. The folders as local paths (QUrl::toLocalFile), ending with "/".
QString RecordFolder();
QString PictureFolder();

// Any thread. Takes the three values from the settings store, defaults where missing.
void Load(const QSettings& settings);

}  // namespace SavePaths
