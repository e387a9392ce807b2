/*
 * Paints a column of file tiles by hand and turns mouse positions into tile rows. SetFiles fixes
 * the column height and the drawing window, the scroll and resize slots move that window, and
 * paintEvent walks the files and draws those with an edge inside it. Subclasses supply the tile
 * face, while the base draws the time band and the selection frame over it. Rows index the current
 * file list, so anything stored by row goes stale when the files change.
 */
#include "FileListItem.h"

#include "widgets/FontFamilies.h"

#include <QCursor>
#include <QDateTime>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int kFaceWidth = 174;
constexpr int kFaceHeight = 100;
// The hit area is slightly larger than the face, and paintEvent also uses its height to find a
// tile's bottom edge.
constexpr int kHitWidth = 182;
constexpr int kHitHeight = 102;
constexpr int kBandHeight = 28;

// A function-local static, so all picture lists share one loader, built on first use.
MyPicListItem::Loader& LoaderSeam()
{
    static MyPicListItem::Loader loader;
    return loader;
}
}  // namespace

FileListItem::FileListItem(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(kWidth);
    setFixedHeight(0);
    setMouseTracking(true);
}

void FileListItem::SetFiles(const QList<QFileInfo>& files, int scrollValue)
{
    m_scrollValue = scrollValue;
    // Thumbnails are keyed by row, so they must go before the rows mean other files.
    ClearCache();
    m_files = files;
    const int h = ItemHeight();
    setFixedHeight(h);
    // QRect takes inclusive corners, hence the -1. Ten files give a height of 1112; with 560
    // visible and a scroll value of 100 the window spans y 100 to 659. With no files the height is
    // 0 and the window is empty.
    if (h > m_visibleHeight)
        m_window = QRect(QPoint(0, m_scrollValue), QPoint(188, m_scrollValue + m_visibleHeight - 1));
    else
        m_window = QRect(QPoint(0, 0), QPoint(188, h - 1));
    update();
}

int FileListItem::TileIndexAt(const QPoint& point) const
{
    for (int i = 0; i < m_files.size(); ++i) {
        const QPoint p = TileAt(i);
        // The borders themselves do not count. Tile 0 starts at y 2 and is hit from 3 to 103, tile
        // 1 starts at 114 and is hit from 115, so y 110 lies in the gap and gives -1.
        if (point.x() > p.x() && point.x() < p.x() + kHitWidth && point.y() > p.y() && point.y() < p.y() + kHitHeight)
            return i;
    }
    return -1;
}

void FileListItem::DrawRectChange(int x, int y)
{
    m_window = QRect(QPoint(x, y), QPoint(x + 188, y + qMin(m_visibleHeight, ItemHeight()) - 1));
    update();
}

void FileListItem::DrawRectChange(int x, int y, int h)
{
    m_visibleHeight = h;
    m_window = QRect(QPoint(x, y), QPoint(x + 188, y + h - 1));
    update();
}

void FileListItem::SetDrawH(int h)
{
    m_visibleHeight = h;
    // The top stays where the last scroll put it; only the bottom moves, and never past one column
    // height below the top.
    m_window.setBottom(m_window.top() + qMin(h, ItemHeight()) - 1);
    update();
}

QColor FileListItem::BandColor(bool hovered) const
{
    return QColor(hovered ? QStringLiteral("#43000000") : QStringLiteral("#99000000"));
}

void FileListItem::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(event->rect(), QColor(QStringLiteral("#ffffff")));
    QFont font(QYkWidget::FontFamilies().value(1));
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < m_files.size(); ++i) {
        const QPoint p = TileAt(i);
        // A tile is drawn when its top or bottom edge lies in the window. For a window of 100 to
        // 659, tile 0 (2 to 104) and tile 5 (562 to 664) are drawn, tile 6 (from 674) is skipped.
        const bool topIn = p.y() >= m_window.top() && p.y() <= m_window.bottom() + 1;
        const bool bottomIn = p.y() + kHitHeight >= m_window.top() && p.y() + kHitHeight <= m_window.bottom() + 1;
        if (!topIn && !bottomIn)
            continue;
        // m_hovered starts at 0 and keeps its value after the mouse leaves, so it counts only
        // together with m_inside.
        const bool hovered = m_inside && i == m_hovered;
        DrawFace(painter, i, p, hovered);
        // DrawFace may change pen and brush, so both are set again for the band.
        painter.setPen(Qt::NoPen);
        painter.setBrush(BandColor(hovered));
        painter.drawRect(QRect(p.x(), p.y() + 72, kFaceWidth, kBandHeight));
        painter.setPen(QColor(QStringLiteral("#ffffff")));
        painter.drawText(QRect(p.x(), p.y() + 72, kHitWidth, kBandHeight), Qt::AlignCenter,
                         m_files.at(i).birthTime().isValid()
                             ? m_files.at(i).birthTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             : m_files.at(i).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        if (i == m_selected) {
            QPen pen(QColor(QStringLiteral("#4C84FF")), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(p.x() - 1, p.y() - 1, 176, 102));
        }
    }
}

void FileListItem::mousePressEvent(QMouseEvent* event)
{
    const int i = TileIndexAt(event->pos());
    if (i < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Any button selects, so a right click has marked its tile before the menu is asked for.
    if (i != m_selected) {
        m_selected = i;
        update();
    }
    if (event->button() == Qt::RightButton)
        emit sigShowMenu(QCursor::pos(), i);
}

void FileListItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A selection left beyond a shorter list opens nothing.
    if (event->button() == Qt::LeftButton && m_selected >= 0 && m_selected < m_files.size())
        emit sigOpen(m_selected);
}

void FileListItem::mouseMoveEvent(QMouseEvent* event)
{
    const int i = TileIndexAt(event->pos());
    if (i < 0)
        return;
    // In a gap the handler has already returned, so the last tile stays highlighted until another
    // is reached or the mouse leaves.
    m_hovered = i;
    if (i != m_lastHovered) {
        const QRect rect(TileAt(i), QSize(kHitWidth, kHitHeight));
        // Only the tile left and the tile entered are repainted; on the first move the old
        // rectangle is empty and nothing is done for it.
        update(m_lastHoveredRect);
        update(rect);
        m_lastHovered = i;
        m_lastHoveredRect = rect;
    }
}

void FileListItem::enterEvent(QEvent*)
{
    m_inside = true;
}

void FileListItem::leaveEvent(QEvent*)
{
    m_inside = false;
    // Without this reset, coming back to the same tile would look like no change and its highlight
    // would not be repainted.
    m_lastHovered = -1;
    m_lastHoveredRect = QRect();
    update();
}

MyPicListItem::MyPicListItem(QWidget* parent) : FileListItem(parent) {}

void MyPicListItem::SetLoader(Loader loader)
{
    LoaderSeam() = std::move(loader);
}

void MyPicListItem::DrawFace(QPainter& painter, int i, const QPoint& topLeft, bool)
{
    // Thumbnails are made on first paint, so rows never scrolled into view are never decoded. A
    // null pixmap is stored too, which keeps an unreadable file from being read again at each
    // repaint.
    auto cached = m_thumbnails.find(i);
    if (cached == m_thumbnails.end()) {
        const QString path = Files().at(i).filePath();
        const QImage image = LoaderSeam() ? LoaderSeam()(path) : QImage(path);
        // An unreadable picture gives an empty thumbnail; band and text are drawn all the same.
        QPixmap thumbnail;
        if (!image.isNull())
            thumbnail = QPixmap::fromImage(
                image.scaled(kFaceWidth, kFaceHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        cached = m_thumbnails.insert(i, thumbnail);
    }
    if (!cached->isNull())
        painter.drawPixmap(topLeft, *cached);
}

MyVideoListItem::MyVideoListItem(QWidget* parent) : FileListItem(parent)
{
    const QPixmap strip(QStringLiteral(":/UI/icon_play.png"));
    // The icon holds two 26 px images side by side, the hovered one on the left.
    m_playHovered = strip.copy(0, 0, 26, 26);
    m_play = strip.copy(26, 0, 26, 26);
}

void MyVideoListItem::DrawFace(QPainter& painter, int, const QPoint& topLeft, bool hovered)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#5e5e5e")));
    painter.drawRect(QRect(topLeft, QSize(kFaceWidth, kFaceHeight)));
    painter.drawPixmap(topLeft + QPoint(78, 24), hovered ? m_playHovered : m_play);
}

QColor MyVideoListItem::BandColor(bool) const
{
    // Hovering changes the play icon only; the band keeps one colour.
    return QColor(QStringLiteral("#99000000"));
}
