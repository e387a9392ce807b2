#pragma once
// Names of saved recordings and pictures that do not overwrite an existing file.
#include <QDateTime>
#include <QString>

namespace SaveName {

// Any thread. folder/firstName when no such file exists; otherwise the first of
// folder/<id>-<timeText>_1.<suffix>, _2, ... that does not exist.
QString Unique(const QString& folder, const QString& firstName, const QString& id, const QString& timeText,
               const QString& suffix);

// Any thread. A screenshot: "<id>-<yyyyMMddhhmmss>.jpg", numbered as above when taken.
QString Picture(const QString& folder, const QString& id, const QDateTime& time);

}  // namespace SaveName
