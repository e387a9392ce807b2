// The custom-layout cell in a real window: presses, the selection frame's fade and its colours on
// screen.
#include "WidgetTestSupport.h"

#include "LayoutWidget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The window around the cell; it counts the presses the cell passes on.
class Host : public QWidget
{
public:
    int presses = 0;

protected:
    // Accepting ends the event here. The counter rises when the cell lets a press through to its
    // parent, or when the press lands beside the cell.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

// The cell covers x 20 to 119 and y 30 to 109 of the host, which leaves room around it for presses
// that miss. The host is its parent and deletes it, so the cell pointer is not freed here.
class LayoutWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(200, 160);
        host.move(300, 200);
        cell = new LayoutWidget(&host);
        cell->setGeometry(20, 30, 100, 80);
        host.show();
        // Presses go to the native window and colours are read from the screen, so both need the
        // window to be exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    QPropertyAnimation* Fade() const { return cell->findChild<QPropertyAnimation*>(); }

    // The cell's pixel as the X server shows it.
    QColor OnScreen(QPoint inCell) const
    {
        // The grab takes window coordinates: the cell's (0, 40) is the host's (20, 70). Painting
        // reaches the screen some time after a change, so callers wait for the first expected
        // colour before they compare further pixels.
        const QPoint at = cell->mapTo(&host, inCell);
        const QImage shot = host.windowHandle()->screen()->grabWindow(host.winId(), at.x(), at.y(), 1, 1).toImage();
        return shot.pixelColor(0, 0);
    }

    Host host;
    LayoutWidget* cell = nullptr;
};

}  // namespace

TEST_F(LayoutWidgetTest, StartsUnselectedAndUnmerged)
{
    EXPECT_FALSE(cell->isFocus());
    EXPECT_EQ(cell->borderOpacity(), 0.0);
    EXPECT_FALSE(cell->IsMerged());
    // With tracking on, the cell gets pointer moves while no button is held.
    EXPECT_TRUE(cell->hasMouseTracking());
    cell->SetMerged(true);
    EXPECT_TRUE(cell->IsMerged());
    cell->SetMerged(false);
    EXPECT_FALSE(cell->IsMerged());
}

TEST_F(LayoutWidgetTest, EveryPressIsReportedOnceAndPassedOn)
{
    QSignalSpy pressed(cell, &LayoutWidget::sigPressed);
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::LeftButton};
    int n = 0;
    for (Qt::MouseButton button : buttons) {
        ++n;
        // The event goes to the window, and Qt finds the widget by position: (50, 40) in the cell
        // is (70, 70) in the host. The host's count can therefore rise only if the cell hands the
        // press on.
        QTest::mousePress(host.windowHandle(), button, {}, cell->mapTo(&host, QPoint(50, 40)));
        EXPECT_EQ(pressed.count(), n) << button;
        EXPECT_EQ(host.presses, n) << "the window under the cell gets the press too";
        // The release ends the mouse grab of this press, so the next button starts afresh.
        QTest::mouseRelease(host.windowHandle(), button, {}, cell->mapTo(&host, QPoint(50, 40)));
    }
    // A press beside the cell is not the cell's.
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(150, 10));
    // The point (150, 10) lies right of the cell and above it, so the count stays at 4.
    EXPECT_EQ(pressed.count(), n);
}

TEST_F(LayoutWidgetTest, MovesGoOnToTheWindowAndNoCellEmitsMove)
{
    QSignalSpy moved(cell, &LayoutWidget::sigMove);
    QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, cell->mapTo(&host, QPoint(10, 10)));
    QTest::mouseMove(host.windowHandle(), cell->mapTo(&host, QPoint(60, 50)));
    QTest::mouseRelease(host.windowHandle(), Qt::LeftButton, {}, cell->mapTo(&host, QPoint(60, 50)));
    // Even a drag inside the cell with the left button held leaves sigMove silent.
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(LayoutWidgetTest, UnselectedCellShowsALightFaceWithAGreyHairline)
{
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return OnScreen(QPoint(50, 40)) == QColor("#F4F7F9"); }));
    // Columns and rows count from 0, so 99 and 79 are the last ones of a 100 x 80 cell.
    for (QPoint edge : {QPoint(0, 0), QPoint(0, 40), QPoint(99, 40), QPoint(50, 79)})
        EXPECT_EQ(OnScreen(edge), QColor("#C1C1C1")) << edge.x() << "," << edge.y();
    EXPECT_EQ(OnScreen(QPoint(1, 40)), QColor("#F4F7F9"));
}

TEST_F(LayoutWidgetTest, SelectionFadesTheBlueFrameInOverFiftyMilliseconds)
{
    QSignalSpy focusChanged(cell, &LayoutWidget::isFocusChanged);
    cell->setIsFocus(true);
    // The notification comes from the setter itself, before the fade has run.
    EXPECT_EQ(focusChanged.count(), 1);
    ASSERT_TRUE(Fade());
    EXPECT_EQ(Fade()->duration(), 50);
    EXPECT_EQ(Fade()->endValue().toDouble(), 1.0);
    // A property animation writes its end value in its last step, so once it has stopped the
    // opacity can be compared with exactly 1.0. The repaint may come later, hence the second wait
    // below.
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return Fade()->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(cell->borderOpacity(), 1.0);
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return OnScreen(QPoint(0, 40)) == QColor("#0080FF"); }));
    // The 2 px pen stands on the rectangle's edges: one pixel inside at the top and left, two at the
    // right and bottom.
    for (QPoint frame : {QPoint(50, 0), QPoint(98, 40), QPoint(99, 40), QPoint(50, 78), QPoint(50, 79)})
        EXPECT_EQ(OnScreen(frame), QColor("#0080FF")) << frame.x() << "," << frame.y();
    // These points sit just inside the frame. A 2 px line at x = 0 covers columns -1 and 0, so one
    // is visible, while a line at x = 99 covers 98 and 99.
    for (QPoint face : {QPoint(1, 40), QPoint(50, 1), QPoint(50, 40)})
        EXPECT_EQ(OnScreen(face), QColor("#F4F7F9")) << face.x() << "," << face.y();

    // The same value again still notifies and restarts the fade towards it.
    cell->setIsFocus(true);
    EXPECT_EQ(focusChanged.count(), 2);
    // Read before the event loop runs again, as a fade of 50 ms would soon be over.
    EXPECT_EQ(Fade()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(Fade()->endValue().toDouble(), 1.0);

    cell->setIsFocus(false);
    // The fade is still running towards 1 at this point; clearing the selection turns its target
    // to 0 without waiting for the end.
    EXPECT_EQ(Fade()->endValue().toDouble(), 0.0);
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return OnScreen(QPoint(0, 40)) == QColor("#C1C1C1"); }));
    EXPECT_EQ(cell->borderOpacity(), 0.0);
}

TEST_F(LayoutWidgetTest, OpacityWritesNotify)
{
    QSignalSpy opacityChanged(cell, &LayoutWidget::borderOpacityChanged);
    cell->setBorderOpacity(0.5);
    cell->setBorderOpacity(0.5);
    // The setter does not compare with the old value: writing 0.5 twice notifies twice.
    EXPECT_EQ(opacityChanged.count(), 2);
    EXPECT_EQ(cell->borderOpacity(), 0.5);
}
