// Frameless windows under a real X server: dragging and maximising by the title bar, the title
// bar's buttons, the shadow margins, and the demo window.
#include "WidgetTestSupport.h"

#include "ToolkitDemo.h"
#include "widgets/CenterWidget.h"
#include "widgets/FSItem.h"
#include "widgets/IButton.h"
#include "widgets/ScrollArea.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace QYkWidget;
using namespace WidgetTest;

namespace {

const QString kMin = ":/UI/top_btn_minimizes.png";
const QString kMax = ":/UI/top_btn_maximizes.png";
const QString kRestore = ":/UI/top_btn_reduction.png";
const QString kClose = ":/UI/top_btn_close.png";

// A shown window whose title bar is its drag handle.
class TitledWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The four images make three buttons: maximise and restore share one, which switches its
        // picture.
        bar = new TitleBar("Title", 16, 20, kMin, kMax, kRestore, kClose, 16, &window);
        auto* column = new VBLayout();
        column->addWidget(bar);
        column->addItem(new FSItem());
        window.AddLayout(column);
        window.AddMoveWidget(bar);
        // A known place with room to drag; WindowTopStopsAQuarterOfItsHeightAboveTheScreenBottom
        // counts on the x of 100.
        window.move(100, 100);
        window.show();
        // When an ASSERT fails in SetUp, gtest skips the test body, so the tests can use title and
        // buttons without checking them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        title = bar->findChild<Text*>();
        // The tests pick buttons by place in this list: index 1 is maximise and restore, the last
        // is close. Another order of creation in the bar would break them.
        buttons = bar->findChildren<IButton*>();
        ASSERT_TRUE(title);
        ASSERT_EQ(buttons.size(), 3);
        Render(window);  // lets the title settle on its text
        QApplication::processEvents();
    }

    // A point of the bar that no child covers: the stretch between title and buttons.
    QPoint FreePoint() const { return QPoint(bar->width() / 2, bar->height() / 2); }

    // The cursor moved to a global position with the left button held, as the X server reports it
    // to the widget under the cursor at the press.
    void DragTo(QWidget* pressed, const QPoint& global)
    {
        // A move has no button as its cause, only buttons held, hence NoButton followed by
        // LeftButton. The local position is worked out on each call, since the window and the
        // pressed widget with it may have moved after the last one.
        QMouseEvent move(QEvent::MouseMove, pressed->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pressed, &move);
    }

    // The left margin stands for the room kept for the shadow: 10 in a normal window, 0 in a
    // maximised one.
    int ContentMargin() const
    {
        return window.findChild<CenterWidget*>()->layout()->contentsMargins().left();
    }

    // Made anew for each test. It owns the bar, and through it the title and buttons, so the
    // pointers below are valid only as long as it lives.
    Window window{QSize(400, 300)};
    TitleBar* bar = nullptr;
    Text* title = nullptr;
    QList<IButton*> buttons;
};

}  // namespace

TEST_F(TitledWindow, DraggingTheFreePartOfTheTitleBarMovesTheWindow)
{
    QSignalSpy pressed(&window, &Window::sigMousePress);
    const QPoint start = window.pos();
    // Taken in global coordinates before the press. Positions inside the bar would shift along
    // with the window during the drag.
    const QPoint grab = bar->mapToGlobal(FreePoint());
    QTest::mousePress(bar, Qt::LeftButton, {}, FreePoint());
    EXPECT_EQ(pressed.count(), 1);
    DragTo(bar, grab + QPoint(30, 40));
    EXPECT_EQ(window.pos(), start + QPoint(30, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, FreePoint());
    // This move still claims that the left button is held, so the window stays put only if the
    // release itself ended the drag.
    DragTo(bar, grab + QPoint(90, 90));
    EXPECT_EQ(window.pos(), start + QPoint(30, 40)) << "no drag after the release";
}

TEST_F(TitledWindow, PressOnTheTitleLabelOrAButtonStartsNoDrag)
{
    QSignalSpy pressed(&window, &Window::sigMousePress);
    const QPoint start = window.pos();
    for (QWidget* inside : {static_cast<QWidget*>(title), static_cast<QWidget*>(buttons.last())}) {
        const QPoint centre = inside->rect().center();
        QTest::mousePress(inside, Qt::LeftButton, {}, centre);
        // The same kind of move that drags the window when the bar is pressed, so only the widget
        // under the press makes the difference.
        DragTo(inside, inside->mapToGlobal(centre) + QPoint(50, 50));
        QTest::mouseRelease(inside, Qt::LeftButton, {}, centre);
        EXPECT_EQ(window.pos(), start);
    }
    // One press for each of the two children: refusing the drag must not swallow the signal.
    EXPECT_EQ(pressed.count(), 2) << "the window still hears presses its children pass on";
}

TEST_F(TitledWindow, DoubleClickOnTheTitleBarTogglesMaximisedWhenAllowed)
{
    IButton* maxButton = buttons.at(1);
    QSignalSpy maximized(&window, &Window::sigMaximized);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, FreePoint());
    EXPECT_FALSE(window.isMaximized()) << "off by default";

    window.SetDoubleClickMaximize(true);
    QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
    EXPECT_FALSE(window.isMaximized()) << "the title label is no handle";

    QTest::mouseDClick(bar, Qt::LeftButton, {}, FreePoint());
    ASSERT_TRUE(window.isMaximized());
    // Image 1 is the restore picture and image 0 the maximise one, so the button has to follow a
    // change that did not come from a click on it.
    EXPECT_EQ(maxButton->GetImageIndex(), 1);
    EXPECT_EQ(ContentMargin(), 0);
    ASSERT_FALSE(maximized.isEmpty());
    // Only the latest value counts, so the window may send the signal more than once for a change.
    // The ASSERT before it keeps last() from being called on an empty list.
    EXPECT_TRUE(maximized.last().at(0).toBool());

    QTest::mouseDClick(bar, Qt::LeftButton, {}, FreePoint());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(maxButton->GetImageIndex(), 0);
    EXPECT_EQ(ContentMargin(), 10);
    EXPECT_FALSE(maximized.last().at(0).toBool());
}

TEST_F(TitledWindow, DraggingAMaximisedWindowRestoresItUnderTheCursor)
{
    window.showMaximized();
    ASSERT_TRUE(window.isMaximized());
    QTest::mousePress(bar, Qt::LeftButton, {}, FreePoint());
    const QPoint cursor = bar->mapToGlobal(FreePoint()) + QPoint(5, 5);
    DragTo(bar, cursor);
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(buttons.at(1)->GetImageIndex(), 0);
    // The width is read after the restore, so it is that of the normal window. At 420 wide, 400
    // plus the shadow, the window starts 210 to the left of the cursor and 20 above it.
    EXPECT_EQ(window.pos(), cursor - QPoint(window.width() / 2, 20));
    // A second move shows that the drag goes on from the new place: 7 right and 3 down for the
    // cursor must be the same for the window.
    DragTo(bar, cursor + QPoint(7, 3));
    EXPECT_EQ(window.pos(), cursor + QPoint(7, 3) - QPoint(window.width() / 2, 20)) << "and moves on from there";
}

TEST_F(TitledWindow, WindowTopStopsAQuarterOfItsHeightAboveTheScreenBottom)
{
    const int available = QGuiApplication::primaryScreen()->availableGeometry().height();
    const QPoint grab = bar->mapToGlobal(FreePoint());
    QTest::mousePress(bar, Qt::LeftButton, {}, FreePoint());
    // The cursor goes to 5 pixels above the bottom, which would pull the window's top below the
    // limit. At 320 high, 300 plus the shadow, the top has to stop 80 pixels above the bottom.
    DragTo(bar, QPoint(grab.x() + 20, available - 5));
    EXPECT_EQ(window.y(), available - window.height() / 4);
    EXPECT_EQ(window.x(), 100 + 20) << "x still follows";
}

TEST_F(TitledWindow, ButtonsActOnTheWindowAndCloseOnlySignals)
{
    QSignalSpy closeRequests(bar, &TitleBar::sigClose);
    // The button only reports the wish to close and whoever listens to sigClose decides, so the
    // window must still be visible afterwards.
    buttons.last()->click();
    EXPECT_EQ(closeRequests.count(), 1);
    EXPECT_TRUE(window.isVisible());

    buttons.at(1)->click();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(buttons.at(1)->GetImageIndex(), 1);
    buttons.at(1)->click();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(buttons.at(1)->GetImageIndex(), 0);

    QSignalSpy closed(&window, &Window::closed);
    // Closing the window itself is a separate path from the button, and it must announce itself
    // exactly once.
    window.close();
    EXPECT_EQ(closed.count(), 1);
}

TEST(TitleBar, ButtonsSitAtTheRightEdgeEachFollowedByTheGap)
{
    struct Case
    {
        QString maxImage;
        QString restoreImage;
        int buttons;
    };
    for (const Case& c : {Case{"", "", 1}, Case{kMax, "", 1}, Case{"", kRestore, 1}, Case{kMax, kRestore, 2}}) {
        Window window(QSize(300, 100));
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* bar = new TitleBar("Dialog", 16, 30, "", c.maxImage, c.restoreImage, kClose, 16, &window);
        auto* column = new VBLayout();
        column->addWidget(bar);
        column->addItem(new FSItem());
        window.AddLayout(column);
        window.show();
        Render(window);
        QApplication::processEvents();
        const QList<IButton*> buttons = bar->findChildren<IButton*>();
        ASSERT_EQ(buttons.size(), c.buttons);
        EXPECT_EQ(bar->height(), 44);
        EXPECT_EQ(bar->findChild<Text*>()->x(), 30);
        // right() is the last column inside the button, so one more gives its outer edge. In a bar
        // 300 wide, a button 20 wide would start at 264 and end at 283, and 283 + 1 = 300 - 16.
        EXPECT_EQ(buttons.last()->geometry().right() + 1, bar->width() - 16);
        if (c.buttons == 2) {
            // The same gap once more: the first button's outer edge plus 16 is where the last one
            // begins.
            EXPECT_EQ(buttons.first()->geometry().right() + 1 + 16, buttons.last()->x());
        }
    }
}

TEST(Window, RestoringKeepsTheMarginThatTheShadowLeaves)
{
    struct Case
    {
        bool removeShadow;
        int restoredMargin;
    };
    // Maximising takes the margin to 0 in both cases, but only a window that still has its shadow
    // may get the 10 back. Restoring a fixed 10 would leave an empty border around one without a
    // shadow.
    for (const Case& c : {Case{false, 10}, Case{true, 0}}) {
        Window window(QSize(200, 100));
        window.setAttribute(Qt::WA_DontShowOnScreen);
        if (c.removeShadow)
            window.RemoveShadow();
        window.show();
        EXPECT_EQ(window.size(), c.removeShadow ? QSize(200, 100) : QSize(220, 120));
        window.showMaximized();
        const auto margin = [&] { return window.findChild<CenterWidget*>()->layout()->contentsMargins().left(); };
        EXPECT_EQ(margin(), 0);
        window.showNormal();
        EXPECT_EQ(margin(), c.restoredMargin);
    }
}

TEST(Window, FixedSizeAddsTheShadowOnEverySide)
{
    Window window(QSize(100, 50));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QSignalSpy resized(&window, &Window::sigResize);
    window.SetFixedSize(300, 200);
    // SetFixedSize is given the content's size, and the shadow comes on top: 300 + 2 * 10 by 200 +
    // 2 * 10. sigResize reports this outer size.
    EXPECT_EQ(window.size(), QSize(320, 220));
    ASSERT_FALSE(resized.isEmpty());
    EXPECT_EQ(resized.last().at(0).toSize(), QSize(320, 220));

    Window narrow(QSize(100, 50));
    narrow.SetShadowWidth(4);
    // The width of the shadow counts twice in each direction, 100 + 8 by 50 + 8, and the size
    // follows at once, without the window being shown.
    EXPECT_EQ(narrow.size(), QSize(108, 58));
    EXPECT_EQ(narrow.GetShadowWidth(), 4);
}

TEST(ScrollArea, ThinVerticalBarWithoutFrame)
{
    ScrollArea area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.resize(200, 100);
    auto* content = new QWidget();
    // Four times as high as the area, so the vertical bar is needed, and narrow enough for the 194
    // pixels left beside it that no horizontal one is.
    content->setFixedSize(180, 400);
    area.setWidget(content);
    area.show();
    QApplication::processEvents();
    ASSERT_TRUE(area.verticalScrollBar()->isVisible());
    EXPECT_EQ(area.verticalScrollBar()->width(), 6);
    EXPECT_EQ(area.viewport()->width(), 200 - 6) << "no frame around the viewport";
}

TEST(ToolkitDemo, RendersTitleControlsAndShadow)
{
    ToolkitDemo demo;
    demo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&demo));
    const QImage shot = demo.Snapshot();
    // Painted over transparency, so a clear corner has alpha 0; a picture taken from the screen
    // would show what lies behind the window.
    const QImage window = Render(demo);
    EXPECT_EQ(window.pixelColor(0, 0).alpha(), 0) << "the shadow band is clear at the outside";
    EXPECT_EQ(window.pixelColor(window.width() / 2, window.height() - 20), QColor(Qt::white));
    // The title bar carries dark title text over its light background.
    const QImage titleBar = Render(*demo.titleBar());
    EXPECT_FALSE(Bounds(titleBar, [](QColor c) { return c.alpha() > 200 && c.value() < 120; }).isEmpty());
    // The default text button shows its blue box somewhere.
    EXPECT_FALSE(ColorBounds(window, QColor("#0080FF"), 0).isEmpty());
    // The snapshot is larger than the window by 48 pixels in both width and height, so its
    // coordinates are not those of the rendered image above.
    EXPECT_EQ(shot.size(), demo.size() + QSize(48, 48));
}
