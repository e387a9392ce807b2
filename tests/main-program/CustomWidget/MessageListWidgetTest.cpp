// The message column: painter height and frame widths by row count, type texts and colours,
// device names, and the press rules, on a real shown window.
#include "MessageItemWidget.h"
#include "MessageListWidget.h"
#include "MouseEvents.h"
#include "NicknameMap.h"
#include "WidgetTestSupport.h"
#include "widgets/FontFamilies.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

namespace {

const QColor kFrameBlue("#4C84FF");
const QColor kUnreadRed("#FF4C4C");
const QColor kReadGrey("#666666");
constexpr int kRowHeight = 70;

SqlSystem::Message MakeMessage(int index, int type = 2, bool isCheck = false, int deviceId = 100)
{
    SqlSystem::Message message;
    message.alarmID = 1000 + index;
    message.type = type;
    message.deviceID = deviceId;
    // The modulo keeps the day to one digit, so the text stays a valid date: index 9 wraps round
    // to 2026-03-01.
    message.time = QStringLiteral("2026-03-0%1 10:00:00").arg(index % 9 + 1);
    message.isCheck = isCheck;
    // One second apart, so the time tells the messages of a list from each other: index 1 gets
    // 1700000001000. PressRules identifies the current message by it.
    message.alarmTimeIms = 1700000000000ULL + 1000ULL * index;
    return message;
}

QList<SqlSystem::Message> MakeMessages(int count)
{
    QList<SqlSystem::Message> list;
    for (int i = 0; i < count; ++i)
        list << MakeMessage(i);
    return list;
}

// The text as the row would draw it alone in its box on white: the reference for a crop of the grab.
QImage ReferenceText(const QString& text, int px, const QColor& color, const QSize& box)
{
    QImage image(box, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Font family, render hints and alignment affect the glyph edges, so they have to match the
    // row's own drawing for the comparison to succeed.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    QFont font(QYkWidget::FontFamilies().value(1));
    font.setPixelSize(px);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
}

class MessageListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Eight rows of 70 px are 560 high and fit into these 580; nine need 630 and scroll. The
        // row count cases depend on this height.
        list.resize(188, 580);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        // Both pointers belong to the list's widget tree. A failed assertion here keeps the test
        // body from running with a null pointer.
        painter = list.findChild<MessageItemWidget*>();
        area = list.findChild<QScrollArea*>();
        ASSERT_NE(painter, nullptr);
        ASSERT_NE(area, nullptr);
    }

    void TearDown() override
    {
        // The nickname map is global, so a name left in it would show up in the next test.
        std::lock_guard<std::mutex> lock(g_devListLock);
        g_nicknameMap.clear();
    }

    // The painter's own pixels, as its window shows them.
    QImage Grab() { return painter->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The rightmost column of the frame around the row, found on the row's middle line.
    int FrameRightEdge(const QImage& image, int row)
    {
        // Row 0 is probed at y = 35 and row 1 at y = 105. Later matches overwrite earlier ones, so
        // the frame's left side is passed over and the right one remains; no match leaves -1.
        const int y = 10 + kRowHeight * row + 25;
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (WidgetTest::Near(image.pixelColor(x, y), kFrameBlue, 8))
                right = x;
        }
        return right;
    }

    QPoint RowPoint(int row) const { return QPoint(90, kRowHeight * row + 30); }

    MessageListWidget list;
    MessageItemWidget* painter = nullptr;
    QScrollArea* area = nullptr;
};

struct RowCountCase
{
    int rows;
    int painterHeight;
    int frameWidth;
    bool scrolls;
};

TEST_F(MessageListTest, RowCountSetsHeightScrollingAndFrameWidth)
{
    // The third case repeats the first: the frame has to widen again once the scroll bar is gone.
    for (const RowCountCase& c : {RowCountCase{8, 560, 185, false}, RowCountCase{9, 630, 178, true},
                                  RowCountCase{8, 560, 185, false}}) {
        SCOPED_TRACE(c.rows);
        list.SetMessageList(MakeMessages(c.rows));
        EXPECT_EQ(painter->height(), c.painterHeight);
        EXPECT_EQ(list.scrollAreaHeight(), c.painterHeight);
        // The scroll bar's range may change after SetMessageList returns, when the layout is
        // processed, so it is polled before the frame is measured.
        ASSERT_TRUE(WidgetTest::WaitFor([&] { return (area->verticalScrollBar()->maximum() > 0) == c.scrolls; }));

        // The selection frame of a pressed row and the hover frame of another share the width;
        // the frame starts at x = 2, so its right edge is at 2 + width - 1.
        MouseEvents::Click(*painter, RowPoint(0));
        WidgetTest::SendEnter(*painter);
        // No button is passed because Move holds the left one by default, which would make this a
        // drag rather than a hover.
        MouseEvents::Move(*painter, RowPoint(2), Qt::NoButton);
        const QImage image = Grab();
        EXPECT_EQ(FrameRightEdge(image, 0), 2 + c.frameWidth - 1) << "selection";
        EXPECT_EQ(FrameRightEdge(image, 2), 2 + c.frameWidth - 1) << "hover";
        EXPECT_EQ(FrameRightEdge(image, 1), -1) << "neither selected nor hovered";
        WidgetTest::SendLeave(*painter);
        EXPECT_EQ(FrameRightEdge(Grab(), 2), -1) << "the hover frame goes with the pointer";
    }
}

TEST_F(MessageListTest, EmptyListIsZeroHighAndPaintsNothing)
{
    list.SetMessageList(MakeMessages(3));
    list.SetMessageList({});
    EXPECT_EQ(painter->height(), 0);
    EXPECT_EQ(list.scrollAreaHeight(), 0);
    const QImage image = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(WidgetTest::Bounds(image, [](QColor c) { return c != QColor(Qt::white); }).isNull())
        << "only the column's white shows";
}

TEST_F(MessageListTest, RowsShowTypeReadStateAndDeviceName)
{
    {
        // The block releases the lock before the list is filled and painted. std::mutex is not
        // recursive, so a name lookup that locked it on this thread would otherwise hang.
        std::lock_guard<std::mutex> lock(g_devListLock);
        g_nicknameMap.insert(7, QStringLiteral("Porch"));
    }
    // Types 8 and 13 have titles and icons of their own, while 99 and 5 share those for other
    // types. A read message is grey instead of red, and device 8 has no nickname, so it shows as
    // "ID:8".
    list.SetMessageList({MakeMessage(0, 8, false, 7), MakeMessage(1, 13, true, 8), MakeMessage(2, 99, false, 7),
                         MakeMessage(3, 5, true, 8)});
    const QImage image = Grab();
    const QSize typeBox(128, 22);
    const QSize smallBox(128, 18);
    // dy counts from 10 px below the row's top: for row 1, a dy of -4 gives y = 76.
    auto crop = [&](int row, int x, int dy, QSize box) {
        return image.copy(QRect(QPoint(x, 10 + kRowHeight * row + dy), box));
    };

    struct Row
    {
        QString text;
        QColor color;
        QString icon;
        QString device;
    };
    const Row rows[] = {
        {QString::fromUtf8("人形检测报警"), kUnreadRed, ":/UI/news_icon_humandetection.png", "Porch"},
        {QString::fromUtf8("哭声侦测报警"), kReadGrey, ":/UI/news_icon_cryrnews.png", "ID:8"},
        {QString::fromUtf8("其它消息类型"), kUnreadRed, ":/UI/news_icon_othernews.png", "Porch"},
        {QString::fromUtf8("其它消息类型"), kReadGrey, ":/UI/news_icon_othernews.png", "ID:8"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(WidgetTest::NearImages(crop(i, 61, -4, typeBox), ReferenceText(rows[i].text, 14, rows[i].color, typeBox)));
        EXPECT_TRUE(WidgetTest::NearImages(crop(i, 61, 19, smallBox), ReferenceText(rows[i].device, 12, QColor("#888888"), smallBox)));
        const QImage icon = QImage(rows[i].icon).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        // The grab has no alpha channel, so the icon is first laid on white in the same format.
        // The comparison is then exact, unlike the tolerant one for text.
        QImage onWhite(icon.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, icon);
        EXPECT_EQ(crop(i, 6, 0, icon.size()), onWhite);
    }
    // The other spelling of the titles elsewhere would be a different picture.
    EXPECT_FALSE(WidgetTest::NearImages(crop(2, 61, -4, typeBox), ReferenceText(QString::fromUtf8("其他消息类型"), 14, kUnreadRed, typeBox)));
}

TEST_F(MessageListTest, PressRules)
{
    list.SetMessageList(MakeMessages(3));
    QSignalSpy shown(&list, &MessageListWidget::sigShowAlarmPic);

    // Three rows end at y = 210, so 230 hits no message.
    MouseEvents::Click(*painter, QPoint(90, 3 * kRowHeight + 20));
    EXPECT_EQ(shown.count(), 0) << "below the last row";
    EXPECT_EQ(FrameRightEdge(Grab(), 0), -1) << "no current message to frame yet";

    MouseEvents::Click(*painter, RowPoint(1));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), 1);
    EXPECT_EQ(list.GetCurrentMessage().alarmTimeIms, MakeMessage(1).alarmTimeIms);
    EXPECT_EQ(FrameRightEdge(Grab(), 1), 186);

    MouseEvents::Click(*painter, RowPoint(1));
    EXPECT_EQ(shown.count(), 1) << "the same message again";
    list.AlarmPicViewclosed();
    EXPECT_EQ(FrameRightEdge(Grab(), 1), -1) << "the frame goes with the viewer";
    MouseEvents::Click(*painter, RowPoint(1));
    EXPECT_EQ(shown.count(), 1) << "also after the viewer closed";
    EXPECT_EQ(FrameRightEdge(Grab(), 1), 186) << "but the selection shows again";

    MouseEvents::Click(*painter, RowPoint(2));
    // Row 2 replaces row 1 as the current message, so pressing row 1 opens its picture again.
    MouseEvents::Click(*painter, RowPoint(1));
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown.at(1).at(0).toInt(), 2);
    EXPECT_EQ(shown.at(2).at(0).toInt(), 1);

    MouseEvents::Click(*painter, QPoint(90, 3 * kRowHeight + 20), Qt::RightButton);
    EXPECT_EQ(shown.count(), 3);
}

TEST_F(MessageListTest, DoubleClickOpensThePictureOnce)
{
    list.SetMessageList(MakeMessages(3));
    QSignalSpy shown(&list, &MessageListWidget::sigShowAlarmPic);
    // What the window system delivers: the second press comes as a press and a double click.
    MouseEvents::Click(*painter, RowPoint(2));
    // The click before has opened row 2 already, so neither this press on the same message nor the
    // double click may signal again.
    MouseEvents::Press(*painter, RowPoint(2));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, RowPoint(2), painter->mapToGlobal(RowPoint(2)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(painter, &doubleClick);
    MouseEvents::Release(*painter, RowPoint(2));
    EXPECT_EQ(shown.count(), 1);
    // The swallowed press is only the double click's own: the next press on another row opens it.
    MouseEvents::Click(*painter, RowPoint(0));
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(MessageListTest, ScrollingMovesTheDrawnPart)
{
    list.SetMessageList(MakeMessages(12));
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return area->verticalScrollBar()->maximum() > 0; }));
    // The last row's type text lies outside the drawn part until scrolled to the end.
    const QRect lastRowText(61, 10 + kRowHeight * 11 - 4, 100, 22);
    // The last text starts at y = 776, beyond the 580 px column. The grab covers the painter's
    // full height, so finding no red there means that the text was not drawn, not that it was cut
    // off.
    EXPECT_TRUE(WidgetTest::ColorBounds(Grab().copy(lastRowText), kUnreadRed, 8).isNull());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_FALSE(WidgetTest::ColorBounds(Grab().copy(lastRowText), kUnreadRed, 8).isNull());
    list.ScrollToTop();
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

}  // namespace
