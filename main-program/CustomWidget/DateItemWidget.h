/*
 * Declares a widget that keeps its hover and press state as tile numbers, counted from 0 in the
 * order of the day list, and its layout as a map from those numbers to positions.
 */
#pragma once

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

// One month block of the cloud date grid: a 120 px tile per day with recordings; a press marks
// a day, a double click opens it. GUI thread only.
class DateItemWidget : public QWidget
{
    Q_OBJECT

public:
    // A column count below 1 is taken as 1. Both counts hold until a resize event recomputes them
    // from the width and the number of days.
    DateItemWidget(QString month, int columns, int rows, QWidget* parent = nullptr);

    void SetDays(const QStringList& days);

    QString Month() const { return m_month; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int PressedTile() const { return m_pressedTile; }
    // A number without a tile gives (0, 0).
    QPoint TilePosition(int n) const { return m_positions.value(n); }

public slots:
    void OtherMonthClick(QString month);

signals:
    void sigShowVideoList(QString& date);
    void sigClick(QString month);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LayOut();
    int TileAt(QPoint point) const;

    int m_hoverTile = 0;
    int m_lastHoverTile = 10000;
    // Above the tile numbers of a month, which has at most 31 days, so no tile is marked before
    // the first press.
    int m_pressedTile = 100;
    int m_lastPressedTile = 100;
    bool m_onTile = false;
    bool m_otherMonthChosen = false;
    QColor m_background{"#ffffff"};
    QPixmap m_icon;
    QStringList m_days;
    QString m_month;
    int m_columns;
    int m_rows;
    QMap<int, QPoint> m_positions;
};
