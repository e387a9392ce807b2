/*
 * Paints the day axis and turns mouse input on it into times. The marker is stored as a pixel
 * column, m_curClickX, and becomes a time only through the axis width of the current zoom, so a
 * zoom change has to convert both the marker and the segments. The list setters fill m_segments,
 * and painting draws the full axis off screen and copies the paint window. The owner has to report
 * the scroll value and the visible range, because dragging is limited by them. While dragging,
 * marker moves announce their time through curClickXChanged().
 */
#include "TimeLine.h"

#include "widgets/FontFamilies.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

using namespace TimeLineGeometry;

namespace {

const QColor kBackground("#f7f7f7");
const QColor kGrey("#999999");
const QColor kMarker("#4c84ff");

// The marker's triangle reaches 4 px either side; the strip repainted around a move.
constexpr int kMarkerReach = 4;

}  // namespace

TimeLine::TimeLine(QWidget* parent)
    : QWidget(parent)
{
    // Move events now arrive without a pressed button too, which is why mouseMoveEvent() tests
    // m_dragging first.
    setMouseTracking(true);
    setFixedWidth(AxisWidth());
    setFixedHeight(kAxisHeight);
    // Time announcements go out only during a drag. The x sent is relative to the visible part: a
    // marker at 700 with a scroll value of 500 is reported as 200.
    connect(this, &TimeLine::curClickXChanged, this, [this] {
        if (m_dragging)
            emit sigShowCurTime(GetClickTime(), m_curClickX - m_scrollValue);
    });
}

void TimeLine::setCurClickX(int x)
{
    m_curClickX = x;
    emit curClickXChanged();
}

void TimeLine::SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list)
{
    m_tfList = list;
    m_segments = TimeLineGeometry::Segments(m_tfList, AxisWidth());
    update();
}

void TimeLine::SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list)
{
    m_cloudList = list;
    m_segments = TimeLineGeometry::Segments(m_cloudList, AxisWidth());
    update();
}

void TimeLine::SetZoom(int index)
{
    const int oldWidth = AxisWidth();
    m_zoom = std::clamp(index, 0, kZoomSteps - 1);
    const int newWidth = AxisWidth();
    // Scales the column with the axis: 576 of 1152 px becomes 960 of 1920 px, noon in both cases.
    // The old width must be read before m_zoom changes.
    m_curClickX = int(int64_t(m_curClickX) * newWidth / oldWidth);
    setFixedWidth(newWidth);
    // Segments hold pixel positions, so they are only valid for the width they were built with.
    RebuildSegments();
    update();
}

void TimeLine::RebuildSegments()
{
    // The memory-card list is used only while the cloud list is empty.
    if (!m_cloudList.empty())
        m_segments = TimeLineGeometry::Segments(m_cloudList, AxisWidth());
    else if (!m_tfList.empty())
        m_segments = TimeLineGeometry::Segments(m_tfList, AxisWidth());
}

void TimeLine::SetPlayTime(const QString& time)
{
    // Without the length test an empty string would parse as 00:00:00 and send the marker to the
    // start of the axis.
    if (m_dragging || time.size() < 19)
        return;
    // The fields are cut out by position: hour at 11, minute at 14, second at 17. A time of
    // 06:00:00 on the 1152 px axis puts the marker at 288.
    const int h = time.midRef(11, 2).toInt();
    const int m = time.midRef(14, 2).toInt();
    const int s = time.midRef(17, 2).toInt();
    // Marks the old position for repainting, so it must come before m_curClickX changes; the
    // second call marks the new one.
    UpdateMarker();
    m_curClickX = XOfTime(h, m, s, AxisWidth());
    UpdateMarker();
}

void TimeLine::SetScrollValue(int value)
{
    m_scrollValue = value;
}

void TimeLine::SetShowRange(int scrollValue, int visibleWidth)
{
    m_visibleWidth = std::min(visibleWidth, AxisWidth());
    // The last column is inclusive, hence the -1: scroll value 100 and width 523 give columns 100
    // to 622.
    SetPaintColumns(scrollValue, scrollValue + m_visibleWidth - 1);
}

void TimeLine::SetPaintColumns(int first, int last)
{
    m_paintWindow = QRect(QPoint(first, 0), QPoint(last, kAxisHeight - 1));
    update();
}

QString TimeLine::GetClickTime() const
{
    return TimeAtX(m_curClickX, AxisWidth());
}

void TimeLine::UpdateMarker()
{
    update(QRect(m_curClickX - kMarkerReach, 0, 2 * kMarkerReach, kAxisHeight));
}

void TimeLine::MoveMarker(int x, bool notify)
{
    UpdateMarker();
    m_curClickX = x;
    UpdateMarker();
    if (notify)
        emit curClickXChanged();
}

void TimeLine::paintEvent(QPaintEvent*)
{
    // The window starts out invalid, so nothing is painted until a range has been set.
    if (!m_paintWindow.isValid())
        return;
    QPixmap pixmap(size());
    pixmap.fill(kBackground);
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        DrawAxis(painter);
    }
    QPainter painter(this);
    // Pixmap and widget share the same coordinates, so the window is copied to the place it was
    // taken from.
    painter.drawPixmap(m_paintWindow.topLeft(), pixmap, m_paintWindow);
}

void TimeLine::DrawAxis(QPainter& painter) const
{
    const int width = AxisWidth();
    // The order sets what lies on top: base bar, segments, ticks with labels, then the marker.
    painter.setBrush(kGrey);
    painter.drawRoundedRect(QRect(0, kBarTop, width, kBarHeight), 3, 3);

    for (const TimeSegment& segment : m_segments) {
        painter.setBrush(QColor(segment.color));
        if (IsStub(segment, width))
            painter.drawRoundedRect(SegmentRect(segment, width), 3, 3);
        else
            painter.drawRect(SegmentRect(segment, width));
    }

    QFont font(QYkWidget::FontFamilies().value(1));
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const Tick& tick : Ticks(m_zoom)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kGrey);
        // Both kinds of tick end at y = 31, where the bar begins: 25 + 6 for minor and 19 + 12 for
        // major ones.
        if (!tick.major) {
            painter.drawRect(tick.x, 25, 1, 6);
            continue;
        }
        painter.drawRect(tick.x, 19, 1, 12);
        const QSize text = metrics.size(Qt::TextSingleLine, tick.label);
        painter.setPen(kGrey);
        painter.drawText(QRect(QPoint(tick.x - text.width() / 2, 4), text), Qt::AlignHCenter, tick.label);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(kMarker);
    const int x = m_curClickX;
    // The tip touches the bottom of the bar (31 + 5 = 36) and the base lies on the lower edge of
    // the axis at 40.
    const QPoint triangle[] = {{x, 36}, {x - 4, 40}, {x + 4, 40}};
    painter.drawPolygon(triangle, 3);
    painter.drawRect(x, 0, 1, 36);
}

void TimeLine::mousePressEvent(QMouseEvent* event)
{
    // Set before the marker moves, since the handler connected in the constructor stays silent
    // unless a drag is on.
    m_dragging = true;
    m_lastMousePos = event->pos();
    if (event->pos().x() != m_curClickX)
        MoveMarker(event->pos().x(), true);
}

void TimeLine::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const int e = event->pos().x();
    const int left = m_scrollValue;
    const int right = m_scrollValue + m_visibleWidth;
    if (e > right) {
        MoveMarker(right, true);
        m_lastMousePos = QPoint(right, 0);
        // Has to follow MoveMarker(), which announces a time and would otherwise leave it showing
        // while the pointer is outside the visible part.
        emit sigHideCurTime();
    } else if (e < left) {
        MoveMarker(left, true);
        m_lastMousePos = QPoint(left, 0);
        emit sigHideCurTime();
    } else {
        // Moves by the pointer's step since the last event. The branches above store the edge as
        // the last position, so a pointer coming back in picks the marker up from there.
        MoveMarker(m_curClickX + e - m_lastMousePos.x(), true);
        m_lastMousePos = event->pos();
    }
}

void TimeLine::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    emit sigHideCurTime();
}

void TimeLine::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    // A repeated double-click on the same column does not request playback again.
    if (x == m_lastDoubleClickX)
        return;
    m_lastDoubleClickX = x;
    emit sigPlayVideo(TimeAtX(x, AxisWidth()));
}
