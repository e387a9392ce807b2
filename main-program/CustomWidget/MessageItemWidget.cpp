/*
 * Keeps the rows, the part of them in view and the marks for selection and hover, and paints all
 * of it by hand. The owner passes the scroll value and then the list; scrolling and resizing
 * afterwards only move or resize the draw rect. Painting takes a snapshot of rows and rect under
 * the lock, looks up the device names and draws every row off screen before copying the visible
 * part. The mouse handlers map a y position to a row by dividing by the row height.
 */
#include "MessageItemWidget.h"

#include "NicknameMap.h"
#include "widgets/FontFamilies.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>

#include <mutex>

namespace {
// The key that PaintRow falls back to for an unknown type, so both maps must hold it.
constexpr int kOtherType = 0;
// The content of row i starts at 10 + 70 * i, and everything else in the row is placed relative to
// that.
constexpr int kFirstRowTop = 10;
constexpr int kTextLeft = 61;
constexpr int kIconLeft = 6;

QFont RowFont(int px)
{
    QFont font(QYkWidget::FontFamilies().value(1));
    font.setPixelSize(px);
    font.setWeight(QFont::Normal);
    return font;
}
}  // namespace

MessageItemWidget::MessageItemWidget()
{
    setFixedWidth(kWidth);
    // Without tracking, move events arrive only while a button is held and the hover frame would
    // not follow the mouse.
    setMouseTracking(true);

    const QString other = QStringLiteral(":/UI/news_icon_othernews.png");
    m_icons = {{8, QPixmap(QStringLiteral(":/UI/news_icon_humandetection.png"))},
               {2, QPixmap(QStringLiteral(":/UI/news_icon_motiondetection.png"))},
               {3, QPixmap(QStringLiteral(":/UI/news_icon_motiondetectioninduction.png"))},
               {13, QPixmap(QStringLiteral(":/UI/news_icon_cryrnews.png"))},
               {70, QPixmap(QStringLiteral(":/UI/news_icon_passwordchange.png"))}};
    m_texts = {{8, tr("人形检测报警")},
               {2, tr("移动侦测报警")},
               {3, tr("人体感应报警")},
               {13, tr("哭声侦测报警")},
               {70, tr("密码修改报警")}};
    // These types share one icon and text; 0 among them is also the fallback.
    for (int type : {0, 1, 4, 5, 6}) {
        m_icons.insert(type, QPixmap(other));
        m_texts.insert(type, tr("其它消息类型"));
    }
}

// Resizes the widget to its rows and works out the visible part from the stored scroll value,
// which the caller must set first. With 20 rows (1400 px), a scroll value of 900 and 580 px
// visible, the rect runs from 900 to 1399, cut off at the last pixel. An empty list gives a bottom
// of -1, an empty rect that paintEvent skips.
void MessageItemWidget::SetMessageList(const QList<SqlSystem::Message>& list)
{
    {
        QMutexLocker locker(&m_lock);
        m_messages = list;
        const int h = kRowHeight * list.size();
        setFixedHeight(h);
        if (h <= kDefaultVisibleHeight) {
            m_drawRect = QRect(QPoint(0, 0), QPoint(kWidth - 1, h - 1));
        } else if (m_scrollValue == 0) {
            m_drawRect = QRect(QPoint(0, 0), QPoint(kWidth - 1, m_visibleHeight - 1));
        } else {
            const int bottom = qMin(m_scrollValue + m_visibleHeight - 1, height() - 1);
            m_drawRect = QRect(QPoint(0, m_scrollValue), QPoint(kWidth - 1, bottom));
        }
    }
    update();
}

// Leaves m_lastPressed alone, so a press on this message can still open its picture, and does not
// itself make the selection visible.
void MessageItemWidget::SetCurrentMessage(const SqlSystem::Message& message)
{
    m_currentMessage = message;
    update();
}

void MessageItemWidget::SetSelectionShown(bool shown)
{
    m_selectionShown = shown;
    update();
}

void MessageItemWidget::SetRowWidth(int width)
{
    m_rowWidth = width;
    update();
}

void MessageItemWidget::DrawRectChange(int x, int y)
{
    const int h = height();
    // The bottom is inclusive, hence the -1: y 900 with 580 px visible of 1400 ends at 1399.
    const int bottom = m_visibleHeight >= h ? y + h - 1 : qMin(y + m_visibleHeight, h) - 1;
    {
        QMutexLocker locker(&m_lock);
        m_drawRect = QRect(QPoint(x, y), QPoint(x + kWidth - 1, bottom));
    }
    update();
}

// Also stores the new visible height for later calls, and does not cut the rect off at the
// widget's height.
void MessageItemWidget::DrawRectChange(int x, int y, int h)
{
    m_visibleHeight = h;
    {
        QMutexLocker locker(&m_lock);
        m_drawRect = QRect(QPoint(x, y), QPoint(x + kWidth - 1, y + h - 1));
    }
    update();
}

void MessageItemWidget::SetDrawH(int drawH)
{
    m_visibleHeight = drawH;
    {
        QMutexLocker locker(&m_lock);
        // The top stays where the list is scrolled to. Before the first list the rect has no
        // width, so it remains empty.
        m_drawRect.setBottom(m_drawRect.top() + drawH - 1);
    }
    update();
}

// Takes the shared lock once for all rows and looks up each device once, however many messages it
// has.
QMap<int, QString> MessageItemWidget::DeviceTexts(const QList<SqlSystem::Message>& rows) const
{
    QMap<int, QString> texts;
    std::lock_guard<std::mutex> lock(g_devListLock);
    for (const SqlSystem::Message& message : rows) {
        if (!texts.contains(message.deviceID))
            texts.insert(message.deviceID,
                         g_nicknameMap.value(message.deviceID, QStringLiteral("ID:%1").arg(message.deviceID)));
    }
    return texts;
}

void MessageItemWidget::paintEvent(QPaintEvent*)
{
    QList<SqlSystem::Message> rows;
    QRect drawRect;
    {
        // Copies are taken so that the lock is free again before DeviceTexts takes the other one.
        QMutexLocker locker(&m_lock);
        rows = m_messages;
        drawRect = m_drawRect;
    }
    if (rows.isEmpty() || drawRect.isEmpty())
        return;
    const QMap<int, QString> deviceTexts = DeviceTexts(rows);

    // As tall as all rows, so widget coordinates serve as both source and target of the copy
    // below.
    QPixmap offscreen(size());
    offscreen.fill(QColor(QStringLiteral("#ffffff")));
    {
        QPainter painter(&offscreen);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        for (int i = 0; i < rows.size(); ++i)
            PaintRow(painter, i, rows[i], deviceTexts.value(rows[i].deviceID), i == rows.size() - 1);
    }
    QPainter screen(this);
    screen.drawPixmap(drawRect, offscreen, drawRect);
}

// Row 1 has y = 80: its frame covers the pixel rows 71 to 138 and its separator lies at 140, the
// first pixel row of row 2.
void MessageItemWidget::PaintRow(QPainter& painter, int row, const SqlSystem::Message& message,
                                 const QString& deviceText, bool last) const
{
    const int y = kFirstRowTop + kRowHeight * row;
    const int textWidth = kWidth - kTextLeft;
    painter.drawPixmap(kIconLeft, y, m_icons.value(message.type, m_icons.value(kOtherType)));

    painter.setFont(RowFont(14));
    // Grey once the message is checked, red until then.
    painter.setPen(QColor(message.isCheck ? QStringLiteral("#666666") : QStringLiteral("#FF4C4C")));
    painter.drawText(QRect(kTextLeft, y - 4, textWidth, 22), Qt::AlignLeft | Qt::AlignTop,
                     m_texts.value(message.type, m_texts.value(kOtherType)));

    painter.setFont(RowFont(12));
    painter.setPen(QColor(QStringLiteral("#888888")));
    painter.drawText(QRect(kTextLeft, y + 19, textWidth, 18), Qt::AlignLeft | Qt::AlignTop, deviceText);
    painter.drawText(QRect(kTextLeft, y + 37, textWidth, 18), Qt::AlignLeft | Qt::AlignTop, message.time);

    // Below the last row the line would fall just outside the widget.
    if (!last) {
        painter.setPen(QColor(QStringLiteral("#E6E6E6")));
        // Half a pixel down, so the 1 px line covers exactly one pixel row.
        painter.drawLine(QPointF(0, y + 60.5), QPointF(kWidth, y + 60.5));
    }
    // Time and device together identify a message, as two devices can raise an alarm at the same
    // moment.
    const bool selected = m_selectionShown && message.alarmTimeIms == m_currentMessage.alarmTimeIms
        && message.deviceID == m_currentMessage.deviceID;
    if (selected)
        PaintFrame(painter, y - 9);
    if (m_hover && row == m_hoveredRow)
        PaintFrame(painter, y - 9);
}

void MessageItemWidget::PaintFrame(QPainter& painter, int top) const
{
    QPen pen(QColor(QStringLiteral("#4C84FF")), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    // Without this a brush left in the painter would fill the frame and cover the row's text.
    painter.setBrush(Qt::NoBrush);
    // Pixel centres, so the frame covers exactly row width x 68 pixels.
    painter.drawRect(QRectF(2.5, top + 0.5, m_rowWidth - 1, 67));
}

void MessageItemWidget::enterEvent(QEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

// The hovered row is kept; m_hover alone takes the frame away.
void MessageItemWidget::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void MessageItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int row = event->pos().y() / kRowHeight;
    // A repaint draws every row, so moving within one row asks for none.
    if (row != m_hoveredRow) {
        m_hoveredRow = row;
        update();
    }
}

void MessageItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The default handling delivers the second click as a press again; swallow it, so a double
    // click opens the picture once.
    m_suppressPress = true;
    QWidget::mouseDoubleClickEvent(event);
}

// A left press turns the selection frame on even where it opens nothing. The row comes from the y
// position, such as 150 / 70 = row 2.
void MessageItemWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_suppressPress) {
        m_suppressPress = false;
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_selectionShown = true;
        m_pressedRow = event->pos().y() / kRowHeight;
        bool opened = false;
        {
            QMutexLocker locker(&m_lock);
            // A press may lie past the last row, and the list may have changed since it was
            // painted.
            if (m_pressedRow >= 0 && m_pressedRow < m_messages.size()) {
                const SqlSystem::Message& message = m_messages[m_pressedRow];
                // Pressing the message whose picture was last opened opens nothing new.
                if (!m_hasLastPressed || message.alarmTimeIms != m_lastPressed.alarmTimeIms) {
                    m_currentMessage = message;
                    m_lastPressed = message;
                    m_hasLastPressed = true;
                    opened = true;
                }
            }
        }
        // Emitted after the lock is released: a slot that sets a new list would otherwise wait
        // forever on the same non-recursive mutex.
        if (opened)
            emit sigShowAlarmPic(m_pressedRow);
    }
    update();
}
