// The zoomable picture: drag offsets from the left press, cursors, and wheel turns that never
// reach the scroll area around it.
#include "FlexibleImage.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace {

void Move(QWidget* widget, const QPoint& pos, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// One notch of a mouse wheel, up (120) or down (-120). Marked as coming from the window system,
// as a real wheel's event does, so that the application passes an ignored one on to the parents.
void Wheel(QWidget* widget, const QPoint& angleDelta)
{
    const QPoint pos = widget->rect().center();
    QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // sendEvent would clear the mark again.
    qApp->notify(widget, &wheel);
}

class FlexibleImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        image.resize(400, 300);
        image.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    }

    FlexibleImage image{nullptr};
    QSignalSpy moved{&image, &FlexibleImage::sigMouseMove};
};

}  // namespace

TEST_F(FlexibleImageTest, LeftDragReportsTheOffsetFromThePress)
{
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(image.cursor().shape(), Qt::ClosedHandCursor);
    Move(&image, QPoint(130, 40), Qt::LeftButton);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0), (QList<QVariant>{30, -10}));
    Move(&image, QPoint(90, 70), Qt::LeftButton);
    EXPECT_EQ(moved.at(1), (QList<QVariant>{-10, 20}));
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(90, 70));
    EXPECT_EQ(image.cursor().shape(), Qt::OpenHandCursor);
    Move(&image, QPoint(10, 10), Qt::NoButton);
    EXPECT_EQ(moved.count(), 2) << "no report once released";
}

TEST_F(FlexibleImageTest, RightDragReportsNothingAndRightReleaseEndsALeftDrag)
{
    QTest::mousePress(&image, Qt::RightButton, {}, QPoint(100, 50));
    Move(&image, QPoint(130, 40), Qt::RightButton);
    QTest::mouseRelease(&image, Qt::RightButton, {}, QPoint(130, 40));
    EXPECT_EQ(moved.count(), 0);

    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseRelease(&image, Qt::RightButton, {}, QPoint(100, 50));
    Move(&image, QPoint(130, 40), Qt::LeftButton);
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(FlexibleImageTest, CursorIsAnOpenHandOverThePicture)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&image, &enter);
    EXPECT_EQ(image.cursor().shape(), Qt::OpenHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&image, &leave);
    EXPECT_EQ(image.cursor().shape(), Qt::ArrowCursor);
}

TEST(FlexibleImageWheel, WheelZoomsAndNeverScrollsTheArea)
{
    QScrollArea area;
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    auto* picture = new FlexibleImage(content);
    picture->setFixedSize(300, 600);
    // A plain label in the same area proves the area does scroll on a wheel it receives.
    auto* label = new QLabel("label", content);
    label->setFixedSize(300, 600);
    column->addWidget(picture);
    column->addWidget(label);
    area.setWidget(content);
    area.resize(340, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    QSignalSpy bigger(picture, &FlexibleImage::sigToBig);
    QSignalSpy smaller(picture, &FlexibleImage::sigToLittle);
    Wheel(picture, QPoint(0, -120));
    EXPECT_EQ(smaller.count(), 1);
    EXPECT_EQ(bigger.count(), 0);
    EXPECT_EQ(bar->value(), 0);
    Wheel(picture, QPoint(0, 360));
    EXPECT_EQ(bigger.count(), 1) << "one signal per event, whatever its size";
    Wheel(picture, QPoint(0, 0));
    EXPECT_EQ(smaller.count(), 2) << "a zero delta counts as down";
    Wheel(picture, QPoint(-120, 0));
    EXPECT_EQ(bigger.count() + smaller.count(), 3) << "a horizontal turn asks for nothing";
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(area.horizontalScrollBar()->value(), 0);

    // The control: the same wheel over a plain label scrolls the area.
    Wheel(label, QPoint(0, -120));
    EXPECT_GT(bar->value(), 0);
}
