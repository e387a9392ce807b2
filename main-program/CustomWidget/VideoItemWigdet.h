#pragma once

#include "RecordingMetaTypes.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

// One hour block of the cloud file grid: a 120 x 90 tile per recording with its thumbnail once it
// arrived, start time and length; a left press plays the file. GUI thread only.
class VideoItemWigdet : public QWidget
{
    Q_OBJECT

public:
    VideoItemWigdet(QString hour, int columns, int rows, QWidget* parent = nullptr);

    void SetVideoList(const QList<CloudDisk::VideoInfo>& files);
    void SetCloudStorageList(const QList<CloudStorage::VideoInfo>& files);
    // Stored at 118 x 64 for tile imageNum; a tile the block does not have is ignored.
    void SetImage(int imageNum, const QImage& image);

    QString Title() const { return m_title; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int TileCount() const { return m_positions.size(); }
    QPoint TilePosition(int n) const { return m_positions.value(n); }
    // The thumbnail tile n shows; null while it shows the placeholder.
    QImage Thumbnail(int n) const { return m_thumbnails.value(n); }

signals:
    void sigPlayVideo(CloudDisk::VideoInfo& info);
    void sigPlayCloudStorageVideo(CloudStorage::VideoInfo& info);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;

private:
    // What a tile shows, whichever list it comes from.
    struct TileLook {
        QColor fill;
        QColor frame;
        QPixmap placeholder;
        QString clock;
        QString length;
    };

    int FileCount() const;
    void LayOut();
    int TileAt(QPoint point) const;
    QRect TileRect(int n) const;
    TileLook LookOf(int n) const;
    void DrawTile(QPainter& painter, int n) const;

    int m_hoverTile = 0;
    int m_lastHoverTile = 10000;
    QRect m_hoverRect;
    bool m_onTile = false;
    QColor m_background{"#ffffff"};
    QPixmap m_fileIcon;
    QPixmap m_playIcon;
    QList<CloudDisk::VideoInfo> m_diskFiles;
    QList<CloudStorage::VideoInfo> m_storageFiles;
    QString m_title;
    int m_columns;
    int m_rows;
    QMap<int, QPoint> m_positions;
    QMap<int, QImage> m_thumbnails;
    QMap<int, QColor> m_tileColors;
    QMap<int, QColor> m_frameColors;
    QMap<int, QPixmap> m_typeIcons;
    bool m_storageMode = false;
};
