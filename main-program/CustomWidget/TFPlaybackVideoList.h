#pragma once
// The recording strip: one painted tile per recording file of a day, scrolled by arrows, wheel
// and drag, selected by a click and played by a double-click. GUI thread only.
#include "RecordingKind.h"
#include "widgets/Widget.h"

#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class ListWidget;
class LoadingWidget;
class QPropertyAnimation;
class QScrollArea;
class QStackedLayout;

namespace QYkWidget {
class IButton;
}

// The painted row of tiles; only tiles near the paint window are drawn, so a long day stays
// cheap to paint.
class TFPlaybackVideoItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTileWidth = 106;
    static constexpr int kTileHeight = 60;
    static constexpr int kTilePitch = 108;

    explicit TFPlaybackVideoItem(QWidget* parent = nullptr);

    // Each replaces the tiles with the list's; the selection stays, a played tile plays again.
    void SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list, const QString& date);
    void SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list, const QString& date);
    void SelectItem(int row);

    int SelectedRow() const { return m_selectedRow; }
    QRect PaintWindow() const { return m_paintWindow; }
    int VisibleWidth() const { return m_visibleWidth; }
    int Count() const { return m_tiles.size(); }
    // The kind of tile a row shows.
    RecordingKind KindOfRow(int row) const;

public slots:
    // Paint window from (x, y) over the visible width, or over w columns.
    void DrawRectChange(int x, int y);
    void DrawRectChange(int x, int y, int w);
    void SetDrawW(int drawW);

signals:
    void sigPlayVideo(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The facts one tile shows, whichever list it comes from.
    struct Tile {
        RecordingKind kind;
        int hour;
        int minute;
        int second;
        int64_t length;
    };

    void TakeTiles(QVector<Tile> tiles, const QString& date);
    int RowAt(QPoint point) const;
    QRect TileRect(int row) const;
    void DrawTile(QPainter& painter, int row, const QSize& sampleSize) const;

    QPixmap m_ordinaryIcon;
    QPixmap m_alarmIcon;
    QPixmap m_condensedIcon;
    QVector<Tile> m_tiles;
    QString m_date;
    QMap<int, QPoint> m_positions;
    int m_selectedRow = 0;
    int m_previousSelectedRow = 1000;
    QRect m_selectedRect{0, 0, -1, -1};
    int m_lastPlayedRow = 100000;
    QRect m_paintWindow{0, 0, -1, -1};
    int m_visibleWidth = 538;
    int m_drawW = 578;  // the strip's width
    QPoint m_pressPoint;
    QPoint m_releasePoint;
};

// The frame: arrows, the scroll area and the list, loading and empty pages.
class TFPlaybackVideoList : public QYkWidget::Widget
{
    Q_OBJECT
    Q_PROPERTY(int scrollAreaWidth READ scrollAreaWidth WRITE setScrollAreaWidth NOTIFY scrollAreaWidthChanged)

public:
    explicit TFPlaybackVideoList(QWidget* parent);

    int scrollAreaWidth() const { return m_scrollAreaWidth; }
    void setScrollAreaWidth(int width);

    // Scroll to the start and show the list, or the empty page for an empty list.
    void SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list, const QString& date);
    void SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list, const QString& date);
    // Empties the tiles; the page and the scroll position stay.
    void ClearVideoList();
    // Scrolls, without animation, so the row shows first (or the row's end shows last) and selects it.
    void SelectItem(int row);
    int GetSelectedRow() const;

    TFPlaybackVideoItem* Item() const { return m_item; }
    int CurrentPage() const;
    int ScrollValue() const;
    bool IsAnimating() const;

public slots:
    void StartSearch();
    void SearchFinish();

signals:
    void scrollAreaWidthChanged();
    void sigPlayVideo(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* BuildListPage();
    QWidget* BuildEmptyPage();
    void ShowList(int count);
    void ScrollLeft();
    void ScrollRight();
    void AnimateTo(int value);
    int ScrollMaximum() const;

    QScrollArea* m_scrollArea = nullptr;
    ListWidget* m_listWidget = nullptr;
    TFPlaybackVideoItem* m_item = nullptr;
    QYkWidget::IButton* m_leftButton = nullptr;
    QYkWidget::IButton* m_rightButton = nullptr;
    LoadingWidget* m_loading = nullptr;
    QStackedLayout* m_pages = nullptr;
    QPropertyAnimation* m_animation = nullptr;
    int m_scrollAreaWidth = 0;
    int m_listWidth = 538;
    int m_screenWidth = 0;
    bool m_dragging = false;
    QPoint m_lastMousePoint;
};
