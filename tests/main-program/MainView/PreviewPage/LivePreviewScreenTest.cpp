// Every grid as the X server shows it: with 4 and with 25 simulated cameras, each streaming a
// colour of its own, the centre of every shown window, read back from the screen's root
// window, is its device's colour in grids of 1, 4, 9, 16 and 25, on a turned page and after
// a drag swap.
#include "LivePreviewFixture.h"

#include "MainView.h"
#include "MouseEvents.h"
#include "PreviewWidget.h"
#include "render/GLYuvWidget.h"
#include "widgets/IButton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <string>

using namespace PreviewPageTest;

namespace {

constexpr int kDrawnMs = 20000;
// Each window's first picture makes its GL widget, whose context costs 0.3 to 1.5 s on the GUI
// thread of the sanitizer build (the driver's large allocations, then its first shader compile);
// 25 of them in a row can take most of a minute. Grid and page changes reuse the widgets.
constexpr int kFirstPicturesMs = 90000;

}  // namespace

class LivePreviewScreen : public LivePreview {
protected:
    // Cameras 0..count-1 from the tree, all in one page of the grid of 25.
    void StartCameras(int count)
    {
        OpenShown();
        view->setCurPreviewAreaMode(5);
        for (int i = 0; i < count; ++i) {
            auto info = AddCamera(i);
            view->OnDevStartPlay(info, 0);
        }
    }

    // The shown page's windows that hold a device, with the device's colour.
    QMap<int, int> ShownDevices() const
    {
        QMap<int, int> shown;
        for (int i = 0; i < 25; ++i) {
            const int devId = view->PreviewModel().DeviceAt(i);
            if (Window(i)->isVisible() && devId != 0)
                shown.insert(i, devId - 1001);
        }
        return shown;
    }

    // The centre of the window's picture in a grab of the whole screen; black when the
    // window draws no picture.
    QRgb ScreenCentre(const QImage& screen, int window) const
    {
        auto* video = Window(window)->findChild<GLYuvWidget*>();
        if (!video || !video->isVisible())
            return qRgb(0, 0, 0);
        const QPoint centre = video->mapToGlobal(video->rect().center());
        return screen.rect().contains(centre) ? screen.pixel(centre) : qRgb(0, 0, 0);
    }

    // The shown page holds windows devices, and the screen shows each one's colour.
    void ExpectScreenShowsTheirColours(int windows, const char* step, int waitMs = kDrawnMs)
    {
        SCOPED_TRACE(step);
        const QMap<int, int> expected = ShownDevices();
        EXPECT_EQ(expected.size(), windows);
        QImage screen;
        const bool shown = QTest::qWaitFor(
            [&] {
                // Read back from the X server's root window, as a person would see the grid;
                // the window goes on top first, above other test programs' windows on the display.
                view->raise();
                screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
                    if (!Near(ScreenCentre(screen, it.key()), CameraColour(it.value())))
                        return false;
                return true;
            },
            waitMs);
        if (!shown)
            for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
                ADD_FAILURE() << "window " << it.key() << " shows " << std::hex << ScreenCentre(screen, it.key())
                              << " want " << CameraColour(it.value());
    }

    void NextPage() { view->findChild<QYkWidget::IButton*>("nextPageButton")->click(); }

    // Every grid from 25 down to 1, its first page, the next one where the cameras fill more
    // than one, and a drag of window 0 onto window 1 in the grid of four.
    void CheckEveryGrid(int cameras)
    {
        ExpectScreenShowsTheirColours(cameras, "grid of 25", kFirstPicturesMs);
        for (int grid : {4, 3, 2, 1}) {
            view->setCurPreviewAreaMode(grid);
            const int perPage = grid * grid;
            const std::string name = "grid of " + std::to_string(perPage);
            EXPECT_EQ(view->PreviewModel().CurrentPage(), 1) << name;
            ExpectScreenShowsTheirColours(std::min(perPage, cameras), name.c_str());
            if (cameras > perPage) {
                NextPage();
                ASSERT_EQ(view->PreviewModel().CurrentPage(), 2) << name;
                ExpectScreenShowsTheirColours(std::min(perPage, cameras - perPage), (name + ", page 2").c_str());
            }
            if (grid == 2) {
                const QMap<int, int> before = ShownDevices();
                QWidget* grid4 = Grid();
                ASSERT_TRUE(grid4);
                const QPoint target = Window(1)->geometry().center();
                MouseEvents::Press(*Window(0), Window(0)->rect().center());
                MouseEvents::Move(*Window(0), Window(0)->mapFrom(grid4, target + QPoint(1, 1)));
                MouseEvents::Release(*Window(0), Window(0)->mapFrom(grid4, target));
                const QMap<int, int> after = ShownDevices();
                ASSERT_EQ(after.value(0), before.value(1));
                ASSERT_EQ(after.value(1), before.value(0));
                ExpectScreenShowsTheirColours(before.size(), (name + ", swapped").c_str());
            }
        }
    }
};

TEST_F(LivePreviewScreen, FourCamerasShowTheirColoursOnScreenInEveryGrid)
{
    StartCameras(4);
    CheckEveryGrid(4);
}

TEST_F(LivePreviewScreen, TwentyFiveCamerasShowTheirColoursOnScreenInEveryGrid)
{
    StartCameras(25);
    CheckEveryGrid(25);
}
