#pragma once
// The desktop's own dialogs and the file manager, behind seams so that tests answer in their
// place. GUI thread only.
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace DesktopSeams {

using ChooseFolderFn = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
using ChooseSaveFileFn =
    std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;
using OpenUrlFn = std::function<bool(const QUrl& url)>;

// QFileDialog::getExistingDirectory, directories only, symbolic links kept.
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start);
// QFileDialog::getSaveFileName.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
// QDesktopServices::openUrl.
bool OpenUrl(const QUrl& url);

// Empty functions put the desktop's own back.
void SetChooseFolder(ChooseFolderFn fn);
void SetChooseSaveFile(ChooseSaveFileFn fn);
void SetOpenUrl(OpenUrlFn fn);

}  // namespace DesktopSeams
