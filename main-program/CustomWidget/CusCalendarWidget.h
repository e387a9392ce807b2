#pragma once

#include <QCalendarWidget>
#include <QRect>

class QTableView;

// The day grid of the date picker: paints the selected day, today and the day under the pointer
// itself and leaves the other cells to Qt. GUI thread only.
class CusCalendarWidget : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit CusCalendarWidget(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;

private:
    void TrackPointer(const QPoint& globalPos);
    void PointerLeft();

    QTableView* m_cellView = nullptr;
    QRect m_hoverSquare;
    QRect m_lastHoverSquare;
    bool m_pointerInside = false;
};
