// The frame animation: size from the strip, which frames play, one timer, strips that cannot load.
#include "WidgetTestSupport.h"

#include "widgets/LoadingWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace {

const QString kStrip = QStringLiteral(":/UI/logging-in.png");

// The strip's frames, read on their own, to tell which one the widget shows. They pass through
// premultiplied alpha as a painted frame does.
QList<QImage> StripFrames(const QString& path)
{
    const QImage strip =
        QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32);
    QList<QImage> frames;
    const int h = strip.height();
    for (int x = 0; h > 0 && x + h <= strip.width(); x += h)
        frames << strip.copy(x, 0, h, h);
    return frames;
}

int ShownFrame(LoadingWidget& widget, const QList<QImage>& frames)
{
    const QImage shown = Render(widget);
    for (int i = 0; i < frames.size(); ++i) {
        if (frames[i] == shown)
            return i;
    }
    return -1;
}

// Counts the widget's timer ticks and the distinct timers behind them.
class TickCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            ++ticks;
            timers.insert(static_cast<QTimerEvent*>(event)->timerId());
        }
        return false;
    }

    int ticks = 0;
    QSet<int> timers;
};

}  // namespace

TEST(LoadingWidget, PlaysOnlyTheFramesAskedFor)
{
    const QList<QImage> frames = StripFrames(kStrip);
    ASSERT_EQ(frames.size(), 49);
    LoadingWidget widget(kStrip, 47);
    EXPECT_EQ(widget.size(), QSize(78, 78));
    EXPECT_EQ(ShownFrame(widget, frames), 0) << "not started: the first frame";

    widget.Start();
    QSet<int> shown;
    QElapsedTimer clock;
    clock.start();
    int wraps = 0;
    int last = 0;
    // At least 2 s, and at least two full turns.
    while (clock.elapsed() < 2000 || wraps < 2) {
        ASSERT_LT(clock.elapsed(), 20000);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const int frame = ShownFrame(widget, frames);
        ASSERT_GE(frame, 0);
        if (frame < last)
            ++wraps;
        last = frame;
        shown.insert(frame);
    }
    EXPECT_TRUE(shown.contains(46));
    EXPECT_FALSE(shown.contains(47));
    EXPECT_FALSE(shown.contains(48));
}

TEST(LoadingWidget, StartingTwiceRunsOneTimerAndStopIsHarmless)
{
    LoadingWidget widget(kStrip, 49);
    TickCounter counter;
    widget.installEventFilter(&counter);
    widget.Start();
    widget.Start();
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 10; }));
    EXPECT_EQ(counter.timers.size(), 1);

    widget.Stop();
    widget.Stop();
    const int ticks = counter.ticks;
    // A fresh widget's ticks prove time has passed.
    LoadingWidget other(kStrip, 49);
    TickCounter otherCounter;
    other.installEventFilter(&otherCounter);
    other.Start();
    ASSERT_TRUE(WaitFor([&] { return otherCounter.ticks >= 5; }));
    EXPECT_EQ(counter.ticks, ticks);
}

TEST(LoadingWidget, SameStripKeepsTheFrameIndex)
{
    const QList<QImage> frames = StripFrames(kStrip);
    LoadingWidget widget(kStrip, 40);
    widget.Start();
    ASSERT_TRUE(WaitFor([&] { return ShownFrame(widget, frames) >= 10; }));
    const int before = ShownFrame(widget, frames);
    widget.SetImage(kStrip, 40);
    EXPECT_EQ(ShownFrame(widget, frames), before);

    // A shorter animation that would leave the index past its end begins again.
    widget.SetImage(kStrip, 5);
    EXPECT_EQ(ShownFrame(widget, frames), 0);
    ASSERT_TRUE(WaitFor([&] { return ShownFrame(widget, frames) == 4; }));
    QSet<int> shown;
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        shown.insert(ShownFrame(widget, frames));
    }
    const QSet<int> firstFive{0, 1, 2, 3, 4};
    EXPECT_TRUE(shown.subtract(firstFive).isEmpty());
}

TEST(LoadingWidget, StripThatCannotLoadPaintsNothing)
{
    LoadingWidget widget(QStringLiteral(":/UI/no-such-strip.png"), 20);
    EXPECT_EQ(widget.size(), QSize(0, 0));
    TickCounter counter;
    widget.installEventFilter(&counter);
    widget.setMinimumSize(0, 0);
    widget.setMaximumSize(40, 40);
    widget.resize(40, 40);
    widget.Start();
    ASSERT_TRUE(WaitFor([&] { return counter.ticks >= 5; }));
    EXPECT_TRUE(OpaqueBounds(Render(widget), 1).isEmpty());

    // More frames asked for than the strip holds: only the strip's frames play.
    const QList<QImage> frames = StripFrames(QStringLiteral(":/UI/icon_gif.png"));
    ASSERT_EQ(frames.size(), 24);
    LoadingWidget longer(QStringLiteral(":/UI/icon_gif.png"), 60);
    longer.Start();
    int last = 0;
    ASSERT_TRUE(WaitFor([&] {
        const int frame = ShownFrame(longer, frames);
        EXPECT_GE(frame, 0);
        const bool wrapped = frame < last;
        last = frame;
        return wrapped;
    }));
}

TEST(LoadingWidget, StripFileIsReadAgainForEachWidget)
{
    // Resource strips are cut once for the whole program; a strip on disk may be replaced.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("strip.png"));
    for (const int height : {10, 20}) {
        QImage strip(3 * height, height, QImage::Format_ARGB32);
        strip.fill(Qt::red);
        ASSERT_TRUE(strip.save(path));
        LoadingWidget widget(path, 3);
        EXPECT_EQ(widget.size(), QSize(height, height));
        EXPECT_EQ(ShownFrame(widget, StripFrames(path)), 0);
    }
}
