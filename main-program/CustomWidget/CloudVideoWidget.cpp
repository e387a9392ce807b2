/*
 * Shows recordings grouped by hour in a scrolling panel, one block per hour, from either of two
 * kinds of list. SetVideoList and SetCloudStorageList each run StartGrid, then AddBlock for every
 * hour, then FinishGrid, carrying a running height that is finally fixed on the panel. The mode
 * they set tells FileCounts which list to read when resizeEvent works the height out again. Play
 * signals of the blocks are passed on as this widget's own, while thumbnails go down to a block
 * through SetImage by hour index.
 */
#include "CloudVideoWidget.h"

#include "CloudGridGeometry.h"
#include "VideoItemWigdet.h"

#include "widgets/ScrollArea.h"

#include <QResizeEvent>
#include <QVBoxLayout>

CloudVideoWidget::CloudVideoWidget(QWidget* parent)
    : QWidget(parent)
{
    RegisterRecordingMetaTypes();
    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &CloudVideoWidget::scrollAreaHeightChanged, this, [this] {
        if (m_panel)
            m_panel->setFixedHeight(m_scrollAreaHeight);
    });
}

// The emit is what applies the height: the constructor's lambda receives it and fixes the panel.
void CloudVideoWidget::setScrollAreaHeight(int height)
{
    m_scrollAreaHeight = height;
    emit scrollAreaHeightChanged();
}

// Stores the list and signals the change but builds no blocks; the capitalised SetVideoList does
// that.
void CloudVideoWidget::setVideoList(const QList<CloudDiskTime>& list)
{
    m_videoList = list;
    emit videoListChanged();
}

void CloudVideoWidget::setCloudSVideoList(const QList<CloudStorageTime>& list)
{
    m_cloudSVideoList = list;
    emit cloudSVideoListChanged();
}

int CloudVideoWidget::StartGrid()
{
    m_columns = m_rows = 0;
    m_blocks.clear();
    // The blocks are children of the old panel and are deleted with it, so m_blocks has to be
    // emptied as well. With no panel in the area takeWidget returns null, and the delete does
    // nothing.
    delete m_scrollArea->takeWidget();

    m_panel = new QYkWidget::Widget();
    m_panel->SetRadius(0);
    m_panel->setFixedWidth(m_width);
    m_panel->SetBackgroundColor(QStringLiteral("#ffffff"));
    m_scrollArea->setWidget(m_panel);
    // Qt drops this connection when the panel is deleted, so rebuilding the grid does not pile up
    // receivers.
    connect(this, &CloudVideoWidget::sigResizeWidth, m_panel, &QWidget::setFixedWidth);
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    m_columns = CloudGrid::Columns(m_width);
    m_panelLayout->addSpacing(22);
    return CloudGrid::kFileGridTop;
}

VideoItemWigdet* CloudVideoWidget::AddBlock(const QString& hour, int fileCount, int& height)
{
    // With 5 columns, 8 files take 2 rows, so the block is 110 * 2 + 40 = 260 px high and height
    // grows by the same amount.
    m_rows = CloudGrid::Rows(fileCount, m_columns);
    auto* block = new VideoItemWigdet(hour, m_columns, m_rows, m_panel);
    block->setFixedHeight(CloudGrid::FileBlockHeight(m_rows));
    m_blocks.append(block);
    m_panelLayout->addWidget(block);
    height += CloudGrid::FileBlockHeight(m_rows);
    return block;
}

void CloudVideoWidget::FinishGrid(int height)
{
    // Takes up spare height below the last block, so the blocks keep their place at the top.
    m_panelLayout->addStretch();
    setScrollAreaHeight(height);
}

void CloudVideoWidget::SetVideoList(const QList<CloudDiskTime>& list)
{
    m_videoList = list;
    m_mode = 0;
    int height = StartGrid();
    for (const CloudDiskTime& hour : m_videoList) {
        VideoItemWigdet* block = AddBlock(hour.hour, hour.files.size(), height);
        block->SetVideoList(hour.files);
        connect(block, &VideoItemWigdet::sigPlayVideo, this, &CloudVideoWidget::sigPlayVideo);
    }
    FinishGrid(height);
}

void CloudVideoWidget::SetCloudStorageList(const QList<CloudStorageTime>& list)
{
    m_cloudSVideoList = list;
    m_mode = 1;
    int height = StartGrid();
    for (const CloudStorageTime& hour : m_cloudSVideoList) {
        VideoItemWigdet* block = AddBlock(hour.hour, hour.files.size(), height);
        block->SetCloudStorageList(hour.files);
        connect(block, &VideoItemWigdet::sigPlayCloudStorageVideo, this, &CloudVideoWidget::sigPlayCloudStorageVideo);
    }
    FinishGrid(height);
}

void CloudVideoWidget::SetImage(int itemNum, int imageNum, const QImage& image)
{
    // A late thumbnail of a list that was replaced has no block to go to.
    if (itemNum < 0 || itemNum >= m_blocks.size())
        return;
    m_blocks[itemNum]->SetImage(imageNum, image);
}

QList<int> CloudVideoWidget::FileCounts() const
{
    QList<int> counts;
    // Setting one kind of list leaves the other's old content in place, so the mode has to decide
    // which one counts.
    if (m_mode == 0) {
        for (const CloudDiskTime& hour : m_videoList)
            counts.append(hour.files.size());
    } else {
        for (const CloudStorageTime& hour : m_cloudSVideoList)
            counts.append(hour.files.size());
    }
    return counts;
}

void CloudVideoWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_width = event->size().width();
    // Placed rather than fixed in a layout, so the grid can narrow again.
    m_scrollArea->setGeometry(0, 0, m_width - 2, event->size().height());
    emit sigResizeWidth(m_width);
    // At width 890 there are 6 columns; hours of 7 and 2 files then need 2 rows and 1 row, giving
    // 24 + 260 + 150 = 434 px.
    m_columns = CloudGrid::Columns(m_width);
    int height = CloudGrid::kFileGridTop;
    for (int count : FileCounts())
        height += CloudGrid::FileBlockHeight(CloudGrid::Rows(count, m_columns));
    // A resize can come before the first list, when there is no panel to size yet.
    if (m_panel)
        m_panel->setFixedHeight(height);
}
