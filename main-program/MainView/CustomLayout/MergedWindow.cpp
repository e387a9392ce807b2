/*
 * Checks a square against its grid, lists its cells and converts it to and from the stored map.
 * Reading accepts any three integers, even ones that fit no grid, so FitsIn() has to be asked
 * separately once the grid size is known.
 */
#include "MergedWindow.h"

namespace {

bool ReadInt(const QVariantMap& map, const QString& key, int& out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return false;
    bool ok = false;
    const int value = it->toInt(&ok);
    if (ok)
        out = value;
    return ok;
}

}  // namespace

bool MergedWindow::FitsIn(int gridSize) const
{
    // The side is checked first, so the subtractions stay small and a huge stored x cannot
    // overflow as x + side could. In a grid of 4, a side of 3 allows x and y of 0 or 1.
    return side >= 2 && side < gridSize && x >= 0 && y >= 0 && x <= gridSize - side && y <= gridSize - side;
}

QVector<int> MergedWindow::Cells(int gridSize) const
{
    QVector<int> cells;
    if (!FitsIn(gridSize))
        return cells;
    cells.reserve(side * side);
    // For x 1, y 1, side 2 in a grid of 4 this gives 5, 6, 9, 10.
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j)
            cells.append((x + j) + (y + i) * gridSize);
    }
    return cells;
}

// The name saved layouts already use for a cell's side in the settings file; a new name
// would leave every saved layout unreadable.
const QString MergedWindow::kSideKey = QStringLiteral("spec");

QVariantMap MergedWindow::ToVariant() const
{
    return QVariantMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {kSideKey, side}};
}

bool MergedWindow::FromVariant(const QVariant& value, MergedWindow& window)
{
    if (value.type() != QVariant::Map)
        return false;
    const QVariantMap map = value.toMap();
    MergedWindow read;
    if (!ReadInt(map, QStringLiteral("x"), read.x) || !ReadInt(map, QStringLiteral("y"), read.y)
        || !ReadInt(map, kSideKey, read.side))
        return false;
    window = read;
    return true;
}
