// Live sessions over time: a lost link that comes back by itself, a swap of two playing windows
// and the stop button, against simulated cameras.
#include "LivePreviewFixture.h"

#include "LiveStreamService.h"
#include "MouseEvents.h"
#include "PreviewManager.h"
#include "PreviewWidget.h"
#include "widgets/IButton.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

using namespace PreviewPageTest;
using Fakes::LiveStreamService;

namespace {

// The longest wait between two pictures of each window, from Start() on.
class FrameGaps {
public:
    explicit FrameGaps(PreviewManager* previews)
    {
        QObject::connect(previews, &PreviewManager::sigGotFrameV, &m_context,
                         [this](int window, int, YK::Protocol::Device::FrameData&) {
                             const qint64 now = m_clock.elapsed();
                             m_worst[window] = std::max(m_worst.value(window), now - m_last.value(window, 0));
                             m_last[window] = now;
                         });
    }
    void Start()
    {
        m_clock.start();
        m_last.clear();
        m_worst.clear();
    }
    // The window's worst gap, counting the time since its last picture.
    qint64 Worst(int window) const
    {
        return std::max(m_worst.value(window), m_clock.elapsed() - m_last.value(window, 0));
    }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    QMap<int, qint64> m_last;
    QMap<int, qint64> m_worst;
};

bool ReceivedStop(Fakes::DeviceSimulator& sim)
{
    const auto controls = sim.liveStream().controls();
    return std::any_of(controls.begin(), controls.end(),
                       [](const auto& control) { return control.command == LiveStreamService::kStop; });
}

}  // namespace

class LivePreviewLink : public LivePreview {
protected:
    // Cameras from the tree, each drawing its colour in the grid of four.
    QMap<int, int> StartCameras(int count)
    {
        OpenShown();
        QMap<int, int> expected;
        for (int i = 0; i < count; ++i) {
            auto info = AddCamera(i);
            view->OnDevStartPlay(info, 0);
            expected.insert(i, i);
        }
        EXPECT_TRUE(WindowsShowColours(expected));
        return expected;
    }
};

TEST_F(LivePreviewLink, LostLinkComesBackByItselfWhileTheOthersKeepDrawing)
{
    const QMap<int, int> expected = StartCameras(3);
    FrameGaps gaps(view->Previews());
    gaps.Start();
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    sims[1]->liveStream().dropStreams();
    // Window 1 logs in and streams again by itself; its colour is back within 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sims[1]->liveStream().startedVariants().size() >= 2; }, 10000));
    EXPECT_TRUE(WindowsShowColours(expected, int(std::max<qint64>(10000 - sinceDrop.elapsed(), 0))));
    for (int window : {0, 2})
        EXPECT_LT(gaps.Worst(window), 1000) << "window " << window;
    EXPECT_EQ(sims[0]->liveStream().startedVariants().size(), 1u) << "the other sessions were left alone";
}

TEST_F(LivePreviewLink, DraggingAPlayingWindowOntoAnotherSwapsTheirDevices)
{
    StartCameras(3);
    QWidget* grid = Grid();
    ASSERT_TRUE(grid);
    view->setCurPreviewAreaFocus(0);
    const QPoint target = Window(1)->geometry().center();
    MouseEvents::Press(*Window(0), Window(0)->rect().center());
    MouseEvents::Move(*Window(0), Window(0)->mapFrom(grid, target + QPoint(1, 1)));
    MouseEvents::Release(*Window(0), Window(0)->mapFrom(grid, target));
    EXPECT_EQ(view->PreviewModel().DeviceAt(0), 1002);
    EXPECT_EQ(view->PreviewModel().DeviceAt(1), 1001);
    EXPECT_TRUE(WindowsShowColours({{0, 1}, {1, 0}, {2, 2}}));
}

TEST_F(LivePreviewLink, StopButtonStopsTheFocusedWindowAndADoubleClickEveryWindow)
{
    StartCameras(4);
    auto* stop = view->findChild<QYkWidget::IButton*>("pauseButton");
    ASSERT_TRUE(stop);
    view->setCurPreviewAreaFocus(2);
    stop->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReceivedStop(*sims[2]); }, 10000));
    EXPECT_EQ(view->PreviewModel().DeviceAt(2), 0);
    EXPECT_EQ(Window(2)->CurrentPage(), PreviewWidget::IdlePage);
    EXPECT_TRUE(WindowsShowColours({{0, 0}, {1, 1}, {3, 3}}));
    EXPECT_FALSE(ReceivedStop(*sims[0]));

    // A second page, so the double click has more than the shown one to empty.
    view->setCurPreviewAreaMode(1);
    ASSERT_GT(view->PreviewModel().PageCount(), 1);
    emit stop->doubleClick();
    EXPECT_TRUE(view->PreviewModel().WindowDevices().isEmpty());
    EXPECT_TRUE(view->PreviewModel().Pages().isEmpty());
    EXPECT_EQ(view->PreviewModel().CurrentPage(), 1);
    for (int i : {0, 1, 3})
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReceivedStop(*sims[i]); }, 10000)) << "camera " << i;
    for (PreviewWidget* window : VisibleWindows())
        EXPECT_EQ(window->CurrentPage(), PreviewWidget::IdlePage);
}
