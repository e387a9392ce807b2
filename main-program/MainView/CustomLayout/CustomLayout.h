#pragma once

#include "LayoutWindow.h"
#include "MergedWindow.h"

#include <QString>
#include <QVariant>
#include <QVector>

// One custom preview layout: a name, a square grid of 3 to 5 cells a side and the merged windows
// on it, in the order they were merged. Merged windows may overlap: the editor never compares them.
// Any thread.
class CustomLayout
{
public:
    static constexpr int kMinGridSize = 3;
    static constexpr int kMaxGridSize = 5;

    CustomLayout() = default;
    CustomLayout(QString name, int gridSize, QVector<MergedWindow> mergedWindows);

    // One element of the stored list. A missing name is an empty text and a missing "locationData"
    // an empty list; anything else that cannot be read makes the layout unusable.
    static CustomLayout FromVariant(const QVariant& element);
    // {"name", the side key of MergedWindow, "locationData"}, as stored.
    QVariantMap ToVariant() const;

    const QString& Name() const { return m_name; }
    int GridSize() const { return m_gridSize; }
    const QVector<MergedWindow>& MergedWindows() const { return m_mergedWindows; }

    // What the preview page asks before it lays a layout out: a grid of 3, 4 or 5 and every merged
    // window inside it with a side from 2 to the grid size - 1.
    bool IsUsable() const;
    // The windows, found by walking the cells row by row: a cell that no merged window covers
    // (other than as its top-left cell) is one window, spanning the square of the last merged
    // window that starts there. A merged window whose top-left cell another one covers gives none.
    // Empty for an unusable layout.
    QVector<LayoutWindow> Windows() const;
    int WindowCount() const { return Windows().size(); }

private:
    QString m_name;
    int m_gridSize = 0;
    QVector<MergedWindow> m_mergedWindows;
    bool m_readable = true;
};
