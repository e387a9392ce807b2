/*
 * Cuts a strip into four equal frames side by side and keeps those from Qt resource paths, which
 * start with a colon, for reuse. Other files are read on each call.
 */
#include "widgets/ImageFrames.h"

#include "FramePainter.h"

#include <QHash>

namespace QYkWidget {

ImageFrames ImageFrames::FromStrip(const QPixmap& strip)
{
    ImageFrames result;
    // Integer division: a strip 130 wide gives frames of 32, and the last 2 columns are dropped.
    result.width = strip.width() / 4;
    result.height = strip.height();
    for (int i = 0; i < 4; ++i)
        result.frames[i] = strip.copy(i * result.width, 0, result.width, result.height);
    return result;
}

ImageFrames ImageFrames::FromFile(const QString& path)
{
    if (!path.startsWith(QLatin1Char(':')))
        return FromStrip(FramePainter::Load(path));
    // Never destroyed: pixmaps must not outlive the application object, static ones would.
    static auto* const builtIn = new QHash<QString, ImageFrames>;
    const auto found = builtIn->constFind(path);
    if (found != builtIn->constEnd())
        return *found;
    return *builtIn->insert(path, FromStrip(FramePainter::Load(path)));
}

}  // namespace QYkWidget
