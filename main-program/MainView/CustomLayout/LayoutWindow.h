#pragma once

// Where one window of a custom layout goes in the grid: the cell it starts at, its row and column,
// and how many rows and columns it spans.
struct LayoutWindow
{
    int cell = 0;
    int row = 0;
    int column = 0;
    int span = 1;

    bool operator==(const LayoutWindow& other) const
    {
        return cell == other.cell && row == other.row && column == other.column && span == other.span;
    }
};
