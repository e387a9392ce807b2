/*
 * Turns tile counts and grid widths into columns, rows, pixel positions and block heights by
 * stateless integer arithmetic, and formats the device, hour and clock texts.
 */
#include "CloudGridGeometry.h"

#include <algorithm>

namespace CloudGrid {

int Columns(int width)
{
    return std::max(1, (width - 50) / kColumnPitch);
}

int Rows(int count, int columns)
{
    // At least one column keeps the division defined; 13 tiles in 6 columns give (13 + 5) / 6 = 3
    // rows, and no tiles give 0.
    columns = std::max(1, columns);
    return (std::max(0, count) + columns - 1) / columns;
}

QPoint DateTilePosition(int n, int columns)
{
    columns = std::max(1, columns);
    return QPoint(35 + kColumnPitch * (n % columns), 33 + kDateRowPitch * (n / columns));
}

QPoint FileTilePosition(int n, int columns)
{
    columns = std::max(1, columns);
    return QPoint(25 + kColumnPitch * (n % columns), 40 + kFileRowPitch * (n / columns));
}

int DateBlockHeight(int rows)
{
    return kDateRowPitch * rows + kDateBlockExtra;
}

int FileBlockHeight(int rows)
{
    return kFileRowPitch * rows + kFileBlockExtra;
}

QStringList DeviceRowLines(const QString& nickname, int id)
{
    if (nickname.isEmpty())
        return {QString::number(id)};
    if (nickname.size() <= kDeviceLineChars)
        return {nickname};
    return {nickname.left(kDeviceLineChars), nickname.mid(kDeviceLineChars)};
}

QString HourTitle(const QString& hour)
{
    // "23" gives 23:00-24:00, and text that is not a number counts as hour 0.
    const int h = hour.toInt();
    return QString::asprintf("%02d:00-%02d:00", h, h + 1);
}

QString ClockText(int hour, int minute)
{
    return QString::asprintf("%02d:%02d", hour, minute);
}

}  // namespace CloudGrid
