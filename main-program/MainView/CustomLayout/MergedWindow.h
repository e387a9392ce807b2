#pragma once

#include <QVariant>
#include <QVector>

// One merged window of a custom layout: the square of side x side cells whose top-left cell is at
// column x, row y. Cells are numbered x + y * gridSize, row by row. Any thread.
struct MergedWindow
{
    int x = 0;
    int y = 0;
    int side = 0;

    // The key under which stored layouts keep a side, for a window and for the grid alike; files
    // written by earlier versions use this text, so it never changes.
    static const QString kSideKey;

    // Inside a grid of gridSize cells a side, with a side from 2 to gridSize - 1.
    bool FitsIn(int gridSize) const;
    int StartCell(int gridSize) const { return x + y * gridSize; }
    // Every cell of the square, the top-left one included, row by row.
    QVector<int> Cells(int gridSize) const;

    // {"x", "y", side key}, as stored.
    QVariantMap ToVariant() const;
    // False, leaving window alone, unless the value is a map with whole numbers under "x", "y" and
    // the side key.
    static bool FromVariant(const QVariant& value, MergedWindow& window);

    bool operator==(const MergedWindow& other) const
    {
        return x == other.x && y == other.y && side == other.side;
    }
};
