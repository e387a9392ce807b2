// The thin progress bar and the download row built around it.
#include "WidgetTestSupport.h"

#include "DownloadProgressBar.h"
#include "ProgressBar.h"

#include "widgets/IButton.h"
#include "widgets/Text.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

using namespace WidgetTest;

namespace {

// Common base of the two counting widgets, which lets the test compare the bar with a neighbour
// painted in the same window.
class PaintCounter
{
public:
    int paints = 0;
};

class CountingBar : public ProgressBar, public PaintCounter
{
protected:
    // Counts and then passes the event on, so the bar still paints itself and does its own
    // bookkeeping.
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        ProgressBar::paintEvent(event);
    }
};

class CountingWidget : public QWidget, public PaintCounter
{
protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Width of the blue fill along the bar's middle row: pixels more than half covered by it.
int FillWidth(QWidget& bar)
{
    // Only row 3 of the bar's 6 rows is examined. The grey track has nearly equal red and blue and
    // so fails the colour test.
    const QImage image = Render(bar);
    const QRect fill = Bounds(image.copy(0, 3, image.width(), 1),
                              [](QColor c) { return c.alpha() > 128 && c.blue() - c.red() > 122; });
    // right() is the last column inside the rectangle, so a fill over columns 0 to 53 gives 53 + 1
    // = 54.
    return fill.isEmpty() ? 0 : fill.right() + 1;
}

QString TextOf(QWidget& row, const char* name)
{
    auto* text = row.findChild<QYkWidget::Text*>(QString::fromLatin1(name));
    return text ? text->GetText() : QStringLiteral("<missing %1>").arg(name);
}

// Asks isHidden() and not isVisible(), because the rows in the parameterised test are never shown
// and none of their children would count as visible. A missing button counts as not shown.
bool Shown(QWidget& row, const char* name)
{
    auto* button = row.findChild<QYkWidget::IButton*>(QString::fromLatin1(name));
    return button && !button->isHidden();
}

}  // namespace

TEST(ProgressBar, RepaintsOnlyForFiveMorePixelsOrTheMaximum)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* bar = new CountingBar;
    auto* sentinel = new CountingWidget;
    sentinel->setFixedSize(20, 20);
    column->addWidget(bar);
    column->addWidget(sentinel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Both first paints must be over before counting starts, or one of them would be taken for a
    // repaint caused by SetValue.
    ASSERT_TRUE(WaitFor([&] { return bar->paints > 0 && sentinel->paints > 0; }));
    EXPECT_EQ(bar->size(), QSize(216, 6));

    // A repaint of the sentinel flushes every pending repaint of the window: had the bar asked for
    // one, it would be painted by then.
    const auto paintedAfter = [&](int value) {
        const int before = bar->paints;
        const int sentinelBefore = sentinel->paints;
        bar->SetValue(value);
        sentinel->update();
        EXPECT_TRUE(WaitFor([&] { return sentinel->paints > sentinelBefore; }));
        return bar->paints > before;
    };
    // The steps build on each other, each value being compared with the width painted last. After
    // 5 is painted, 9 is only 4 more and is skipped, while 10 repaints. The maximum repaints each
    // time but leaves the remembered 10, so 14 is skipped, 100 repaints and 104 is again only 4
    // more.
    struct Step
    {
        int value;
        bool repaints;
    };
    // The maximum is the bar's width, so values are pixels of fill.
    const Step steps[] = {{1, false}, {2, false}, {4, false}, {5, true},  {9, false},
                          {8, false}, {10, true}, {216, true}, {216, true}, {14, false},
                          // The maximum leaves the painted width where it was.
                          {100, true}, {104, false}};
    for (const Step& step : steps)
        EXPECT_EQ(paintedAfter(step.value), step.repaints) << "value " << step.value;
}

TEST(ProgressBar, FillIsValueOverMaximumOfTheWidth)
{
    ProgressBar bar;
    EXPECT_EQ(FillWidth(bar), 0);
    bar.SetValue(54);
    EXPECT_EQ(FillWidth(bar), 54);
    bar.SetValue(216);
    EXPECT_EQ(FillWidth(bar), 216);
    // The track is grey where the fill does not reach.
    bar.SetValue(100);
    // x = 150 lies beyond the 100 px of fill.
    EXPECT_TRUE(Near(Render(bar).pixelColor(150, 3), QColor("#e5e5e5")));
}

struct ProgressCase
{
    int cur;
    int total;
    const char* percent;
    int fill;
    bool finished;
    const char* state;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgressCase. Failures then name the case instead of dumping its bytes.
void PrintTo(const ProgressCase& c, std::ostream* os)
{
    *os << c.cur << " of " << c.total;
}

class DownloadProgress : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(DownloadProgress, PercentFillAndState)
{
    const ProgressCase& c = GetParam();
    DownloadProgressBar row(7, QStringLiteral("/tmp/record.mp4"));
    // A new row already reads "下载中". Setting another text first makes it visible whether
    // SetProgress changed the state or left it alone.
    row.SetStateText(QString::fromUtf8("等待中"));
    row.SetProgress(c.cur, c.total);

    EXPECT_EQ(TextOf(row, "percentText"), QString::fromLatin1(c.percent));
    EXPECT_EQ(TextOf(row, "stateText"), QString::fromUtf8(c.state));
    auto* bar = row.findChild<ProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(FillWidth(*bar), c.fill);
    EXPECT_EQ(row.IsFinished(), c.finished);
    // Cancel is offered only until the download is finished, the folder and delete buttons only
    // afterwards.
    EXPECT_EQ(Shown(row, "cancelButton"), !c.finished);
    EXPECT_EQ(Shown(row, "folderButton"), c.finished);
    EXPECT_EQ(Shown(row, "deleteButton"), c.finished);
}

// Percent and fill are cut down, not rounded: 1999999999 of 2000000000 gives 99% and 215 px
// although both are a hair below the full value. Finished means that both numbers are equal, which
// is why 300 of 200 is not finished and 0 of 0 is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadProgress,
    ::testing::Values(ProgressCase{50, 200, "25%", 54, false, "下载中"},
                      // Sizes of ordinary recordings: cur x 100 is past 32 bits.
                      ProgressCase{1500000000, 2000000000, "75%", 162, false, "下载中"},
                      ProgressCase{1999999999, 2000000000, "99%", 215, false, "下载中"},
                      ProgressCase{2000000000, 2000000000, "100%", 216, true, "下载完成"},
                      // No total to divide by: nothing is known yet.
                      ProgressCase{5, 0, "0%", 0, false, "等待中"},
                      ProgressCase{5, -3, "0%", 0, false, "等待中"},
                      ProgressCase{0, 200, "0%", 0, false, "等待中"},
                      ProgressCase{0, 0, "100%", 216, true, "下载完成"},
                      // Past the total: the bar is full and no more.
                      ProgressCase{300, 200, "150%", 216, false, "下载中"}));

TEST(DownloadProgressBar, StartsWaitingAndDownloadingOnTheFirstProgress)
{
    DownloadProgressBar row(3, QStringLiteral("clip.mp4"));
    EXPECT_EQ(row.size(), QSize(660, 80));
    EXPECT_EQ(TextOf(row, "percentText"), QStringLiteral("0%"));
    EXPECT_EQ(TextOf(row, "stateText"), QString::fromUtf8("下载中"));
    EXPECT_EQ(TextOf(row, "nameText"), QStringLiteral("clip.mp4"));

    row.SetStateText(QString::fromUtf8("等待中"));
    row.SetProgress(10, 1000);
    EXPECT_EQ(TextOf(row, "stateText"), QString::fromUtf8("下载中"));
    // Only the first report changes the state text.
    row.SetStateText(QStringLiteral("custom"));
    row.SetProgress(20, 1000);
    EXPECT_EQ(TextOf(row, "stateText"), QStringLiteral("custom"));
    // The percentage keeps following the reports, 20 x 100 / 1000 = 2, while the custom state text
    // stays.
    EXPECT_EQ(TextOf(row, "percentText"), QStringLiteral("2%"));
}

TEST(DownloadProgressBar, ButtonsReportTheirRow)
{
    QWidget holder;
    // The holder owns the row and is shown, so the visibility checks below depend on the row
    // alone.
    auto* row = new DownloadProgressBar(9, QStringLiteral("/videos/a.mp4"), &holder);
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.show();
    QSignalSpy cancelled(row, &DownloadProgressBar::sigCancelDownload);
    QSignalSpy deleted(row, &DownloadProgressBar::sigDelFile);
    QStringList opened;
    // The signal hands over a non-const QString reference; a lambda collects the names here in
    // place of a spy.
    QObject::connect(row, &DownloadProgressBar::sigOpenFile, [&](QString& name) { opened << name; });

    row->SetProgress(100, 100);
    row->findChild<QYkWidget::IButton*>("folderButton")->click();
    EXPECT_EQ(opened, QStringList{"/videos/a.mp4"});
    row->findChild<QYkWidget::IButton*>("deleteButton")->click();
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toInt(), 9);

    // Neither opening the folder nor deleting hides the row; only the cancel click below does.
    EXPECT_TRUE(row->isVisible());
    // The finished row has hidden this button, but click() needs only an enabled button, so the
    // signal can still be checked.
    row->findChild<QYkWidget::IButton*>("cancelButton")->click();
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cancelled.at(0).at(0).toInt(), 9);
    EXPECT_FALSE(row->isVisible());
}
