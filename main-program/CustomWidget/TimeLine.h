#pragma once

#include "TimeLineGeometry.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

// The painted 24-hour axis: base bar, ticks and labels, one segment per recording and the play
// marker, which the user drags and double-clicks. Only the paint window, the part the scroll area
// shows, is copied to the screen. GUI thread only.
class TimeLine : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int curClickX READ curClickX WRITE setCurClickX NOTIFY curClickXChanged)

public:
    explicit TimeLine(QWidget* parent = nullptr);

    int curClickX() const { return m_curClickX; }
    void setCurClickX(int x);

    // Each keeps a copy of its list and rebuilds the segments from it; the other list stays.
    void SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list);
    void SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list);
    // 0..3; the marker keeps its time, the scroll position its pixels.
    void SetZoom(int index);
    // "yyyy/MM/dd HH:mm:ss"; ignored while the user drags the marker.
    void SetPlayTime(const QString& time);
    void SetScrollValue(int value);
    // The visible part: visibleWidth columns from scrollValue (at most the axis width).
    void SetShowRange(int scrollValue, int visibleWidth);
    // Columns first..last become the paint window.
    void SetPaintColumns(int first, int last);
    // "HH:mm:ss" under the marker.
    QString GetClickTime() const;

    int AxisWidth() const { return TimeLineGeometry::Zoom(m_zoom).width; }
    int ScrollValue() const { return m_scrollValue; }
    int VisibleWidth() const { return m_visibleWidth; }
    bool IsDragging() const { return m_dragging; }
    QRect PaintWindow() const { return m_paintWindow; }
    const QList<TimeLineGeometry::TimeSegment>& Segments() const { return m_segments; }

signals:
    void sigShowCurTime(QString curTime, int curShowX);
    void sigHideCurTime();
    void sigPlayVideo(QString time);
    void curClickXChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void RebuildSegments();
    // Repaints the marker's strip before and after the move.
    void MoveMarker(int x, bool notify);
    void UpdateMarker();
    void DrawAxis(QPainter& painter) const;

    int m_scrollValue = 0;
    bool m_dragging = false;
    int m_zoom = 0;
    int m_curClickX = 0;
    int m_lastDoubleClickX = 0;
    QPoint m_lastMousePos;
    QRect m_paintWindow{0, 0, -1, -1};
    int m_visibleWidth = 523;
    YK::Protocol::Device::TFCard::VideoInfoList m_tfList;
    YK::Protocol::CloudDisk::VideoInfoList m_cloudList;
    QList<TimeLineGeometry::TimeSegment> m_segments;
};
