/*
 * Reads a window layout from a variant map, writes it back and turns it into the windows of a
 * square grid. FromVariant keeps what it can read and records trouble in m_readable; IsUsable
 * combines that mark with the size limits and the fit of the merged windows, and Windows returns
 * nothing unless it passes.
 */
#include "CustomLayout.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {
const QString kName = QStringLiteral("name");
const QString kLocationData = QStringLiteral("locationData");
}  // namespace

CustomLayout::CustomLayout(QString name, int gridSize, QVector<MergedWindow> mergedWindows)
    : m_name(std::move(name)), m_gridSize(gridSize), m_mergedWindows(std::move(mergedWindows))
{
}

CustomLayout CustomLayout::FromVariant(const QVariant& element)
{
    CustomLayout layout;
    if (element.type() != QVariant::Map) {
        layout.m_readable = false;
        return layout;
    }
    const QVariantMap map = element.toMap();
    layout.m_name = map.value(kName).toString();
    bool ok = false;
    layout.m_gridSize = map.value(MergedWindow::kSideKey).toInt(&ok);
    // A missing or non-numeric side marks the layout unreadable, but reading goes on.
    if (!ok)
        layout.m_readable = false;
    const auto locations = map.constFind(kLocationData);
    // No location list simply means no merged windows.
    if (locations == map.constEnd())
        return layout;
    if (locations->type() != QVariant::List) {
        layout.m_readable = false;
        return layout;
    }
    const QVariantList list = locations->toList();
    layout.m_mergedWindows.reserve(list.size());
    for (const QVariant& value : list) {
        MergedWindow window;
        if (!MergedWindow::FromVariant(value, window)) {
            // One bad entry makes the whole layout unusable, though the others are still kept.
            layout.m_readable = false;
            continue;
        }
        layout.m_mergedWindows.append(window);
    }
    return layout;
}

QVariantMap CustomLayout::ToVariant() const
{
    QVariantList locations;
    locations.reserve(m_mergedWindows.size());
    for (const MergedWindow& window : m_mergedWindows)
        locations.append(window.ToVariant());
    return QVariantMap{{kName, m_name}, {MergedWindow::kSideKey, m_gridSize}, {kLocationData, locations}};
}

bool CustomLayout::IsUsable() const
{
    if (!m_readable || m_gridSize < kMinGridSize || m_gridSize > kMaxGridSize)
        return false;
    return std::all_of(m_mergedWindows.cbegin(), m_mergedWindows.cend(),
                       [this](const MergedWindow& window) { return window.FitsIn(m_gridSize); });
}

QVector<LayoutWindow> CustomLayout::Windows() const
{
    QVector<LayoutWindow> windows;
    if (!IsUsable())
        return windows;
    const int size = m_gridSize;
    // Cells are numbered row by row. On a grid of 3, a window of side 2 at cell 0 covers 1, 3 and
    // 4, which leaves windows at 0 (span 2), 2, 5, 6, 7 and 8.
    QVector<bool> covered(size * size, false);
    QHash<int, int> spanAt;
    for (const MergedWindow& window : m_mergedWindows) {
        const int start = window.StartCell(size);
        spanAt.insert(start, window.side);
        for (int cell : window.Cells(size)) {
            if (cell != start)
                covered[cell] = true;
        }
    }
    for (int cell = 0; cell < size * size; ++cell) {
        if (!covered.at(cell))
            windows.append(LayoutWindow{cell, cell / size, cell % size, spanAt.value(cell, 1)});
    }
    return windows;
}
