#pragma once

#include <QScrollArea>

// The toolkit's transparent, frameless scroll area with a thin vertical scroll bar. Views set the
// widget and the scroll bar policies. GUI thread only.
class ScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScrollArea(QWidget* parent = nullptr);
};
