#pragma once

#include "RecordingMetaTypes.h"
#include "widgets/Widget.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class ScrollArea;
class VideoItemWigdet;

// The cloud file grid of one day: a block per hour with a tile per recording file. The page
// feeds thumbnails by hour and tile index as they arrive. GUI thread only.
class CloudVideoWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int scrollAreaHeight READ scrollAreaHeight WRITE setScrollAreaHeight NOTIFY scrollAreaHeightChanged)
    Q_PROPERTY(QList<CloudDiskTime> videoList READ videoList WRITE setVideoList NOTIFY videoListChanged)
    Q_PROPERTY(QList<CloudStorageTime> cloudSVideoList READ cloudSVideoList WRITE setCloudSVideoList NOTIFY
                   cloudSVideoListChanged)

public:
    explicit CloudVideoWidget(QWidget* parent = nullptr);

    int scrollAreaHeight() const { return m_scrollAreaHeight; }
    void setScrollAreaHeight(int height);
    QList<CloudDiskTime> videoList() const { return m_videoList; }
    QList<CloudStorageTime> cloudSVideoList() const { return m_cloudSVideoList; }
    // The two assign only; SetVideoList and SetCloudStorageList rebuild.
    void setVideoList(const QList<CloudDiskTime>& list);
    void setCloudSVideoList(const QList<CloudStorageTime>& list);

    // Rebuilds the grid from cloud-disk files, or from cloud-storage files.
    void SetVideoList(const QList<CloudDiskTime>& list);
    void SetCloudStorageList(const QList<CloudStorageTime>& list);
    // The thumbnail of tile imageNum in hour block itemNum; a block or tile that is not there is
    // ignored.
    void SetImage(int itemNum, int imageNum, const QImage& image);

    int Columns() const { return m_columns; }
    const QList<VideoItemWigdet*>& Blocks() const { return m_blocks; }
    QWidget* Panel() const { return m_panel; }

signals:
    void scrollAreaHeightChanged();
    void sigResizeWidth(int width);
    void sigPlayVideo(CloudDisk::VideoInfo& info);
    void sigPlayCloudStorageVideo(CloudStorage::VideoInfo& info);
    void videoListChanged();
    void cloudSVideoListChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Empties the grid and starts a new inner panel; returns the height so far.
    int StartGrid();
    VideoItemWigdet* AddBlock(const QString& hour, int fileCount, int& height);
    void FinishGrid(int height);
    QList<int> FileCounts() const;

    int m_width = 0;
    int m_columns = 0;
    int m_rows = 0;
    ScrollArea* m_scrollArea = nullptr;
    QPointer<QYkWidget::Widget> m_panel;
    QVBoxLayout* m_panelLayout = nullptr;
    QList<VideoItemWigdet*> m_blocks;
    int m_mode = 0;  // 0 cloud disk, 1 cloud storage
    QList<CloudDiskTime> m_videoList;
    QList<CloudStorageTime> m_cloudSVideoList;
    int m_scrollAreaHeight = 0;
};
