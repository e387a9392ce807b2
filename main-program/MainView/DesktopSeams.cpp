/*
 * Each call asks its seam first: a function set there gets the same arguments and its answer is
 * returned directly, without the desktop being involved. A seam starts empty and keeps what its
 * setter stored for later calls until the setter runs again.
 */
#include "DesktopSeams.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace DesktopSeams {
namespace {
ChooseFolderFn& FolderSeam()
{
    // Built on first use, so it is ready even if a setter runs during static initialisation
    // elsewhere.
    static ChooseFolderFn fn;
    return fn;
}
ChooseSaveFileFn& SaveSeam()
{
    static ChooseSaveFileFn fn;
    return fn;
}
OpenUrlFn& UrlSeam()
{
    static OpenUrlFn fn;
    return fn;
}
}  // namespace

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start)
{
    // An empty std::function tests false; calling it would throw, so the test has to come first.
    if (FolderSeam())
        return FolderSeam()(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (SaveSeam())
        return SaveSeam()(parent, caption, start, filter);
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

bool OpenUrl(const QUrl& url)
{
    if (UrlSeam())
        return UrlSeam()(url);
    return QDesktopServices::openUrl(url);
}

void SetChooseFolder(ChooseFolderFn fn) { FolderSeam() = std::move(fn); }
void SetChooseSaveFile(ChooseSaveFileFn fn) { SaveSeam() = std::move(fn); }
void SetOpenUrl(OpenUrlFn fn) { UrlSeam() = std::move(fn); }

}  // namespace DesktopSeams
