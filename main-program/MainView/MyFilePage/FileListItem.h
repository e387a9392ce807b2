#pragma once
// The painted column of tiles inside a saved-files list: one 174 x 100 tile per file, 10 px
// apart, with the file's creation time on a dark band. Only the tiles inside the drawing window
// (the part the scroll area shows) are painted. A press selects a tile, a double click opens the
// selected one, a right click asks for the file menu. GUI thread only.
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>

class FileListItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 189;
    static constexpr int kTileStep = 112;
    static constexpr int kInitialVisibleHeight = 560;

    explicit FileListItem(QWidget* parent = nullptr);

    // Height of the column for count files.
    static int HeightFor(int count) { return count > 0 ? kTileStep * count - 8 : 0; }
    // Top-left corner of tile i.
    static QPoint TileAt(int i) { return QPoint(6, 2 + kTileStep * i); }

    // Replaces the files, the positions and the cached thumbnails; the selection stays.
    void SetFiles(const QList<QFileInfo>& files, int scrollValue);
    const QList<QFileInfo>& Files() const { return m_files; }
    int ItemHeight() const { return HeightFor(m_files.size()); }
    int SelectedIndex() const { return m_selected; }
    int VisibleHeight() const { return m_visibleHeight; }
    QRect DrawWindow() const { return m_window; }
    // The index of the tile whose hit area holds point, or -1.
    int TileIndexAt(const QPoint& point) const;

public slots:
    void DrawRectChange(int x, int y);
    void DrawRectChange(int x, int y, int h);
    void SetDrawH(int h);

signals:
    void sigOpen(int row);
    void sigShowMenu(QPoint point, int curRow);

protected:
    // Fills the 174 x 100 face of tile i at topLeft.
    virtual void DrawFace(QPainter& painter, int i, const QPoint& topLeft, bool hovered) = 0;
    // The band's colour for tile i.
    virtual QColor BandColor(bool hovered) const;
    virtual void ClearCache() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QList<QFileInfo> m_files;
    bool m_inside = false;
    int m_hovered = 0;
    int m_lastHovered = -1;
    QRect m_lastHoveredRect;
    int m_selected = -1;
    QRect m_window;
    int m_visibleHeight = kInitialVisibleHeight;
    int m_scrollValue = 0;
};

// Picture tiles: the picture scaled to the tile, decoded once per SetFiles.
class MyPicListItem : public FileListItem {
    Q_OBJECT
public:
    using Loader = std::function<QImage(const QString& path)>;
    explicit MyPicListItem(QWidget* parent = nullptr);
    // Test seam: how a thumbnail's picture is read; empty puts QImage back.
    static void SetLoader(Loader loader);

protected:
    void DrawFace(QPainter& painter, int i, const QPoint& topLeft, bool hovered) override;
    void ClearCache() override { m_thumbnails.clear(); }

private:
    QMap<int, QPixmap> m_thumbnails;
};

// Recording tiles: a grey box with the play icon.
class MyVideoListItem : public FileListItem {
    Q_OBJECT
public:
    explicit MyVideoListItem(QWidget* parent = nullptr);

protected:
    void DrawFace(QPainter& painter, int i, const QPoint& topLeft, bool hovered) override;
    QColor BandColor(bool hovered) const override;

private:
    QPixmap m_playHovered;
    QPixmap m_play;
};
