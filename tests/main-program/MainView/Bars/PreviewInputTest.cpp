// The main window's input on the preview grid in a real window: dragging the focused window onto
// another with mouse events delivered the way Qt does (to the pressed window, passed up to the
// grid), and Esc leaving full screen.
#include "BarsFixture.h"

#include "MouseEvents.h"
#include "NumHintWidget.h"
#include "PreviewWidget.h"
#include "TextHintWidget.h"
#include "widgets/IButton.h"

#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

namespace {

// Drives a drag the way Qt delivers one: the pressed window keeps receiving the moves and the
// release, even when the pointer is over another window. Targets are therefore given in grid
// coordinates and converted to the pressed window's own.
class PreviewInputTest : public BarsFixture {
protected:
    PreviewWidget* Window(int index) const { return view->PreviewWindows().at(index); }
    // A widget's geometry is relative to its parent, so this point can go straight to MoveTo and
    // ReleaseAt as a grid point.
    QPoint CentreOf(int window) const { return Window(window)->geometry().center(); }
    // The pointer at grid point, as the window the press went to receives it.
    void Press(int window) const { MouseEvents::Press(*Window(window), Window(window)->rect().center()); }
    void MoveTo(int pressed, QPoint gridPoint) const
    {
        // mapFrom requires the grid to be an ancestor of the pressed window.
        MouseEvents::Move(*Window(pressed), Window(pressed)->mapFrom(PreviewGrid(), gridPoint));
    }
    void ReleaseAt(int pressed, QPoint gridPoint) const
    {
        MouseEvents::Release(*Window(pressed), Window(pressed)->mapFrom(PreviewGrid(), gridPoint));
    }
    Qt::CursorShape Cursor() const { return view->cursor().shape(); }
};

TEST_F(PreviewInputTest, DragSwapsOnlyAPlayingWindowOntoAnotherInsideTheZone)
{
    // Its x of 1100 lies beyond the 1024 that the centre of window 1 is checked against below. The
    // same point keeps the drag going in a normal window and completes it in a maximised one.
    const QPoint outsideZone(1100, 10);
    // A releaseOn of -2 means a single release at the outside point, which the maximised case
    // expects to count as a drop on window 1.
    const struct {
        const char* name;
        bool device;        // window 0 shows a device
        int releaseOn;      // -1: outside the zone first, then on window 1
        bool maximised;
        int swaps;
    } cases[] = {
        {"empty window does not arm", false, 1, false, 0},
        {"release on itself", true, 0, false, 0},
        {"release on another window", true, 1, false, 1},
        {"release outside the zone keeps the drag", true, -1, false, 1},
        {"the maximised zone is wider", true, -2, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(1001, "tok");
        ASSERT_TRUE(Window(1)->isVisible());
        ASSERT_LE(CentreOf(1).x(), 1024);
        ASSERT_LE(CentreOf(1).y(), 574);
        if (c.device)
            ShowDevice(0, 42);
        if (c.maximised)
            view->setWindowState(Qt::WindowMaximized);
        QSignalSpy swaps(view.data(), &MainView::sigSwapPreview);

        Press(0);
        ASSERT_EQ(view->curPreviewAreaFocus(), 0);
        // Both negative codes move over window 1 before the release; only the release on itself
        // stays over window 0.
        const int over = c.releaseOn == 0 ? 0 : 1;
        // The extra pixel makes the move differ from the press point even when window 0 is its own
        // target.
        MoveTo(0, CentreOf(over) + QPoint(1, 1));
        EXPECT_EQ(Cursor(), c.device ? Qt::ClosedHandCursor : Qt::ArrowCursor);
        EXPECT_EQ(Window(1)->isFocus(), c.device && over == 1) << "the focus frame follows the pointer";
        EXPECT_EQ(Window(0)->isFocus(), !c.device || over == 0);

        if (c.releaseOn == -1) {
            // A release out here neither swaps nor ends the drag, so the closed hand stays and a
            // second release on window 1 can still finish it.
            ReleaseAt(0, outsideZone);
            EXPECT_EQ(swaps.count(), 0);
            EXPECT_EQ(Cursor(), Qt::ClosedHandCursor);
            ReleaseAt(0, CentreOf(1));
        } else if (c.releaseOn == -2) {
            ReleaseAt(0, outsideZone);
        } else {
            ReleaseAt(0, CentreOf(c.releaseOn));
        }
        EXPECT_EQ(swaps.count(), c.swaps);
        EXPECT_EQ(Cursor(), Qt::ArrowCursor);
        // -1 stands for no target, and is expected after a swap as well as after a drag that came
        // to nothing.
        EXPECT_EQ(DragTarget(), -1);
        if (c.swaps > 0) {
            EXPECT_EQ(view->PreviewModel().DeviceAt(1), 42) << "the page swapped onto the target";
        }
        CloseAndWait();
    }
}

TEST_F(PreviewInputTest, EscLeavesFullScreenAndShowsTheBadgesThatCount)
{
    // The unread badge comes back only when the left column isn't on the message page, although
    // its count is 3 in both cases.
    const struct {
        int leftPage;
        bool unreadShown;
    } cases[] = {{MainView::DevListPage, true}, {MainView::MessageListPage, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftPage);
        Open(1001, "tok");
        view->LeftStack()->setCurrentIndex(c.leftPage);
        NumHintWidget* unread = HiddenUnreadBadge(3);
        view->findChild<QYkWidget::IButton*>("fullScreenButton")->click();
        ASSERT_TRUE(IsFullScreen());
        // The count changes during full screen, so the badge has to stay hidden now and appear
        // with this 2 after Esc.
        SetDownloadCount(2);
        EXPECT_FALSE(DownloadBadge()->isVisible()) << "full screen keeps the badge away";

        // An ordinary key goes first, to show that it isn't just any key press that ends full
        // screen.
        QTest::keyClick(view.data(), Qt::Key_A);
        EXPECT_TRUE(IsFullScreen()) << "only Esc leaves";
        QTest::keyClick(view.data(), Qt::Key_Escape);
        EXPECT_FALSE(IsFullScreen());
        EXPECT_FALSE(view->isMaximized());
        for (const char* name : {"topBar", "leftBar", "previewToolbar"})
            EXPECT_TRUE(view->findChild<QWidget*>(name)->isVisible()) << name;
        EXPECT_TRUE(view->LeftStack()->currentWidget()->isVisible());
        EXPECT_EQ(GridMargins(), QMargins(2, 2, 2, 2));
        EXPECT_FALSE(view->findChild<TextHintWidget*>("escHint")->isVisible());
        EXPECT_FALSE(PreviewTextHint()->isVisible());
        EXPECT_TRUE(DownloadBadge()->isVisible());
        EXPECT_EQ(DownloadBadge()->GetText(), "2");
        EXPECT_EQ(unread->isVisible(), c.unreadShown);
        CloseAndWait();
    }
}

}  // namespace
