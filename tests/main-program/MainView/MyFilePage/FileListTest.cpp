/*
 * Checks the picture and recording lists: where tiles stand, what mouse presses select or open,
 * and how often thumbnails are decoded. Pictures() writes real JPEG files, SetList hands them to a
 * list, and painting fetches each image through a loader that counts its calls. Mouse events go to
 * the inner item, while their results are read from the signals of the list around it. The loader
 * is shared by the whole class of picture items, so each test installs its own and takes it away
 * afterwards.
 */
#include "FileListItem.h"
#include "MyPicList.h"
#include "MyVideoList.h"

#include "MouseEvents.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds the temporary folder and the decode counter; gtest builds a new instance for each test, so
// the counter starts at 0.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MyPicListItem::SetLoader([this](const QString& path) {
            ++decodes;
            return QImage(path);
        });
    }
    // The installed loader captures this fixture, so leaving it in place would keep a pointer to a
    // destroyed object for later tests.
    void TearDown() override { MyPicListItem::SetLoader({}); }

    // Writes p0.jpg to p(n-1).jpg and returns them in that order. A second call overwrites the
    // same paths, so two lists can name identical files.
    QList<QFileInfo> Pictures(int n)
    {
        QList<QFileInfo> list;
        for (int i = 0; i < n; ++i) {
            const QString path = dir.path() + QString("/p%1.jpg").arg(i);
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::white);
            image.save(path, "JPG");
            list << QFileInfo(path);
        }
        return list;
    }

    QTemporaryDir dir;
    int decodes = 0;
};

TEST_F(FileListTest, TilesStandOneUnderAnother)
{
    // Rows are 112 px apart and the first starts at y = 2, so n tiles need 112 * n - 8: 104 for
    // one, 328 for three. Zero is a case of its own, as the formula would give -8.
    EXPECT_EQ(FileListItem::HeightFor(0), 0);
    EXPECT_EQ(FileListItem::HeightFor(1), 104);
    EXPECT_EQ(FileListItem::HeightFor(3), 328);
    EXPECT_EQ(FileListItem::TileAt(0), QPoint(6, 2));
    EXPECT_EQ(FileListItem::TileAt(3), QPoint(6, 338));
    MyVideoList list;
    list.SetList({});
    EXPECT_EQ(list.scrollAreaHeight(), 0);
    EXPECT_EQ(list.Item()->height(), 0);
    EXPECT_EQ(list.width(), 189);
}

TEST_F(FileListTest, ClicksSelectOpenAndAskForTheMenu)
{
    MyPicList list;
    list.resize(189, 560);
    list.SetList(Pictures(3));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    FileListItem* item = list.Item();
    QSignalSpy opened(&list, &MyPicList::sigShowPic);
    QSignalSpy menu(&list, &FileList::sigShowMenu);
    // Nothing selected yet: a double click in a gap opens nothing.
    QTest::mouseDClick(item, Qt::LeftButton, {}, QPoint(50, 108));
    EXPECT_EQ(opened.count(), 0);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(item->SelectedIndex(), 0);
    // The 10 px gap between tiles 0 and 1 opens the tile selected before.
    QTest::mouseDClick(item, Qt::LeftButton, {}, QPoint(50, 108));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 0);
    // Row 2 starts at 2 + 2 * 112 = 226, so y = 276 is 50 px inside it. The right click must
    // select the row as well as report it.
    QTest::mouseClick(item, Qt::RightButton, {}, QPoint(50, 2 + 112 * 2 + 50));
    EXPECT_EQ(item->SelectedIndex(), 2);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(1).toInt(), 2);
    // A shorter list never opens a row past its end.
    list.SetList(Pictures(1));
    // y = 150 falls in the span of row 1, which starts at 114, and the row selected earlier was 2;
    // a one-picture list has neither.
    QTest::mouseDClick(item, Qt::LeftButton, {}, QPoint(50, 150));
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(FileListTest, ThumbnailsAreDecodedOncePerListAndTheSelectionIsFramed)
{
    MyPicList list;
    list.resize(189, 560);
    list.SetList(Pictures(2));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::mouseClick(list.Item(), Qt::LeftButton, {}, QPoint(50, 50));
    const QImage shot = list.Item()->grab().toImage();
    EXPECT_EQ(decodes, 2);
    // repaint() paints at once, whereas update() would merely queue the work and let the count be
    // read too early.
    list.Item()->repaint();
    EXPECT_EQ(decodes, 2);
    // The paths are the same as before, yet the count must rise from 2 to 4: a new list drops the
    // old thumbnails, so a rewritten file is not shown from stale data.
    list.SetList(Pictures(2));
    list.Item()->repaint();
    EXPECT_EQ(decodes, 4);
    // The frame's left edge, and the band over a white picture.
    EXPECT_EQ(QColor(shot.pixel(5, 40)).name(), "#4c84ff");
    // The tile starts at y = 2, so this point is 74 px down inside it. White dimmed to 0x66 is 102
    // of 255, or 40 percent; the tolerance of 4 absorbs JPEG and blending rounding.
    const QColor band = shot.pixel(20, 2 + 72 + 2);
    EXPECT_NEAR(band.red(), 0x66, 4);
    EXPECT_NEAR(band.blue(), 0x66, 4);
}

}  // namespace
