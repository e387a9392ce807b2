/*
 * Shows the recordings of a day as one row of painted tiles inside a scroll area. Both list types
 * are turned into the same tiles, and a tile's row is its index in the list that was handed in.
 * The frame owns the scrolling: arrows, wheel and drag all end in the scroll bar's value, whose
 * change signal moves the item's paint window. The item draws just the tiles touching that window,
 * so code that scrolls must keep the window over what is visible. A double-click travels back from
 * the item as sigPlayVideo with the row.
 */
#include "TFPlaybackVideoList.h"

#include "ListWidget.h"

#include "widgets/FontFamilies.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/LoadingWidget.h"
#include "widgets/Text.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kArrowStep = 480;
constexpr int kWheelFactor = 2;
constexpr int kAnimationMs = 300;
constexpr int kGap = 4;
// Presses this close to either end of the strip do not start a drag, which keeps the arrow ends
// out of it.
constexpr int kDragMargin = 20;
// What the strip's width loses to its arrows and gaps when the item reckons its visible width.
constexpr int kDrawMargin = 40;
constexpr int kPressBandRight = 537;
constexpr int kLoadingFrames = 24;

// The values are indexes into the stacked layout, so they must follow the order in which the
// constructor adds the pages.
enum Page { ListPage = 0, LoadingPage = 1, EmptyPage = 2 };

QFont TileFont()
{
    QFont font(QYkWidget::FontFamilies().value(1));
    font.setPixelSize(10);
    return font;
}

}  // namespace

// ---- TFPlaybackVideoItem ----

TFPlaybackVideoItem::TFPlaybackVideoItem(QWidget* parent)
    : QWidget(parent)
    , m_ordinaryIcon(QStringLiteral(":/UI/icon_eventset_autovideo.png"))
    , m_alarmIcon(QStringLiteral(":/UI/icon_eventset_alarmvideo.png"))
    , m_condensedIcon(QStringLiteral(":/UI/icon_eventset_miniature.png"))
{
    setMouseTracking(true);
    setFixedHeight(kTileHeight);
    setFixedWidth(0);
}

void TFPlaybackVideoItem::SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list, const QString& date)
{
    QVector<Tile> tiles;
    tiles.reserve(int(list.size()));
    for (const auto& info : list)
        tiles.append({KindOf(info), info.startHour, info.startMinute, info.startSecond, info.lengthSec});
    TakeTiles(std::move(tiles), date);
}

void TFPlaybackVideoItem::SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list, const QString& date)
{
    QVector<Tile> tiles;
    tiles.reserve(int(list.size()));
    for (const auto& info : list)
        tiles.append({KindOf(info), HourOf(info.time), MinuteOf(info.time), SecondOf(info.time), info.recTimeLength});
    TakeTiles(std::move(tiles), date);
}

// Both setters end here. Positions are rebuilt from the row number, and the last played row goes
// back to a number meant to lie beyond the list, so that the same row of a new list can be played.
void TFPlaybackVideoItem::TakeTiles(QVector<Tile> tiles, const QString& date)
{
    m_date = date;
    m_positions.clear();
    m_lastPlayedRow = 100000;
    m_tiles = std::move(tiles);
    for (int row = 0; row < m_tiles.size(); ++row)
        m_positions.insert(row, QPoint(row * kTilePitch, 0));
    // The last tile has no gap after it, so five tiles take 5 * 108 - 2 = 538 pixels. ShowList
    // reckons the scrolled width by the same formula, and the two must stay equal.
    const int rowWidth = m_tiles.isEmpty() ? 0 : m_tiles.size() * kTilePitch - (kTilePitch - kTileWidth);
    setFixedWidth(rowWidth);
    // The visible width is capped by the row, so a strip sized before its first list widens
    // with the list instead of painting nothing.
    m_visibleWidth = std::min(m_drawW - kDrawMargin, rowWidth);
    m_paintWindow = QRect(0, m_paintWindow.y(), std::min(m_visibleWidth, rowWidth), kTileHeight);
    update(m_paintWindow);
}

// A row outside the list reads as Ordinary instead of failing.
RecordingKind TFPlaybackVideoItem::KindOfRow(int row) const
{
    return m_tiles.value(row, Tile{RecordingKind::Ordinary, 0, 0, 0, 0}).kind;
}

void TFPlaybackVideoItem::DrawRectChange(int x, int y)
{
    DrawRectChange(x, y, std::min(m_visibleWidth, width()));
}

// The window is more than an update region: paintEvent also skips tiles outside it when Qt asks
// for a repaint for other reasons. A window that is too narrow therefore leaves visible tiles
// blank.
void TFPlaybackVideoItem::DrawRectChange(int x, int y, int w)
{
    m_paintWindow = QRect(x, y, w, kTileHeight);
    update(m_paintWindow);
}

void TFPlaybackVideoItem::SetDrawW(int drawW)
{
    // Kept apart from the capped width below, because the next list needs the full strip width to
    // work out its own cap.
    m_drawW = drawW;
    m_visibleWidth = std::min(drawW - kDrawMargin, width());
    m_paintWindow.setWidth(m_visibleWidth);
    update(m_paintWindow);
}

void TFPlaybackVideoItem::SelectItem(int row)
{
    // All three selection fields change together, so that the next click knows which frame to
    // erase.
    m_selectedRow = row;
    m_previousSelectedRow = row;
    m_selectedRect = TileRect(row);
    update(m_paintWindow);
}

QRect TFPlaybackVideoItem::TileRect(int row) const
{
    // A row without a position falls back to (0, 0) and so yields the first tile's rectangle. Row
    // 3 starts at x 324.
    return QRect(m_positions.value(row), QSize(kTileWidth, kTileHeight));
}

// Both comparisons are strict, so a tile's first column and first row of pixels do not hit. Row 1
// starts at x 108 and answers to x 109 through 213; the gap between tiles gives -1.
int TFPlaybackVideoItem::RowAt(QPoint point) const
{
    for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it) {
        const QPoint tile = it.value();
        if (point.x() > tile.x() && point.y() > tile.y() && point.x() < tile.x() + kTileWidth
            && point.y() < tile.y() + kTileHeight)
            return it.key();
    }
    return -1;
}

void TFPlaybackVideoItem::paintEvent(QPaintEvent*)
{
    // An empty list has no sample text to measure and nothing to draw.
    if (m_tiles.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setFont(TileFont());
    // The first tile's start text is measured once and its size serves every tile, which spares a
    // measurement per tile but relies on start texts of about equal width.
    const Tile& first = m_tiles.first();
    const QSize sampleSize = QFontMetrics(painter.font())
                                 .size(Qt::TextSingleLine, StartText(m_date, first.hour, first.minute, first.second));
    const int x1 = m_paintWindow.left();
    const int x2 = m_paintWindow.right() + 1;
    for (int row = 0; row < m_tiles.size(); ++row) {
        const int x = m_positions.value(row).x();
        // With a window from 480 and 538 wide, x1 is 480 and x2 is 1018. Row 3 ends at 430 and is
        // skipped, row 4 ends at 538 and is drawn, row 9 starts at 972 and is drawn, row 10 starts
        // at 1080 and is skipped.
        if (x + kTileWidth < x1 || x > x2)
            continue;
        DrawTile(painter, row, sampleSize);
    }
}

void TFPlaybackVideoItem::DrawTile(QPainter& painter, int row, const QSize& sampleSize) const
{
    const Tile& tile = m_tiles[row];
    // A recording of length 0 leaves its slot empty; the slot itself stays, so rows still match
    // list indexes.
    if (tile.length == 0)
        return;
    const QRect rect = TileRect(row);
    const QPixmap& icon = tile.kind == RecordingKind::Alarm       ? m_alarmIcon
                          : tile.kind == RecordingKind::Condensed ? m_condensedIcon
                                                                  : m_ordinaryIcon;
    painter.drawPixmap(rect, icon);
    const int textLeft = rect.x() + (kTileWidth - sampleSize.width()) / 2;
    painter.setPen(QColor("#999999"));
    painter.drawText(QRect(QPoint(textLeft, 2), sampleSize), Qt::AlignHCenter,
                     StartText(m_date, tile.hour, tile.minute, tile.second));
    const QString length = LengthText(tile.length);
    const QSize lengthSize = painter.fontMetrics().size(Qt::TextSingleLine, length);
    // Uses the left edge of the start text, so the two texts line up on the left instead of the
    // length being centred on the tile.
    painter.drawText(QRect(QPoint(textLeft, 44), lengthSize), Qt::AlignHCenter, length);
    if (row == m_selectedRow) {
        painter.setPen(QPen(QColor("#4C84FF"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        // The outline stays inside the 106 by 60 tile, so repainting the tile's rectangle is
        // enough to remove it.
        painter.drawRect(rect.x() + 1, rect.y() + 1, 104, 58);
    }
}

void TFPlaybackVideoItem::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->pos();
    // The strip around the item starts a drag from the same press.
    event->ignore();
}

void TFPlaybackVideoItem::mouseReleaseEvent(QMouseEvent* event)
{
    m_releasePoint = event->pos();
    event->ignore();
    // Counts as a click only when the release is on the very pixel of the press, in the item's own
    // coordinates.
    if (m_releasePoint != m_pressPoint)
        return;
    const int row = RowAt(m_releasePoint);
    if (row < 0)
        return;
    m_selectedRow = row;
    if (row != m_previousSelectedRow) {
        // Row 0 is framed from the start although no rectangle has been stored yet, so the first
        // click falls back to tile 0 to erase that frame. The old rectangle must be repainted
        // before it is overwritten below.
        update(m_selectedRect.isValid() ? m_selectedRect : TileRect(0));
        update(TileRect(row));
    }
    m_previousSelectedRow = row;
    m_selectedRect = TileRect(row);
}

void TFPlaybackVideoItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = RowAt(event->pos());
    // A second double-click on the row played last is dropped until another row is played or a new
    // list arrives.
    if (row < 0 || row == m_lastPlayedRow)
        return;
    m_lastPlayedRow = row;
    emit sigPlayVideo(row);
}

// ---- TFPlaybackVideoList ----

TFPlaybackVideoList::TFPlaybackVideoList(QWidget* parent)
    : QYkWidget::Widget(parent)
    , m_screenWidth(QApplication::desktop()->width())
{
    SetRadius(0);
    SetBackgroundColor(QStringLiteral("#ffffff"));
    setFixedHeight(TFPlaybackVideoItem::kTileHeight);
    m_pages = new QStackedLayout(this);
    // Must come before the animation and the connections below, because it creates the scroll
    // area, the item and the arrow buttons they use.
    m_pages->addWidget(BuildListPage());
    auto* loadingPage = new QWidget(this);
    auto* loadingLayout = new QHBoxLayout(loadingPage);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    m_loading = new LoadingWidget(QStringLiteral(":/UI/icon_gif.png"), kLoadingFrames, loadingPage);
    loadingLayout->addWidget(m_loading, 0, Qt::AlignCenter);
    m_pages->addWidget(loadingPage);
    m_pages->addWidget(BuildEmptyPage());
    m_pages->setCurrentIndex(EmptyPage);

    m_animation = new QPropertyAnimation(m_scrollArea->horizontalScrollBar(), "value", this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);

    connect(this, &TFPlaybackVideoList::scrollAreaWidthChanged, this,
            [this] { m_listWidget->setFixedWidth(m_scrollAreaWidth); });
    connect(m_item, &TFPlaybackVideoItem::sigPlayVideo, this, &TFPlaybackVideoList::sigPlayVideo);
    // Arrow animation, wheel and drag all pass through here, so each change of the value narrows
    // the paint window to the visible width at the new position.
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        m_item->DrawRectChange(v, 0, std::min(m_item->VisibleWidth(), m_item->width()));
    });
    connect(m_listWidget, &ListWidget::sigWheelChange, this, [this](int d) {
        m_scrollArea->horizontalScrollBar()->setValue(ScrollValue() - kWheelFactor * d);
    });
    connect(m_leftButton, &QPushButton::clicked, this, &TFPlaybackVideoList::ScrollLeft);
    connect(m_rightButton, &QPushButton::clicked, this, &TFPlaybackVideoList::ScrollRight);
}

QWidget* TFPlaybackVideoList::BuildListPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftButton = new QYkWidget::IButton(QStringLiteral(":/UI/time-axis_btn_left.png"), page);
    m_rightButton = new QYkWidget::IButton(QStringLiteral(":/UI/time-axis_btn_right.png"), page);
    m_leftButton->setObjectName(QStringLiteral("leftButton"));
    m_rightButton->setObjectName(QStringLiteral("rightButton"));
    m_scrollArea = new QScrollArea(page);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The bars are hidden but still hold the scroll position and its range, which the rest of the
    // class reads and sets.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->horizontalScrollBar()->setSingleStep(5);
    m_scrollArea->setFixedHeight(TFPlaybackVideoItem::kTileHeight);
    m_listWidget = new ListWidget();
    m_listWidget->SetBackgroundColor(QStringLiteral("#ffffff"));
    m_listWidget->setFixedSize(538, TFPlaybackVideoItem::kTileHeight);
    // The item is in no layout and stays at the list widget's origin, so a scroll value is also
    // the item's x at the left edge of the view.
    m_item = new TFPlaybackVideoItem(m_listWidget);
    m_scrollArea->setWidget(m_listWidget);
    row->addWidget(m_leftButton);
    row->addSpacing(kGap);
    row->addWidget(m_scrollArea, 1);
    row->addSpacing(kGap);
    row->addWidget(m_rightButton);
    return page;
}

QWidget* TFPlaybackVideoList::BuildEmptyPage()
{
    auto* page = new QYkWidget::Widget(this);
    page->SetRadius(0);
    page->SetBackgroundColor(QStringLiteral("#ececec"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addStretch();
    auto* icon = new QYkWidget::Image(page);
    icon->SetImage(QStringLiteral(":/UI/tips_icon_unable.png"));
    icon->setFixedSize(26, 26);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = new QYkWidget::Text(tr("暂无录像!"), page);
    text->setObjectName(QStringLiteral("emptyText"));
    text->SetFontSize(12);
    text->SetColor(QColor("#5E5E5E"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

void TFPlaybackVideoList::setScrollAreaWidth(int width)
{
    m_scrollAreaWidth = width;
    emit scrollAreaWidthChanged();
}

int TFPlaybackVideoList::CurrentPage() const
{
    return m_pages->currentIndex();
}

int TFPlaybackVideoList::ScrollValue() const
{
    return m_scrollArea->horizontalScrollBar()->value();
}

int TFPlaybackVideoList::ScrollMaximum() const
{
    return m_scrollArea->horizontalScrollBar()->maximum();
}

bool TFPlaybackVideoList::IsAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

int TFPlaybackVideoList::GetSelectedRow() const
{
    return m_item->SelectedRow();
}

void TFPlaybackVideoList::StartSearch()
{
    m_loading->Start();
    m_pages->setCurrentIndex(LoadingPage);
}

void TFPlaybackVideoList::SearchFinish()
{
    m_loading->Stop();
    m_pages->setCurrentIndex(EmptyPage);
}

// Runs before the item takes its tiles. The scroll bar goes back to 0 first, matching the paint
// window that TakeTiles starts at x 0. Ten recordings give a width of 10 * 108 - 2 = 1078.
void TFPlaybackVideoList::ShowList(int count)
{
    m_scrollArea->horizontalScrollBar()->setValue(0);
    m_loading->Stop();
    m_pages->setCurrentIndex(count > 0 ? ListPage : EmptyPage);
    setScrollAreaWidth(count > 0 ? count * TFPlaybackVideoItem::kTilePitch
                                       - (TFPlaybackVideoItem::kTilePitch - TFPlaybackVideoItem::kTileWidth)
                                 : 0);
}

void TFPlaybackVideoList::SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list, const QString& date)
{
    ShowList(int(list.size()));
    m_item->SetTFVideoList(list, date);
}

void TFPlaybackVideoList::SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list, const QString& date)
{
    ShowList(int(list.size()));
    m_item->SetCloudVideoList(list, date);
}

void TFPlaybackVideoList::ClearVideoList()
{
    m_item->SetTFVideoList({}, QString());
}

void TFPlaybackVideoList::SelectItem(int row)
{
    const int visible = m_listWidth - m_leftButton->width() - m_rightButton->width() - 2 * kGap;
    int value = row * TFPlaybackVideoItem::kTilePitch;
    // Too near the end to show first, the row gets the end position instead. With ten tiles and
    // 500 visible pixels the end is 1078 - 500 = 578, so row 3 stays at 324 while row 8, at 864,
    // becomes 578.
    if (ScrollMaximum() < value)
        value = m_scrollAreaWidth - visible;
    m_scrollArea->horizontalScrollBar()->setValue(value);
    // Needed even after setValue, which signals nothing when the value does not change. For a list
    // shorter than the view the value is negative: two tiles in 500 pixels give -286, the bar
    // stays at 0, and the window still ends at the list's last column, 213.
    m_item->DrawRectChange(value, 0, visible);
    m_item->SelectItem(row);
}

void TFPlaybackVideoList::AnimateTo(int value)
{
    m_animation->stop();
    m_animation->setStartValue(ScrollValue());
    // The arrows pass targets beyond either end, so the clamp makes the last step shorter and lets
    // the easing finish at the real end.
    m_animation->setEndValue(std::clamp(value, 0, ScrollMaximum()));
    m_animation->start();
}

void TFPlaybackVideoList::ScrollLeft()
{
    // Clicks during a glide are dropped, so a step is reckoned from a resting position.
    if (IsAnimating())
        return;
    const int v = ScrollValue();
    const int first = v > kArrowStep ? v - kArrowStep : 0;
    // Widened before the glide starts so that the tiles about to appear are painted. From 600 with
    // a strip of 538 the window starts at 120 and is 1018 wide.
    m_item->DrawRectChange(first, 0, v + m_listWidth - first);
    AnimateTo(v - kArrowStep);
}

void TFPlaybackVideoList::ScrollRight()
{
    if (IsAnimating())
        return;
    const int v = ScrollValue();
    // From 0 with a strip of 538 the last column is 0 + 538 + 480 - 1 = 1017; when the step would
    // reach the end, it is the item's last column.
    const int last = v + kArrowStep < ScrollMaximum() ? v + m_listWidth + kArrowStep - 1 : m_item->width() - 1;
    m_item->DrawRectChange(v, 0, last - v + 1);
    AnimateTo(v + kArrowStep);
}

void TFPlaybackVideoList::resizeEvent(QResizeEvent* event)
{
    QYkWidget::Widget::resizeEvent(event);
    m_listWidth = width();
    // The item gets the whole strip width and takes off the margin for arrows and gaps itself.
    m_item->SetDrawW(m_listWidth);
}

void TFPlaybackVideoList::mousePressEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    if (x < kDragMargin || x > m_listWidth - kDragMargin)
        return;
    m_dragging = true;
    m_lastMousePoint = event->pos();
    // Cover whatever a drag may bring into view before the first scroll change narrows it.
    const int v = ScrollValue();
    const int a = event->globalPos().x();
    // Dragging to the right screen edge can lower the value by the screen width minus the cursor's
    // x, and dragging to the left edge can raise it by that x. With value 1000, cursor 1500 and a
    // screen of 1920 the first column is 1000 + 1500 - 1920 = 580.
    const int first = std::max(0, v + a - m_screenWidth);
    const int last = std::min(v + a + kPressBandRight, m_item->width() - 1);
    m_item->DrawRectChange(first, 0, last - first + 1);
}

void TFPlaybackVideoList::mouseMoveEvent(QMouseEvent* event)
{
    // The item tracks the mouse, so moves can also arrive with no button held.
    if (!m_dragging)
        return;
    // Moving left raises the value: from x 300 to 280 adds 20. The last point is renewed even when
    // the bar is at its limit, so turning back scrolls at once.
    m_scrollArea->horizontalScrollBar()->setValue(ScrollValue() + m_lastMousePoint.x() - event->pos().x());
    m_lastMousePoint = event->pos();
}

void TFPlaybackVideoList::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
