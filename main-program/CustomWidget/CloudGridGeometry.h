#pragma once
// Layout of the cloud service page's painted lists: the device rows, the day tiles of the date
// grid and the file tiles of the hour blocks. Qt Core only; any thread.
#include <QPoint>
#include <QString>
#include <QStringList>

namespace CloudGrid {

constexpr int kDeviceRowHeight = 70;
constexpr int kDeviceLineChars = 7;

constexpr int kColumnPitch = 140;
constexpr int kDateRowPitch = 140;
constexpr int kDateTileSize = 120;
constexpr int kDateBlockExtra = 23;
constexpr int kDateGridTop = 22;

constexpr int kFileRowPitch = 110;
constexpr int kFileTileWidth = 120;
constexpr int kFileTileHeight = 90;
constexpr int kFileBlockExtra = 40;
constexpr int kFileGridTop = 24;

// Tiles per row at a grid width: (w − 50) / 140, and at least one, so a narrow or not yet
// resized grid still lays its tiles out.
int Columns(int width);
// Rows for count tiles, rounded up.
int Rows(int count, int columns);

// The top-left corner of tile n, counted row by row.
QPoint DateTilePosition(int n, int columns);
QPoint FileTilePosition(int n, int columns);
int DateBlockHeight(int rows);
int FileBlockHeight(int rows);

// The text lines of a device row: the nickname, split after 7 characters onto a second line,
// or the id in decimal on one line when there is no nickname.
QStringList DeviceRowLines(const QString& nickname, int id);

// "HH:00-HH:00" of a two-digit hour and the next one.
QString HourTitle(const QString& hour);
// "HH:MM" of two numbers.
QString ClockText(int hour, int minute);

}  // namespace CloudGrid
