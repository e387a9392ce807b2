// The recording badge, the screenshot toast and the playing-here toast on their own.
#include "PreviewFixture.h"

#include "PlayingHereHint.h"
#include "RecordHint.h"
#include "ScreenshotSucHint.h"
#include "WidgetTestSupport.h"
#include "widgets/Text.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace PreviewTest;

namespace {

using PreviewHints = CustomWidgetTest::ShownParentFixture;

// Timers may run up to 5 % early.
constexpr qint64 Early(qint64 ms)
{
    // Lower bound for a measured time: 1000 ms becomes 950 and 2000 ms becomes 1900.
    return ms * 95 / 100;
}

}  // namespace

TEST_F(PreviewHints, BadgeClockCountsSeconds)
{
    // Starting at 02:59 makes the first tick carry into the minutes.
    auto* badge = new RecordHint(2, 59, &parent);
    badge->show();
    EXPECT_EQ(badge->GetText(), "02:59");
    EXPECT_EQ(badge->maximumSize(), QSize(53, 26));
    QElapsedTimer clock;
    clock.start();
    // Waiting for any change, and not for "03:00", catches a first tick that shows something else.
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->GetText() != "02:59"; }, 5000));
    EXPECT_EQ(badge->GetText(), "03:00");
    EXPECT_GE(clock.elapsed(), Early(1000));

    // Hiding the word keeps the clock running.
    badge->SetShowLabel(false);
    EXPECT_EQ(badge->size(), QSize(53, 26));
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->GetText() == "03:01"; }, 5000));
    badge->SetShowLabel(true);
    EXPECT_EQ(badge->size(), QSize(98, 26));

    // Stop deletes the badge, possibly later from the event loop; the QPointer turns null when
    // that has happened, while badge itself would dangle.
    QPointer<RecordHint> watched(badge);
    badge->Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 2000));
}

TEST_F(PreviewHints, BadgeTurnsCompactAfterHundredMinutes)
{
    auto* badge = new RecordHint(&parent);
    EXPECT_EQ(badge->GetText(), "00:00");
    delete badge;

    // One second short of 100 minutes, so a single tick reaches the switch. The full picture has
    // to be taken before that tick.
    badge = new RecordHint(99, 59, &parent);
    badge->SetShowLabel(true);
    badge->show();
    ASSERT_EQ(badge->size(), QSize(98, 26));
    const QImage full = SettledRender(*badge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->GetText() == "100:00"; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->size() == QSize(53, 26); }, 2000));
    // It counts on from zero without showing the clock: dot and word only, the word moved left
    // to where the clock stood.
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->GetText() == "00:01"; }, 5000));
    EXPECT_EQ(badge->size(), QSize(53, 26));
    const QImage overflow = SettledRender(*badge);
    // Bright pixels stand for the lettering; their left edge below 30 shows that the word has
    // moved.
    const QRect text = WidgetTest::Bounds(overflow, [](QColor c) { return c.lightness() > 200; });
    ASSERT_TRUE(text.isValid());
    EXPECT_LT(text.left(), 30);
    // Cropped to the compact size first, since images of different sizes would differ in any case.
    EXPECT_NE(full.copy(0, 0, 53, 26), overflow);
}

TEST_F(PreviewHints, ScreenshotToastShowsThumbnailAndDeletesItself)
{
    // 640 x 360 has the shape of the 128 x 72 thumbnail, exactly five times as large, so the green
    // can fill it without bars.
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(0, 200, 0));
    QElapsedTimer clock;
    // Started before the toast is built, so the lower bound below holds whether its second begins
    // in the constructor or at show().
    clock.start();
    QPointer<ScreenshotSucHint> toast = new ScreenshotSucHint(2, picture, {"截图完成!", "截图完成!已保存至文件"}, &parent);
    EXPECT_TRUE(toast->isHidden());
    EXPECT_TRUE(toast->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(toast->size(), QSize(148, 112));
    // Type 2 takes the second, longer text; type 8 in the next test takes the first.
    EXPECT_EQ(toast->GetText(), "截图完成!已保存至文件");
    toast->show();
    const QImage image = WidgetTest::Render(*toast);
    // The thumbnail fills 128 x 72 from (10, 10); the translucent box is around it.
    EXPECT_EQ(WidgetTest::ColorBounds(image, QColor(0, 200, 0), 2), QRect(10, 10, 128, 72));
    EXPECT_EQ(image.pixelColor(3, 3).alpha(), 0xaf);

    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 5000));
    EXPECT_GE(clock.elapsed(), Early(1000));
}

TEST_F(PreviewHints, TextOnlyToastForTypeEight)
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(0, 200, 0));
    auto* toast = new ScreenshotSucHint(8, picture, {"录屏完成!", "录屏完成!已保存至文件"}, &parent);
    EXPECT_EQ(toast->size(), QSize(60, 18));
    EXPECT_EQ(toast->GetText(), "录屏完成!");
    toast->show();
    const QImage image = WidgetTest::Render(*toast);
    // No green anywhere: the picture is passed in but not painted for this type.
    EXPECT_FALSE(WidgetTest::ColorBounds(image, QColor(0, 200, 0), 2).isValid());
    // The view's own toast changes form with the type it is shown for.
    ScreenshotSucHint kept(1, {"截图完成!", "截图完成!已保存至文件"}, &parent);
    // Going from 1 to 8 and back shows that ShowImage sets size and text anew for each call.
    kept.ShowImage(8, picture);
    EXPECT_EQ(kept.size(), QSize(60, 18));
    EXPECT_EQ(kept.GetText(), "截图完成!");
    kept.ShowImage(1, picture);
    EXPECT_EQ(kept.size(), QSize(148, 112));
    EXPECT_EQ(kept.GetText(), "截图完成!已保存至文件");
}

TEST_F(PreviewHints, KeptToastHidesOneSecondAfterTheLastShowImage)
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPointer<ScreenshotSucHint> toast = new ScreenshotSucHint(1, {"截图完成!", "截图完成!已保存至文件"}, &parent);
    // Built without a picture, the toast is meant for reuse, so it must not delete itself on
    // closing.
    EXPECT_FALSE(toast->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(toast->isHidden());
    EXPECT_EQ(toast->size(), QSize(148, 112));
    EXPECT_EQ(toast->GetText(), "截图完成!已保存至文件");

    QElapsedTimer clock;
    clock.start();
    toast->ShowImage(1, picture);
    toast->show();
    RunUntil(clock, 600);
    ASSERT_TRUE(toast->isVisible());
    // A second clock for the second call: 600 + 700 ms is past the first call's second but within
    // the new one, so the toast stays visible only if ShowImage restarts the time.
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    toast->ShowImage(1, picture);
    // Past the first call's second the toast still shows.
    RunUntil(sinceSecond, 700);
    EXPECT_TRUE(toast->isVisible()) << clock.elapsed() << " ms after the first call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast->isHidden(); }, 5000));
    EXPECT_GE(sinceSecond.elapsed(), Early(1000));
    // Closing hides the view's own toast only.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Pending deletions have just been carried out, so a toast that had asked for its own would be
    // null by now.
    EXPECT_FALSE(toast.isNull());
    delete toast.data();
}

TEST_F(PreviewHints, PlayingHereDeletesItselfAfterTwoSeconds)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<PlayingHereHint> hint = new PlayingHereHint(200, 30, 12, &parent);
    EXPECT_TRUE(hint->isHidden());
    EXPECT_EQ(hint->size(), QSize(200, 30));
    auto* text = hint->findChild<QYkWidget::Text*>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "我在这里播放啦!");
    hint->show();
    // The text sits in the middle of the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(text->geometry().center().x() - 100) <= 1; }, 2000));
    // The pointer turns null when the hint is destroyed, so this waits for deletion and not just
    // for hiding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 6000));
    EXPECT_GE(clock.elapsed(), Early(2000));
}
