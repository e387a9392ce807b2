#pragma once

#include <QListWidget>

namespace QYkWidget {

// A transparent list of row widgets, scrolled by pixel, with paddings from its style sheet.
// GUI thread only.
class ListView : public QListWidget
{
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);

    // Top, right, bottom, left, as in the style sheet.
    void SetPaddings(int top, int right, int bottom, int left);
    // Appends w as a row of its current size.
    void AddItemWidget(QWidget* w);
    void UpdateStyleSheet();

private:
    int m_paddings[4] = {0, 0, 0, 0};
};

}  // namespace QYkWidget
