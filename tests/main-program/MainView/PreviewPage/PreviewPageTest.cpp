// The preview page in the real main window under Xvfb: the grid and custom layouts tile the page,
// the focus frame, the split-button lock, paging, single window, tabs, sound of the focused
// window, the HD set's key and the device settings page's sheet.
#include "PreviewPageFixture.h"

#include "DevHD.h"
#include "PreviewManager.h"
#include "PreviewWidget.h"
#include "SharedState.h"
#include "DeviceInfoMetaType.h"
#include "SwitchTButton.h"
#include "TextHintWidget.h"
#include "VolumeWidget.h"
#include "widgets/IButton.h"
#include "widgets/TextInput.h"

#include <QDate>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

using namespace PreviewPageTest;

namespace {

// The window's rectangle in the grid's coordinates, so that cells can be compared with each other
// whatever widgets lie between. mapTo needs the grid to be an ancestor of the window.
QRect InGrid(QWidget* window, QWidget* grid)
{
    return QRect(window->mapTo(grid, QPoint(0, 0)), window->size());
}

QVariantMap Layout(int side, QVariantList blocks)
{
    return {{"name", "L"}, {"spec", side}, {"locationData", blocks}};
}

QVariantMap Block(int x, int y, int side)
{
    return {{"x", x}, {"y", y}, {"spec", side}};
}

// As a user's double click arrives: a click, then the double click.
void DoubleClick(QWidget* window)
{
    // Both events hit the same point, well inside the window and away from its border.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(20, 20));
}

// Lets the event loop run for a moment so that pending layout and resize events are handled before
// geometry is read.
void Settle()
{
    QTest::qWait(50);
}

}  // namespace

using PreviewPage = PreviewPageFixture;

TEST_F(PreviewPage, GridsOfOneToFiveTileThePageAndTheFocusFrameIsBlue)
{
    OpenPage();
    QWidget* grid = Grid();
    ASSERT_NE(grid, nullptr);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        view->setCurPreviewAreaMode(n);
        Settle();
        const auto shown = VisibleWindows();
        ASSERT_EQ(shown.size(), n * n);
        // The windows tile the grid inside a margin of 2 pixels on each side.
        const QRect area = grid->rect().adjusted(2, 2, -2, -2);
        for (int i = 0; i < n * n; ++i) {
            const QRect cell = InGrid(Window(i), grid);
            // The area's width need not divide by n, so a cell may be off by a pixel. The
            // positions below are exact all the same: each window starts on the pixel after its
            // neighbour's last one, and the last column and row end on the area's edge, so there
            // is neither gap nor overlap. QRect::right() is the last pixel inside, hence the + 1.
            EXPECT_NEAR(cell.width(), area.width() / double(n), 1.0);
            EXPECT_NEAR(cell.height(), area.height() / double(n), 1.0);
            const int row = i / n, column = i % n;
            const int left = column == 0 ? area.left() : InGrid(Window(i - 1), grid).right() + 1;
            const int top = row == 0 ? area.top() : InGrid(Window(i - n), grid).bottom() + 1;
            EXPECT_EQ(cell.left(), left) << i;
            EXPECT_EQ(cell.top(), top) << i;
            if (column == n - 1) {
                EXPECT_EQ(cell.right(), area.right()) << i;
            }
            if (row == n - 1) {
                EXPECT_EQ(cell.bottom(), area.bottom()) << i;
            }
        }
    }

    PreviewWidget* focused = Window(view->curPreviewAreaFocus());
    // The frame's opacity changes over time, so its colour is read only once it is fully opaque.
    // The sample is taken 1 pixel from the left edge at half height, on the frame itself. Window 1
    // serves as the window without focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused->borderOpacity() >= 1.0; }, 5000));
    const QImage picture = focused->grab().toImage();
    EXPECT_EQ(picture.pixelColor(1, picture.height() / 2).name(), "#4c84ff");
    EXPECT_NE(Window(1)->grab().toImage().pixelColor(1, 10).name(), "#4c84ff");
}

TEST_F(PreviewPage, CustomLayoutOfSideFourWithOneBlockCoversTheBlockWithWindowZero)
{
    OpenPage();
    ASSERT_TRUE(view->ApplyCustomLayout(Layout(4, {Block(0, 0, 2)})));
    Settle();
    QWidget* grid = Grid();
    // The block takes 4 of the 16 cells and counts as one window, which leaves 12 + 1 = 13.
    ASSERT_EQ(VisibleWindows().size(), 13);
    const QRect block = InGrid(Window(0), grid);
    const QRect nextInRow = InGrid(Window(1), grid);
    // Window 0 is the block, windows 1 and 2 end row 0, and 3 and 4 end row 1. Window 5 is
    // therefore the first cell of row 2, directly below the block.
    const QRect belowBlock = InGrid(Window(5), grid);
    EXPECT_EQ(block.topLeft(), QPoint(2, 2));
    EXPECT_EQ(nextInRow.left(), block.right() + 1);
    EXPECT_EQ(belowBlock.top(), block.bottom() + 1);
    // The block spans two cells, each of which may be rounded by a pixel, hence the tolerance of
    // 2.
    EXPECT_NEAR(block.width(), 2 * nextInRow.width(), 2.0);
    EXPECT_NEAR(block.height(), 2 * belowBlock.height(), 2.0);
    EXPECT_EQ(view->PreviewModel().WindowsPerPage(), 13);
    for (QYkWidget::IButton* button : SplitButtons())
        EXPECT_EQ(button->GetImageIndex(), 0);

    // No split button is current in a custom layout: the grid size it left takes it back.
    SplitButton(2)->click();
    // The click on 2 takes effect here although 2x2 was the grid before the layout; in a plain 2x2
    // grid the same click does nothing.
    EXPECT_FALSE(view->PreviewModel().IsCustom());
    EXPECT_EQ(VisibleWindows().size(), 4);
    EXPECT_EQ(SplitButton(2)->GetImageIndex(), 1);
}

TEST_F(PreviewPage, UnusableCustomLayoutsKeepTheArrangement)
{
    OpenPage();
    // Counts pauses over all the attempts: a layout has to be refused before the running previews
    // are touched.
    QSignalSpy pause(view.data(), &MainView::sigPausePreview);
    // In turn: no side, a side that is too large, a block that reaches past the last row and
    // column (3 + 2 > 4), and a map without any entry.
    for (const QVariantMap& layout : {Layout(0, {}), Layout(7, {}), Layout(4, {Block(3, 3, 2)}), QVariantMap{}}) {
        EXPECT_FALSE(view->ApplyCustomLayout(layout));
        EXPECT_FALSE(view->PreviewModel().IsCustom());
        EXPECT_EQ(VisibleWindows().size(), 4);
    }
    EXPECT_EQ(pause.count(), 0);
    EXPECT_EQ(SplitButton(2)->GetImageIndex(), 1);
}

TEST_F(PreviewPage, SplitButtonsLockForThreeSecondsAfterAChangeAndTheCurrentOneDoesNothing)
{
    OpenPage();
    ASSERT_EQ(SplitButtons().size(), 6);
    QSignalSpy pause(view.data(), &MainView::sigPausePreview);
    // The page opens as 2x2, so button 2 is the current one: its click neither pauses the previews
    // nor starts the lock.
    SplitButton(2)->click();
    EXPECT_EQ(pause.count(), 0);
    for (QYkWidget::IButton* button : SplitButtons())
        EXPECT_TRUE(button->isEnabled());

    QElapsedTimer clock;
    // The clock starts before the click, so it never reads less than the age of the lock. Reading
    // 2.5 s on it is thus still inside a lock of 3 s.
    clock.start();
    SplitButton(3)->click();
    EXPECT_EQ(view->curPreviewAreaMode(), 3);
    EXPECT_EQ(SplitButton(3)->GetImageIndex(), 1);
    EXPECT_EQ(SplitButton(2)->GetImageIndex(), 0);
    EXPECT_EQ(VisibleWindows().size(), 9);
    for (QYkWidget::IButton* button : SplitButtons())
        EXPECT_FALSE(button->isEnabled());
    SplitButton(4)->click();  // disabled: no change
    EXPECT_EQ(view->curPreviewAreaMode(), 3);

    while (clock.elapsed() < 2500)
        QTest::qWait(20);
    for (QYkWidget::IButton* button : SplitButtons())
        EXPECT_FALSE(button->isEnabled()) << "enabled before 2.5 s";
    // The wait gets only what is left of 4 s on the same clock, so the whole lock is bounded, not
    // just this last part.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QYkWidget::IButton* button : SplitButtons())
                if (!button->isEnabled())
                    return false;
            return true;
        },
        int(4000 - clock.elapsed())));
    EXPECT_LT(clock.elapsed(), 4000);
}

TEST_F(PreviewPage, PagingShowsPageOfCountAndSkipsAnEmptiedPage)
{
    OpenPage();
    // The label holds page 1 of 9 as its initial text, and the bar stays hidden, so this text is
    // not seen.
    EXPECT_EQ(PageText(), "第1页/共9页");  // until a page is shown
    EXPECT_FALSE(PageBar()->isVisible());

    PreviewPageModel& model = view->PreviewModel();
    for (int w = 0; w < 4; ++w)
        ShowVideo(w, Device(101 + w));
    // The page is added straight in the model so that the next button has an empty page 2 to turn
    // to. Turning parks devices 101 to 104, and page 2 starts without any.
    model.AddPage();
    auto* next = view->findChild<QYkWidget::IButton*>("nextPageButton");
    auto* previous = view->findChild<QYkWidget::IButton*>("prevPageButton");
    next->click();
    EXPECT_EQ(model.CurrentPage(), 2);
    EXPECT_TRUE(model.WindowDevices().isEmpty());
    ShowVideo(0, Device(105));
    // Going back parks device 105 and restarts page 1 in its old windows. With two pages the bar
    // shows, and previous is disabled because there is no page before the first.
    previous->click();
    EXPECT_EQ(PageText(), "第1页/共2页");
    EXPECT_TRUE(PageBar()->isVisible());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(model.WindowDevices(), (QMap<int, int>{{0, 101}, {1, 102}, {2, 103}, {3, 104}}));
    // The shared map runs the other way, from device to window, and has to hold the shown page
    // only: device 105 is parked and absent.
    EXPECT_EQ(g_devPreviewArea, (QMap<int, int>{{101, 0}, {102, 1}, {103, 2}, {104, 3}}));

    // Closing every window of page 1 and pressing next shows page 2's device as page 1.
    for (int w = 0; w < 4; ++w)
        model.ClearWindow(w);
    // The emptied page 1 is dropped on the way, so the page holding device 105 becomes page 1 of
    // 1, and a single page needs no bar.
    next->click();
    EXPECT_EQ(model.PageCount(), 1);
    EXPECT_EQ(model.CurrentPage(), 1);
    EXPECT_EQ(model.WindowDevices(), (QMap<int, int>{{0, 105}}));
    EXPECT_EQ(PageText(), "第1页/共1页");
    EXPECT_FALSE(PageBar()->isVisible());
}

TEST_F(PreviewPage, GridChangeGathersSevenDevicesOnPageOneAndTheFocusWaitsForAPicture)
{
    OpenPage();
    PreviewPageModel& model = view->PreviewModel();
    // Devices 701 to 704 fill page 1 and 705 to 707 take windows 0 to 2 of page 2, so the grid
    // change starts from the second page.
    for (int w = 0; w < 4; ++w)
        ShowVideo(w, Device(701 + w));
    model.AddPage();
    view->findChild<QYkWidget::IButton*>("nextPageButton")->click();
    for (int w = 0; w < 3; ++w)
        ShowVideo(w, Device(705 + w));
    ASSERT_EQ(model.CurrentPage(), 2);

    SplitButton(3)->click();
    EXPECT_EQ(model.PageCount(), 1);
    EXPECT_EQ(model.CurrentPage(), 1);
    EXPECT_EQ(model.WindowDevices(),
              (QMap<int, int>{{0, 701}, {1, 702}, {2, 703}, {3, 704}, {4, 705}, {5, 706}, {6, 707}}));
    EXPECT_EQ(PageText(), "第1页/共1页");
    // Right after the change the focus sits on window 0, since no restarted window has shown a
    // picture yet.
    EXPECT_TRUE(Window(0)->isFocus());
    EXPECT_FALSE(Window(6)->isFocus());

    view->MarkPreviewVideo(2);  // the first picture of any window
    // The picture came in window 2, yet the focus goes to window 6, the last occupied one, which
    // holds device 707. The first picture is only the signal for the move and does not choose the
    // window.
    EXPECT_EQ(view->curPreviewAreaFocus(), 6);
    EXPECT_TRUE(Window(6)->isFocus());
    EXPECT_FALSE(Window(0)->isFocus());
}

TEST_F(PreviewPage, DoubleClickGoesToTheDevicesSingleWindowPageOnlyForAnOccupiedWindow)
{
    OpenPage();
    view->setCurPreviewAreaMode(3);
    Settle();
    for (int w = 0; w < 3; ++w)
        ShowVideo(w, Device(201 + w));

    // Window 5 has no device, so there is no page to go to and the 3x3 grid stays.
    DoubleClick(Window(5));
    EXPECT_EQ(view->curPreviewAreaMode(), 3) << "empty window";

    // Window 2 holds device 203, the third of three. With one window per page it is alone on page
    // 3, and the page text has to say 3 of 3.
    DoubleClick(Window(2));
    EXPECT_EQ(view->curPreviewAreaMode(), 1);
    EXPECT_EQ(VisibleWindows().size(), 1);
    EXPECT_EQ(view->PreviewModel().CurrentPage(), 3);
    EXPECT_EQ(view->PreviewModel().DeviceAt(0), 203);
    EXPECT_EQ(PageText(), "第3页/共3页");

    // The spy is made after the change to one window, so it counts only what the second double
    // click causes.
    QSignalSpy pause(view.data(), &MainView::sigPausePreview);
    DoubleClick(Window(0));
    EXPECT_EQ(pause.count(), 0) << "already one window";
}

TEST_F(PreviewPage, StartFailureForADeviceWithoutAWindowIsIgnored)
{
    OpenPage();
    ShowVideo(1, Device(401));
    // The failure for the unplaced device 999 is sent first and the one for device 401 second.
    // Once window 1 shows its failure page, the earlier signal has had its turn too, and the
    // checks on window 0 and on the shared map mean something.
    emit view->Previews()->sigPreview(3, 999, PreviewManager::StartFailed);
    emit view->Previews()->sigPreview(1, 401, PreviewManager::StartFailed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window(1)->CurrentPage() == PreviewWidget::FailedPage; }, 5000));
    EXPECT_EQ(Window(0)->CurrentPage(), PreviewWidget::IdlePage);
    EXPECT_FALSE(g_devPreviewArea.contains(999));
}

TEST_F(PreviewPage, SoundOnlyFromTheFocusedWindowWhileThePreviewShowsAndVolumePerDevice)
{
    OpenPage();
    RecordSound();
    ShowVideo(0, Device(501));
    ShowVideo(1, Device(502));
    view->setCurPreviewAreaFocus(0);
    YK::Protocol::Device::FrameData frame;
    frame.type = 21;
    // Each block is filled with one letter, so the record shows which sends came through. The
    // device id follows from the window: window 0 is device 501, window 1 is 502.
    const auto send = [&](int window, char mark) {
        frame.data.assign(320, mark);
        emit view->Previews()->sigGotFrameA(window, 500 + window, frame);
    };
    // Joins the first letter of every recorded block, in order of arrival, while holding the log's
    // lock.
    const auto marks = [&] {
        std::lock_guard<std::mutex> guard(sound.lock);
        QString seen;
        for (const QByteArray& block : sound.blocks)
            seen += QChar(block.at(0));
        return seen;
    };
    // The block that must be dropped goes first. If window 1 were heard, 'b' would stand before
    // 'a' in the record, so no fixed wait is needed to show its absence.
    send(1, 'b');
    send(0, 'a');
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.BlockCount() >= 1; }, 5000));
    // Window 0 keeps the focus, but another page is in front, so 'c' must not be heard. The sound
    // resumes with 'd' as soon as the preview page is back.
    view->RightStack()->setCurrentIndex(MainView::CardPlaybackPage);
    send(0, 'c');
    view->RightStack()->setCurrentIndex(MainView::PreviewPage);
    send(0, 'd');
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.BlockCount() >= 2; }, 5000));
    EXPECT_EQ(marks(), "ad");

    // Each device keeps its own volume.
    auto* slider = view->findChild<VolumeWidget*>();
    ASSERT_NE(slider, nullptr);
    // The slider counts in percent and the output in fractions, so 30 becomes 0.3 for device 501.
    // Device 502 is still at 0.5 when it gets the focus, which shows that the change did not reach
    // it, and 0.3 comes back with window 0.
    emit slider->sigVolumeChange(30);
    view->setCurPreviewAreaFocus(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.LastVolume() == 0.5; }, 5000));
    view->setCurPreviewAreaFocus(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.LastVolume() == 0.3; }, 5000));
    send(1, 'e');
    send(0, 'f');
    ASSERT_TRUE(QTest::qWaitFor([&] { return sound.BlockCount() >= 3; }, 5000));
    EXPECT_EQ(marks(), "adf");
}

TEST_F(PreviewPage, HdSetLoadsFromTheStoreAndAMissingKeyIsWrittenAsZero)
{
    // The set is stored per user id and has to be in the store before the page opens, because
    // opening it loads the set.
    SetIni("devices/7/HD", QStringList{"1001", "1003"});
    OpenPage(7);
    EXPECT_EQ(g_devHD.keys(), (QList<int>{1001, 1003}));
    // The first window goes before the second user's page opens; the set must then be empty, with
    // nothing carried over from user 7.
    delete view.data();

    OpenPage(8);
    EXPECT_TRUE(g_devHD.isEmpty());
    EXPECT_EQ(Ini("devices/8/HD"), QString("0"));
}

TEST_F(PreviewPage, TabsSwitchTheRightStackParkAndContinue)
{
    OpenPage(9);
    ShowVideo(0, Device(601));
    // The click gives window 0 the focus, and the tabs act on the focused window's device. The
    // spies follow, so log-ins asked for earlier are not counted.
    QTest::mouseClick(Window(0), Qt::LeftButton, {}, QPoint(20, 20));
    QSignalSpy logins(view.data(), &MainView::sigDevLogin);
    QSignalSpy cloud(view.data(), &MainView::sigGetCloudRecordVideoList);

    Tabs()->SetCurrentIndex(1);
    EXPECT_EQ(view->RightStack()->currentIndex(), MainView::CardPlaybackPage);
    EXPECT_TRUE(g_cardPlaybackShown);
    ASSERT_EQ(logins.count(), 1);
    EXPECT_EQ(logins.at(0).at(0).value<YK::Protocol::Device::Info>().id, 601);
    EXPECT_EQ(view->PreviewModel().DeviceAt(0), 601) << "the previews keep running";

    // Unlike card playback, the cloud page parks the previews: device 601 leaves the live windows
    // and waits in window 0 of parked page 1. The request carries the device, today's date and, as
    // its fourth argument, the user id given to OpenPage.
    Tabs()->SetCurrentIndex(2);
    EXPECT_FALSE(g_cardPlaybackShown);
    EXPECT_EQ(view->RightStack()->currentIndex(), MainView::CloudRecordPage);
    EXPECT_TRUE(view->PreviewModel().WindowDevices().isEmpty());
    EXPECT_EQ(view->PreviewModel().Pages().value(1).value(0).id, 601);
    ASSERT_EQ(cloud.count(), 1);
    EXPECT_EQ(cloud.at(0).at(0).value<YK::Protocol::Device::Info>().id, 601);
    EXPECT_EQ(cloud.at(0).at(1).toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(cloud.at(0).at(3).toInt(), 9);

    // Coming back takes device 601 out of the parked page into its old window, and by then a
    // second log-in has been asked for.
    Tabs()->SetCurrentIndex(0);
    EXPECT_EQ(view->RightStack()->currentIndex(), MainView::PreviewPage);
    EXPECT_EQ(view->PreviewModel().DeviceAt(0), 601);
    EXPECT_EQ(logins.count(), 2);
}

TEST_F(PreviewPage, FullScreenHidesTheBarsAndTheToolbarAndHintsEscOnceMaximised)
{
    OpenPage();
    view->findChild<QYkWidget::IButton*>("fullScreenButton")->click();
    EXPECT_FALSE(view->findChild<QWidget*>("previewToolbar")->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>("topBar")->isVisible());
    Settle();
    // In full screen the 2 pixel margin is gone, so window 0 starts in the grid's corner.
    EXPECT_EQ(Window(0)->mapTo(Grid(), QPoint(0, 0)), QPoint(0, 0));
    auto* hint = view->findChild<TextHintWidget*>("escHint");
    ASSERT_NE(hint, nullptr);
    // The test emits the signal itself, so the hint does not depend on a window manager reporting
    // the new state.
    emit view->sigMaximized(true);
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(PreviewPage, DeviceSettingsSheetScrollsOnlyVerticallyAndTheNameRefusesSpaces)
{
    OpenPage();
    QWidget* page = view->RightStack()->widget(MainView::DevInfoPage);
    // Taking the page out of the layout neither deletes it nor clears its parent. Without a parent
    // it becomes a window that can be given a size of its own, and the unique_ptr has to delete
    // it.
    view->RightStack()->removeWidget(page);
    page->setParent(nullptr);
    std::unique_ptr<QWidget> owner(page);
    page->resize(900, 600);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    auto* scroll = page->findChild<QScrollArea*>("devInfoScroll");
    ASSERT_NE(scroll, nullptr);
    // The sheet keeps 1000x800 inside a page of 900x600, so it is too large both ways, yet only
    // the vertical bar may appear.
    EXPECT_EQ(scroll->widget()->size(), QSize(1000, 800));
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);

    auto* name = scroll->widget()->findChild<QYkWidget::TextInput*>();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // The keys go in one at a time; the two spaces are dropped and the letters around them stay in
    // order.
    QTest::keyClicks(name, "ab c d");
    EXPECT_EQ(name->text(), "abcd");
    EXPECT_EQ(name->placeholderText(), "(空)");
    int tags = 0;
    for (auto* tag : page->findChildren<QWidget*>()) {
        // The tags are recognised by their size alone, so another child of 118x38 would change the
        // count. All three start hidden.
        if (tag->size() == QSize(118, 38)) {
            ++tags;
            EXPECT_FALSE(tag->isVisible());
        }
    }
    EXPECT_EQ(tags, 3);
}
