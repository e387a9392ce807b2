/*
 * Paints one hour's recordings as a grid of tiles and turns presses on them into play signals.
 * Each list setter fills its own list, and m_storageMode says which one counting, drawing and
 * clicking read. The tile number ties the parts together: it is the index into that list and the
 * key of m_positions and m_thumbnails, so LayOut has to run after a change of list or column
 * count. resizeEvent derives columns, rows and height from the width; mouse events find tiles
 * through TileAt and leave the hover state for DrawTile.
 */
#include "VideoItemWigdet.h"

#include "CloudGridGeometry.h"
#include "RecordingKind.h"

#include "widgets/FontFamilies.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Two less than the tile's width: drawn one pixel in, the picture leaves the side edges free for
// the hover frame.
constexpr int kThumbWidth = 118;
constexpr int kThumbHeight = 64;
// Record types outside the tables look like ordinary recordings.
constexpr int kOrdinaryType = 0;

}  // namespace

// columns and rows hold only until the first resizeEvent, which works both out anew from the
// width.
VideoItemWigdet::VideoItemWigdet(QString hour, int columns, int rows, QWidget* parent)
    : QWidget(parent)
    , m_fileIcon(QStringLiteral(":/UI/cloud_icon_videofile.png"))
    , m_playIcon(QStringLiteral(":/UI/cloud_icon_play.png"))
    , m_title(CloudGrid::HourTitle(hour))
    , m_columns(std::max(1, columns))
    , m_rows(rows)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_DeleteOnClose);
    const QPixmap ordinary(QStringLiteral(":/UI/cloud_icon_autovideo.png"));
    // The three maps must have the same keys: LookOf checks a type in m_tileColors alone and then
    // reads all three.
    for (int type : {0, 1, 2}) {
        m_tileColors.insert(type, QColor("#edf2ff"));
        m_frameColors.insert(type, QColor("#6897ff"));
        m_typeIcons.insert(type, ordinary);
    }
    m_tileColors.insert(3, QColor("#ffeded"));
    m_frameColors.insert(3, QColor("#ff6d6d"));
    m_typeIcons.insert(3, QPixmap(QStringLiteral(":/UI/cloud_icon_alarmvideo.png")));
    m_tileColors.insert(4, QColor("#dbfffd"));
    m_frameColors.insert(4, QColor("#3de6dd"));
    m_typeIcons.insert(4, QPixmap(QStringLiteral(":/UI/cloud_icon_miniature.png")));
}

void VideoItemWigdet::SetVideoList(const QList<CloudDisk::VideoInfo>& files)
{
    // Set before LayOut, which counts the files of the current mode. Old thumbnails go, since
    // their tile numbers would put them on the new files.
    m_storageMode = false;
    m_positions.clear();
    m_thumbnails.clear();
    m_diskFiles = files;
    LayOut();
    update();
}

void VideoItemWigdet::SetCloudStorageList(const QList<CloudStorage::VideoInfo>& files)
{
    m_storageMode = true;
    m_positions.clear();
    m_thumbnails.clear();
    // m_diskFiles keeps its entries; the mode hides them.
    m_storageFiles = files;
    LayOut();
    update();
}

int VideoItemWigdet::FileCount() const
{
    return m_storageMode ? m_storageFiles.size() : m_diskFiles.size();
}

void VideoItemWigdet::LayOut()
{
    m_positions.clear();
    const int count = FileCount();
    for (int n = 0; n < count; ++n)
        m_positions.insert(n, CloudGrid::FileTilePosition(n, m_columns));
}

void VideoItemWigdet::SetImage(int imageNum, const QImage& image)
{
    // A late thumbnail, or a bucket with more addresses than files, has no tile to go to.
    if (!m_positions.contains(imageNum))
        return;
    // A null image is stored as null, so DrawTile shows the placeholder. Others are stretched to
    // 118 x 64 whatever their proportions.
    m_thumbnails.insert(imageNum, image.isNull() ? QImage()
                                                 : image.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio,
                                                                Qt::FastTransformation));
    const QPoint tile = m_positions.value(imageNum);
    update(QRect(tile.x(), tile.y(), kThumbWidth, kThumbHeight));
}

QRect VideoItemWigdet::TileRect(int n) const
{
    // An n without a position gives a tile at (0, 0), so n has to come from m_positions or TileAt.
    return QRect(m_positions.value(n), QSize(CloudGrid::kFileTileWidth, CloudGrid::kFileTileHeight));
}

int VideoItemWigdet::TileAt(QPoint point) const
{
    for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it) {
        const QPoint tile = it.value();
        // The edges do not count: a tile at x = 0, 120 wide, is hit from 1 to 119.
        if (tile.x() < point.x() && point.x() < tile.x() + CloudGrid::kFileTileWidth && tile.y() < point.y()
            && point.y() < tile.y() + CloudGrid::kFileTileHeight)
            return it.key();
    }
    return -1;
}

void VideoItemWigdet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Each step feeds the next: width, columns, rows, height, positions. The new height can bring
    // another resizeEvent; with the width unchanged it yields the same height and the chain ends.
    m_columns = CloudGrid::Columns(width());
    m_rows = CloudGrid::Rows(FileCount(), m_columns);
    setFixedHeight(CloudGrid::FileBlockHeight(m_rows));
    LayOut();
}

VideoItemWigdet::TileLook VideoItemWigdet::LookOf(int n) const
{
    if (m_storageMode) {
        const CloudStorage::VideoInfo& file = m_storageFiles[n];
        return {QColor("#EDF2FF"), QColor("#4C84FF"), m_fileIcon, CloudGrid::ClockText(file.startHour, file.startMinute),
                LengthText(file.duration)};
    }
    const CloudDisk::VideoInfo& file = m_diskFiles[n];
    // A type such as 7, which the tables lack, is drawn as type 0.
    const int type = m_tileColors.contains(file.recType) ? file.recType : kOrdinaryType;
    return {m_tileColors.value(type), m_frameColors.value(type), m_typeIcons.value(type),
            CloudGrid::ClockText(HourOf(file.time), MinuteOf(file.time)), LengthText(file.recTimeLength)};
}

void VideoItemWigdet::paintEvent(QPaintEvent* event)
{
    QPixmap pixmap(size());
    pixmap.fill(m_background);
    {
        // The inner block ends this painter before the pixmap is drawn on the widget.
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(QPen(QColor("#4C84FF"), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(25, 5, 25, 15);
        QFont font(QYkWidget::FontFamilies().value(1));
        font.setPixelSize(14);
        font.setWeight(75);
        painter.setFont(font);
        painter.setPen(QColor("#5E5E5E"));
        painter.drawText(QRect(QPoint(36, 0), painter.fontMetrics().size(Qt::TextSingleLine, m_title)),
                         Qt::TextSingleLine, m_title);
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        // The painter holds its own copy of the font, so the smaller size counts only once it is
        // set again.
        painter.setFont(font);
        for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it)
            DrawTile(painter, it.key());
    }
    QPainter painter(this);
    if (event->rect().width() >= width())
        painter.drawPixmap(0, 0, pixmap);
    else
        painter.drawPixmap(event->rect().topLeft(), pixmap, event->rect());
}

void VideoItemWigdet::DrawTile(QPainter& painter, int n) const
{
    // Keeps LookOf from indexing past the end of the list.
    if (n >= FileCount())
        return;
    const TileLook look = LookOf(n);
    const QRect tile = TileRect(n);
    painter.fillRect(tile, look.fill);
    const QImage thumbnail = m_thumbnails.value(n);
    if (!thumbnail.isNull()) {
        painter.drawImage(QRect(tile.x() + 1, tile.y() + 1, kThumbWidth, kThumbHeight), thumbnail);
        painter.drawPixmap(tile.x() + 47, tile.y() + 22, m_playIcon);
    } else {
        painter.drawPixmap(tile.x() + 40, tile.y() + 10, look.placeholder);
    }
    if (n == m_hoverTile && m_onTile) {
        painter.setPen(QPen(look.frame, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(tile);
    }
    painter.setPen(QColor("#5E5E5E"));
    const QFontMetrics& metrics = painter.fontMetrics();
    painter.drawText(QRect(QPoint(tile.x() + 10, tile.y() + 68), metrics.size(Qt::TextSingleLine, look.clock)),
                     Qt::TextSingleLine, look.clock);
    painter.drawText(QRect(QPoint(tile.x() + 75, tile.y() + 68), metrics.size(Qt::TextSingleLine, look.length)),
                     Qt::TextSingleLine, look.length);
}

void VideoItemWigdet::mouseMoveEvent(QMouseEvent* event)
{
    m_onTile = false;
    const int n = TileAt(event->pos());
    if (n < 0) {
        // Makes a return to the same tile count as a change, so its frame is painted again.
        m_lastHoverTile = 10000;
        return;
    }
    m_hoverTile = n;
    if (n != m_lastHoverTile) {
        // Old and new tile, each widened by 1 because the frame's pen reaches past the tile's
        // edge. update() only queues the paint, so the fields set below are in place when it runs.
        update(m_hoverRect.adjusted(-1, -1, 1, 1));
        update(TileRect(n).adjusted(-1, -1, 1, 1));
    }
    m_lastHoverTile = n;
    m_hoverRect = TileRect(n);
    m_onTile = true;
}

void VideoItemWigdet::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int n = TileAt(event->pos());
    if (n < 0 || n >= FileCount())
        return;
    if (m_storageMode) {
        // A copy, because the signal passes a non-const reference: a receiver may change it
        // without touching the stored list.
        CloudStorage::VideoInfo info = m_storageFiles[n];
        emit sigPlayCloudStorageVideo(info);
    } else {
        CloudDisk::VideoInfo info = m_diskFiles[n];
        emit sigPlayVideo(info);
    }
}

void VideoItemWigdet::enterEvent(QEvent*)
{
    // Stands until the first move event, which sets it by the tile really hit.
    m_onTile = true;
}
