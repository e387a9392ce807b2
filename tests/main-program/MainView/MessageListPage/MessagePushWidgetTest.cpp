// The alarm pop-up on its own: the close button, a press on the alarm, and the shorter
// countdown once the mouse has rested on it and left.
#include "MessagePushWidget.h"

#include "widgets/IButton.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// sendEvent delivers the event before it returns and takes no ownership, so an event on the stack
// is enough and no event loop has to run.
void Send(QWidget* widget, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

TEST(MessagePushWidgetTest, TheCloseButtonHidesAtOnceAndPressesNameTheAlarm)
{
    MessagePushWidget popup;
    popup.SetSlide(1920, 980, 1600, 980);
    popup.SetDevice(QStringLiteral("door"), 1001);
    popup.SetTime(QStringLiteral("2024-03-01 00:00:42"));
    popup.ShowPop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // The spies are attached after the window is exposed, so they count just what the clicks below
    // cause.
    QSignalSpy pressed(&popup, &MessagePushWidget::sigPressShowPic);
    QSignalSpy over(&popup, &MessagePushWidget::sigShowOver);
    QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(150, 80));
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 1001);
    EXPECT_EQ(pressed.at(0).at(1).toString(), QStringLiteral("2024-03-01 00:00:42"));
    EXPECT_TRUE(popup.isVisible()) << "a press leaves it on screen";
    QTest::mouseClick(popup.CloseButton(), Qt::LeftButton);
    // Nothing waits between the click and these checks, so the signal and the hiding must both
    // happen within the click itself.
    EXPECT_EQ(over.size(), 1);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(pressed.size(), 1) << "the close button is not a press on the alarm";
}

TEST(MessagePushWidgetTest, AfterTheMouseLeftItFadesOutOnTheShorterCountdown)
{
    MessagePushWidget popup;
    popup.SetSlide(1920, 980, 1600, 980);
    popup.ShowPop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy over(&popup, &MessagePushWidget::sigShowOver);
    // Enter and Leave are sent straight to the widget, so the result does not hang on where the
    // real pointer is.
    Send(&popup, QEvent::Enter);
    QElapsedTimer clock;
    // Started before Leave is delivered, so the measured time covers the whole leave countdown and
    // the fade after it.
    clock.start();
    Send(&popup, QEvent::Leave);
    // The 8000 ms are just an upper limit for the signal; the two bounds below decide whether the
    // right countdown ran.
    ASSERT_TRUE(over.wait(8000));
    const qint64 gone = clock.elapsed();
    // A coarse countdown may end up to 5 % early.
    EXPECT_GE(gone, MessagePushWidget::kAfterLeaveMs * 95 / 100 + MessagePushWidget::kFadeMs - 100);
    EXPECT_LT(gone, MessagePushWidget::kShowMs) << "the leave countdown replaced the first one";
    EXPECT_FALSE(popup.isVisible());
}
