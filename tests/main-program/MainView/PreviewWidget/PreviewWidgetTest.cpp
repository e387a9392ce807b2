// The preview window under a real X server: the video page and its picture, the focus frame, the
// page and tag transitions, the failed page, the restart delay, the overlays and the toasts.
#include "PreviewFixture.h"

#include "DateTimeHint.h"
#include "GLDriverPin.h"
#include "MouseEvents.h"
#include "PlayingHereHint.h"
#include "PreviewWidget.h"
#include "RecordHint.h"
#include "StudioColour.h"
#include "ScreenshotSucHint.h"
#include "TextHintWidget.h"
#include "VideoDewarping.h"
#include "WidgetTestSupport.h"
#include "widgets/FontFamilies.h"
#include "widgets/Image.h"
#include "widgets/LoadingWidget.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QFontMetrics>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cmath>

using namespace PreviewTest;

namespace {

// Text colours of the online tag: white while connecting or online, orange when offline.
// LabelShows compares them along with the text.
const QColor kWhite("#FFFFFF");
const QColor kOffline("#F78438");

// The colour the video widget should draw for one Y, U, V sample.
QColor ShaderColour(int y, int u, int v)
{
    return StudioColour(y, u, v);
}

std::string Describe(const QColor& c)
{
    return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " + std::to_string(c.blue()) + ")";
}

QColor GrabPixel(QWidget& widget, QPoint p)
{
    // Each call renders the widget and its children again, so a polling loop sees the current
    // state. The point is used as an image pixel, which equals the widget coordinate at a device
    // pixel ratio of 1.
    return widget.grab().toImage().pixelColor(p);
}

// The accessors search the window on every call and keep no pointers, so they follow whatever
// window is open. The failed page's parts are found by object name, and a renamed object gives
// null here.
class PreviewWindow : public PreviewFixture
{
protected:
    QStackedLayout* Stack() const { return window->findChild<QStackedLayout*>(); }
    QYkWidget::Text* FailedText() const { return window->findChild<QYkWidget::Text*>("failedText"); }
    QYkWidget::TButton* FailedButton() const { return window->findChild<QYkWidget::TButton*>("failedButton"); }
    QYkWidget::Image* FailedIcon() const { return window->findChild<QYkWidget::Image*>("failedIcon"); }
};

}  // namespace

// Y 81, U 90, V 240 is studio-range BT.601 red; the video widget converts with the analog YUV
// matrix, so the window shows that matrix's colour for it, as the widget does on its own.
TEST_F(PreviewWindow, FirstFrameShowsTheVideoPageWithThePicture)
{
    Open(320, 240);
    window->ShowConnecting();
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::ConnectingPage);
    EXPECT_TRUE(window->IsConnecting());
    // No video widget exists while connecting; the first accepted frame creates it.
    EXPECT_FALSE(window->findChild<GLYuvWidget*>());

    window->SetDisplay(SolidFrame(64, 48, 81, 90, 240), 64, 48);
    auto* video = window->findChild<GLYuvWidget*>();
    ASSERT_TRUE(video);
    EXPECT_EQ(Stack()->currentWidget(), video);
    // The page values double as indexes in the stacked layout, so the order in which pages are
    // added must match the enum.
    EXPECT_EQ(Stack()->indexOf(video), int(PreviewWidget::VideoPage));
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::VideoPage);
    EXPECT_FALSE(window->IsConnecting());
    // The time overlay comes with the video widget, hidden until the first time text.
    auto* time = video->findChild<DateTimeHint*>();
    ASSERT_TRUE(time);
    EXPECT_TRUE(time->isHidden());

    const QColor want = ShaderColour(81, 90, 240);
    QColor got;
    // The picture may reach the screen some time after SetDisplay returns, so the pixel is polled
    // for up to 5 seconds, with a tolerance of 12 for the colour.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            got = GrabPixel(*window, QPoint(160, 120));
            return WidgetTest::Near(got, want, 12);
        },
        5000))
        << Describe(got) << " want " << Describe(want);
    // Red dominates: the picture is the frame's colour, not black or the page background.
    EXPECT_GT(got.red(), 180);
    EXPECT_LT(got.green(), 60);
    EXPECT_LT(got.blue(), 60);
    PinGLDriver();
}

TEST_F(PreviewWindow, FocusFrameFadesInAndOut)
{
    Open(320, 240);
    // One pixel from the left edge lies inside the focus frame. The point 20 pixels in, checked
    // below, lies past it and shows the page background.
    const QPoint band(1, 120);
    EXPECT_EQ(GrabPixel(*window, band), QColor("#ffffff"));
    EXPECT_EQ(GrabPixel(*window, QPoint(20, 120)), QColor("#333333"));
    QSignalSpy focusChanged(window.get(), &PreviewWidget::isFocusChanged);

    for (const bool focus : {true, false}) {
        QElapsedTimer clock;
        clock.start();
        window->SetFocus(focus);
        // The repeated call has the same value and must emit nothing. Four calls over the two
        // rounds therefore give the two signals counted below.
        window->SetFocus(focus);
        EXPECT_EQ(window->isFocus(), focus);
        // The fade gets 300 ms, counted from before SetFocus, and the poll below allows 2 seconds
        // more before the colour counts as wrong.
        RunUntil(clock, 300);
        const QColor want = focus ? QColor("#4c84ff") : QColor("#ffffff");
        QColor got;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                got = GrabPixel(*window, band);
                return WidgetTest::Near(got, want, 8);
            },
            2000))
            << focus << ": " << Describe(got);
    }
    // SetFocus tells only changes; writing the property always tells.
    EXPECT_EQ(focusChanged.count(), 2);
    // The value is already false at this point, yet the count goes from 2 to 3, because the
    // property setter emits without comparing.
    window->setIsFocus(false);
    EXPECT_EQ(focusChanged.count(), 3);
}

TEST_F(PreviewWindow, FramesOfAnIdleOrStoppedWindowAreDropped)
{
    Open(320, 240);
    // This frame comes before ShowConnecting, so the window is idle. It must neither change the
    // page nor create a video widget.
    window->SetDisplay(SolidFrame(16, 16, 81, 90, 240), 16, 16);
    EXPECT_EQ(Stack()->currentIndex(), int(PreviewWidget::IdlePage));
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::IdlePage);
    EXPECT_FALSE(window->findChild<GLYuvWidget*>());

    StartVideo(16, 16);
    ASSERT_TRUE(window->findChild<GLYuvWidget*>());
    window->StopPlay();
    // Events are run once so that work StopPlay leaves to the event loop is done before the
    // search.
    QCoreApplication::processEvents();
    // The search covers only this window's descendants. It proves that the widget has left the
    // window, not that it was destroyed, since a stopped widget can be kept for another window.
    EXPECT_FALSE(window->findChild<GLYuvWidget*>());
    EXPECT_FALSE(window->findChild<DateTimeHint*>());
    // A late frame after StopPlay is treated like one before the start: the idle page stays and no
    // widget comes back.
    window->SetDisplay(SolidFrame(16, 16, 81, 90, 240), 16, 16);
    EXPECT_EQ(Stack()->currentIndex(), int(PreviewWidget::IdlePage));
    EXPECT_FALSE(window->findChild<GLYuvWidget*>());
    EXPECT_TRUE(Tag().isHidden());
    EXPECT_TRUE(NameLabel().isHidden());
}

TEST_F(PreviewWindow, OnlineTagFollowsThePage)
{
    Open(320, 240);
    window->ShowConnecting();
    EXPECT_TRUE(Tag().isVisible());
    EXPECT_TRUE(LabelShows(Tag(), "连接中...", kWhite));
    // Ignored while connecting, and not stored: the failed page still finds state 0.
    window->SetDeviceOnlineState(1);
    EXPECT_TRUE(LabelShows(Tag(), "连接中...", kWhite));
    // Had the ignored state 1 been stored above, the tag would read online here.
    window->SetFailedType(PreviewWidget::ConnectionFailed, 1);
    EXPECT_TRUE(LabelShows(Tag(), "离线", kOffline));
    EXPECT_FALSE(LabelShows(Tag(), "离线", kWhite)) << "the comparison tells the colours apart";

    // A failed window still takes frames.
    window->SetDisplay(SolidFrame(16, 16, 81, 90, 240), 16, 16);
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::VideoPage);
    EXPECT_TRUE(LabelShows(Tag(), "在线", kWhite));
    // While the video shows, state 1 repeats what the tag says and the 0 after it is ignored. On
    // the failed page below, the same two calls switch the tag both ways.
    window->SetDeviceOnlineState(1);
    window->SetDeviceOnlineState(0);
    EXPECT_TRUE(LabelShows(Tag(), "在线", kWhite)) << "offline keeps the tag while the video shows";

    window->SetFailedType(PreviewWidget::ConnectionFailed, 1);
    EXPECT_TRUE(LabelShows(Tag(), "离线", kOffline));
    window->SetDeviceOnlineState(1);
    EXPECT_TRUE(LabelShows(Tag(), "在线", kWhite));
    window->SetDeviceOnlineState(0);
    EXPECT_TRUE(LabelShows(Tag(), "离线", kOffline));
    // Other values change no text.
    window->SetDeviceOnlineState(7);
    EXPECT_TRUE(LabelShows(Tag(), "离线", kOffline));
}

TEST_F(PreviewWindow, FailedPageShowsEachReason)
{
    Open(320, 240);
    // The rows are indexed by the failure type, 0 to 2. Texts are the Chinese source strings,
    // since this test installs no translator.
    const struct {
        int type;
        const char* icon;
        QString text;
        QString button;
    } reasons[] = {
        {0, ":/UI/tips_icon_connectionfailed.png", "连接失败！", "重新连接"},
        {1, ":/UI/tips_icon_passworderror.png", "用户名或密码错误,", "点击修改"},
        {2, ":/UI/tips_icon_passwordnotset.png", "请设置设备密码！", "设置密码"},
    };
    window->ShowConnecting();
    for (const auto& r : reasons) {
        window->SetFailedType(r.type, 3);
        EXPECT_EQ(Stack()->currentIndex(), int(PreviewWidget::FailedPage));
        EXPECT_EQ(window->CurrentPage(), PreviewWidget::FailedPage);
        EXPECT_FALSE(window->IsConnecting());
        EXPECT_TRUE(FailedText()->isVisible());
        EXPECT_EQ(FailedText()->GetText(), r.text);
        EXPECT_EQ(FailedButton()->text(), r.button);
        EXPECT_EQ(FailedButton()->size(), QSize(50, 14));
        EXPECT_EQ(FailedIcon()->size(), QSize(42, 42));
        // The reference is a fresh image widget of the same size with the same file, so both sides
        // go through the same scaling and painting and can be compared pixel for pixel.
        QYkWidget::Image expected;
        expected.resize(42, 42);
        expected.SetImage(r.icon);
        EXPECT_EQ(WidgetTest::Render(*FailedIcon()), WidgetTest::Render(expected)) << r.icon;
    }
    // The three icons differ, so the comparison above tells them apart.
    EXPECT_NE(QImage(reasons[0].icon), QImage(reasons[1].icon));
    EXPECT_NE(QImage(reasons[1].icon), QImage(reasons[2].icon));
    // An unknown reason is ignored.
    window->SetFailedType(3, 3);
    EXPECT_EQ(FailedButton()->text(), "设置密码");
}

TEST_F(PreviewWindow, LinkButtonWidthFollowsTheLanguage)
{
    QTranslator english;
    ASSERT_TRUE(english.load(":/Language/en.qm"));
    QCoreApplication::installTranslator(&english);
    // Family and pixel size have to equal the button's own font, because the expected width is
    // measured with them.
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);

    // The English translator stays installed for all three values, so the texts are English each
    // time and only the language number decides the width.
    for (const int language : {2, 0, -1}) {
        Open(320, 240, language);
        window->ShowConnecting();
        for (const int type : {0, 1, 2}) {
            window->SetFailedType(type, 2);
            const QString text = FailedButton()->text();
            EXPECT_NE(text, QString());
            // With language 2 the button is as wide as its text. For 0 and -1 it keeps the fixed
            // 50 pixels, whatever the text needs.
            const int want = language == 2 ? metrics.horizontalAdvance(text) : 50;
            EXPECT_EQ(FailedButton()->width(), want) << language << " " << text.toStdString();
        }
    }
    QCoreApplication::removeTranslator(&english);
}

TEST_F(PreviewWindow, StopPlayKeepsFocusAndFailedType)
{
    Open(320, 240);
    QSignalSpy failedPressed(window.get(), &PreviewWidget::sigFailedBtnPressed);
    window->SetFocus(true);
    StartVideo();
    window->SetFailedType(PreviewWidget::NoPassword, 3);
    // The position lies inside the button, which is 50 by 14 in this mode. Press and release
    // together give one signal.
    MouseEvents::Press(*FailedButton(), QPoint(5, 5));
    MouseEvents::Release(*FailedButton(), QPoint(5, 5));
    ASSERT_EQ(failedPressed.count(), 1);
    EXPECT_EQ(failedPressed.at(0).at(0).value<PreviewWidget::FailedType>(), PreviewWidget::NoPassword);

    window->StopPlay();
    EXPECT_TRUE(window->isFocus());
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::IdlePage);
    // Stopping must not clear the focus frame, so the edge pixel has to settle on the blue of a
    // focused window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return WidgetTest::Near(GrabPixel(*window, {1, 120}), QColor("#4c84ff"), 8); },
                                2000));
    // The failed page is gone but the type stays with the window.
    MouseEvents::Press(*FailedButton(), QPoint(5, 5));
    ASSERT_EQ(failedPressed.count(), 2);
    EXPECT_EQ(failedPressed.at(1).at(0).value<PreviewWidget::FailedType>(), PreviewWidget::NoPassword);
}

TEST_F(PreviewWindow, PressAndDoubleClickAreReported)
{
    Open(320, 240);
    QSignalSpy pressed(window.get(), &PreviewWidget::pressed);
    QSignalSpy doubleClicked(window.get(), &PreviewWidget::sigDoubleClick);
    // The right button is used on purpose: a press is reported for it as well, and the release
    // adds no second signal.
    QTest::mousePress(window.get(), Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseRelease(window.get(), Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(pressed.count(), 1);
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST_F(PreviewWindow, NicknameWithMarkupShowsLiterally)
{
    Open(320, 240);
    // Font, size and alignment have to match what the label uses, or the measured bounds would not
    // predict its size.
    QFont font("Microsoft YaHei UI");
    font.setPixelSize(14);
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter;
    const QString nickname = "<b>x</b>";
    // The label is its text's bounds plus 20 pixels in width and 10 in height.
    const QSize literal = CustomWidgetTest::TextBounds(font, nickname, flags) + QSize(20, 10);
    // If the markup text and a plain x were equally wide, the size check could not tell literal
    // text from rendered markup.
    ASSERT_NE(literal.width(), CustomWidgetTest::TextBounds(font, "x", flags).width() + 20);

    window->ShowConnecting();
    window->SetDeviceName(nickname);
    SettledRender(NameLabel());
    EXPECT_EQ(NameLabel().size(), literal);
    // The label sits at the bottom left, 10 px from both edges.
    window->resize(330, 250);
    // Under a window system a resize can take effect later, so the new size is awaited before the
    // label's position is read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(330, 250); }, 2000));
    // The label's bottom edge ends 10 pixels above the window's. With a label 30 high, y would be
    // 250 - 30 - 10 = 210.
    EXPECT_EQ(NameLabel().pos(), QPoint(10, 250 - literal.height() - 10));
    EXPECT_TRUE(NameLabel().isVisible());
}

TEST_F(PreviewWindow, TimeOverlayFollowsTheGridMode)
{
    Open(400, 300);
    StartVideo();
    auto* video = window->findChild<GLYuvWidget*>();
    auto* time = window->findChild<DateTimeHint*>();
    ASSERT_TRUE(video && time);
    QCoreApplication::processEvents();

    // Grid mode 4 until the page says otherwise; the overlay is made in the mode's size.
    window->SetTimeHint("2024/05/06 07:08:09");
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->size(), QSize(98, 20));
    // The overlay hangs in the top right corner of the video, 6 pixels from both edges in mode 4
    // and 10 in mode 2. For a video 400 wide, x is 400 - 98 - 6 = 296.
    EXPECT_EQ(time->pos(), QPoint(video->width() - 98 - 6, 6));

    window->SetPreviewMode(2);
    // Size and position are read only after a new time text has followed the mode change, so the
    // test holds whichever of the two calls applies them.
    window->SetTimeHint("2024/05/06 07:08:11");
    EXPECT_EQ(time->size(), QSize(138, 28));
    EXPECT_EQ(time->pos(), QPoint(video->width() - 138 - 10, 10));

    window->SetPreviewMode(4);
    window->SetTimeHint("2024/05/06 07:08:12");
    EXPECT_EQ(time->size(), QSize(98, 20));
    EXPECT_EQ(time->pos(), QPoint(video->width() - 98 - 6, 6));

    // The compact form hides the overlay and keeps it hidden.
    window->SetPreviewMode(PreviewWidget::kCompactMode);
    EXPECT_TRUE(time->isHidden());
    // A new time text normally shows the overlay, as at the start of this test. In the compact
    // form it must not.
    window->SetTimeHint("2024/05/06 07:08:13");
    EXPECT_TRUE(time->isHidden());
}

TEST_F(PreviewWindow, RestartShowsVideoAndEndsConnectingAfterTheDelay)
{
    Open(320, 240);
    StartVideo();
    auto* video = window->findChild<GLYuvWidget*>();
    ASSERT_TRUE(video);
    // Connecting again keeps the video widget.
    window->ShowConnecting();
    EXPECT_EQ(window->findChild<GLYuvWidget*>(), video);
    EXPECT_TRUE(window->IsConnecting());

    // The restart affects the next frame only. The picture shows and IsConnecting turns false at
    // once, while CurrentPage still reports the connecting page until the delay ends.
    window->RestartPreview();
    QElapsedTimer clock;
    // The clock starts before the frame is delivered, so the elapsed time checked below cannot
    // come out shorter than the delay itself.
    clock.start();
    window->SetDisplay(SolidFrame(64, 48, 81, 90, 240), 64, 48);
    EXPECT_EQ(Stack()->currentWidget(), video);
    EXPECT_FALSE(window->IsConnecting());
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::ConnectingPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->CurrentPage() == PreviewWidget::VideoPage; }, 5000));
    EXPECT_GE(clock.elapsed(), 1400);

    // A failure during the delay stays on the failed page.
    window->ShowConnecting();
    window->RestartPreview();
    clock.restart();
    window->SetDisplay(SolidFrame(64, 48, 81, 90, 240), 64, 48);
    // The failure arrives while the delayed page change is still pending and has to win over it.
    window->SetFailedType(PreviewWidget::ConnectionFailed, 3);
    // Two seconds is well past the 1400 ms lower bound above, so a pending change that was not
    // dropped would have shown itself by now.
    RunUntil(clock, 2000);
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::FailedPage);
    EXPECT_EQ(Stack()->currentIndex(), int(PreviewWidget::FailedPage));

    // Without a new restart the next frame records the video page at once.
    window->ShowConnecting();
    window->SetDisplay(SolidFrame(64, 48, 81, 90, 240), 64, 48);
    EXPECT_EQ(window->CurrentPage(), PreviewWidget::VideoPage);
}

// Showing a page must not bury the overlays: after a reconnect the name, the tag, the recording
// badge and the talk indicator still show over the video.
TEST_F(PreviewWindow, OverlaysStayAboveThePagesAfterAReconnect)
{
    Open(400, 300);
    window->SetPreviewMode(3);
    window->ShowConnecting();
    window->SetDeviceName("Porch");
    window->StartRecord(0, 5);
    window->StartIntercom(3);
    // The first round delivers the frame straight after connecting, the second through the restart
    // path. The overlays must end up on top in both.
    for (const bool restart : {false, true}) {
        window->ShowConnecting();
        if (restart)
            window->RestartPreview();
        window->SetDisplay(SolidFrame(64, 48, 81, 90, 240), 64, 48);
        auto* badge = window->findChild<RecordHint*>();
        auto* indicator = window->findChild<LoadingWidget*>("talkIndicator");
        ASSERT_TRUE(badge && indicator);
        const QRect label = NameLabel().geometry();
        const QRect tag = Tag().geometry();
        const QColor video = ShaderColour(81, 90, 240);
        // The badge's green dot, and the dark boxes of the labels over the picture.
        const QPoint dot = badge->pos() + QPoint(7, 13);
        // Four pixels in from the left edge falls within the label's side padding, so the sample
        // hits the dark box and not a letter.
        const QPoint labelBox(label.x() + 4, label.center().y());
        const QPoint tagBox(tag.x() + 4, tag.center().y());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage grab = window->grab().toImage();
                // The dot has to be close to its green, and each box must have a red value more
                // than 60 below the video's. A label buried under the picture would show the
                // video's full red instead.
                return WidgetTest::Near(grab.pixelColor(dot), QColor("#2CEC7E"), 40) &&
                       grab.pixelColor(labelBox).red() < video.red() - 60 &&
                       grab.pixelColor(tagBox).red() < video.red() - 60;
            },
            3000))
            << "restart " << restart;
        // Qt paints sibling widgets in the order of the parent's child list, so a higher index
        // means nearer the top. This covers the talk indicator too, for which no pixel is sampled.
        const int videoIndex = window->children().indexOf(window->findChild<GLYuvWidget*>());
        for (QObject* overlay : {static_cast<QObject*>(badge), static_cast<QObject*>(indicator),
                                 static_cast<QObject*>(&Tag()), static_cast<QObject*>(&NameLabel())})
            EXPECT_GT(window->children().indexOf(overlay), videoIndex) << overlay->metaObject()->className();
    }
}

TEST_F(PreviewWindow, TalkIndicatorAndTalkEndedToast)
{
    Open(400, 300);
    window->SetPreviewMode(3);
    StartVideo();
    window->SetDeviceName("Front door");
    // The label's size follows its text, so it is rendered to a settled state before its geometry
    // serves as the reference.
    SettledRender(NameLabel());
    const QRect label = NameLabel().geometry();

    window->StartIntercom(3);
    auto* indicator = window->findChild<LoadingWidget*>("talkIndicator");
    ASSERT_TRUE(indicator);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->size(), QSize(50, 50));
    // QRect::right() is x + width - 1, hence the + 1. A label at x 10 and 100 wide ends at 110,
    // which puts the indicator at 116. Its bottom edge lines up with the label's.
    EXPECT_EQ(indicator->pos(), QPoint(label.right() + 1 + 6, label.bottom() + 1 - 50));

    // A mode change resizes an indicator that is already running, and its y has to move so that
    // the bottom edges still line up.
    window->SetPreviewMode(4);
    EXPECT_EQ(indicator->size(), QSize(26, 26));
    EXPECT_EQ(indicator->pos(), QPoint(label.right() + 1 + 6, label.bottom() + 1 - 26));

    QPointer<LoadingWidget> watched(indicator);
    window->StopIntercom();
    // The indicator is gone when StopIntercom returns, without a turn of the event loop. Pointers
    // to it must not be used after that call.
    EXPECT_TRUE(watched.isNull());
    QPointer<TextHintWidget> toast;
    for (auto* hint : window->findChildren<TextHintWidget*>()) {
        // The toast has the same class as the tag and the name label, so it is picked out by
        // excluding those two.
        if (hint != &Tag() && hint != &NameLabel())
            toast = hint;
    }
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(LabelShows(NameLabel(), "Front door", kWhite));
    // The toast deletes itself once it has hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 5000));
}

TEST_F(PreviewWindow, RecordingBadgeAndToasts)
{
    Open(400, 300);
    StartVideo();
    window->SetDeviceName("Garage");
    SettledRender(NameLabel());
    SettledRender(Tag());

    window->StartRecord(2, 59);
    // A QPointer turns null when the badge is deleted, which the checks after StopRecord depend
    // on.
    QPointer<RecordHint> badge = window->findChild<RecordHint*>();
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->pos(), QPoint(Tag().x() + Tag().width() + 10, Tag().y()));
    EXPECT_EQ(badge->GetText(), "02:59");
    // A badge that shows keeps its own clock.
    window->StartRecord(7, 0);
    // The second StartRecord, with 7 minutes, neither adds a badge nor resets the running one.
    EXPECT_EQ(window->findChildren<RecordHint*>().size(), 1);
    EXPECT_EQ(badge->GetText(), "02:59");

    window->SetPreviewMode(4);
    // The badge is 53 wide in mode 4 and in the compact form, and 98 in mode 3. The height stays
    // 26.
    EXPECT_EQ(badge->size(), QSize(53, 26));
    window->SetPreviewMode(3);
    EXPECT_EQ(badge->size(), QSize(98, 26));
    window->SetPreviewMode(PreviewWidget::kCompactMode);
    EXPECT_EQ(badge->size(), QSize(53, 26));
    window->SetPreviewMode(3);

    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::red);
    window->StopRecord(picture, 3);
    // The next badge may start at once; the stopped one goes with the event loop.
    window->StartRecord();
    // Children are listed in order, so the badge just made is the last one, even while the stopped
    // badge is still waiting to be deleted.
    QPointer<RecordHint> second = window->findChildren<RecordHint*>().last();
    EXPECT_NE(second, badge);
    EXPECT_EQ(second->GetText(), "00:00");
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge.isNull(); }, 2000));
    // Without a picture there is no toast, which is why only one is counted below, and this badge
    // is deleted before the call returns.
    window->StopRecord();
    EXPECT_TRUE(second.isNull());

    auto toasts = window->findChildren<ScreenshotSucHint*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->GetText(), "录屏完成!已保存至文件");
    EXPECT_EQ(toasts[0]->size(), QSize(148, 112));
    // The toast shares the name label's left edge and ends 6 pixels above it. With the label at y
    // 260, a toast 112 high sits at 142.
    EXPECT_EQ(toasts[0]->pos(), QPoint(NameLabel().x(), NameLabel().y() - 112 - 6));
    EXPECT_TRUE(toasts[0]->isVisible());

    // The compact form's toast is the short text alone.
    window->ScreenshotSuc(picture, PreviewWidget::kCompactMode);
    // The recording toast must still be alive here, so the new one is second in the list.
    toasts = window->findChildren<ScreenshotSucHint*>();
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[1]->GetText(), "截图完成!");
    EXPECT_EQ(toasts[1]->size(), QSize(60, 18));
    EXPECT_EQ(toasts[1]->pos(), QPoint(NameLabel().x(), NameLabel().y() - 18 - 6));
}

TEST_F(PreviewWindow, PlayingHereToastIsCentred)
{
    // Odd sizes pin down the rounding: 401 / 2 - 100 is 100 and 301 / 2 - 15 is 135, both by
    // integer division.
    Open(401, 301);
    window->PlayingHere(2);
    auto* hint = window->findChild<PlayingHereHint*>();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->geometry(), QRect(401 / 2 - 100, 301 / 2 - 15, 200, 30));
}

TEST_F(PreviewWindow, CompactFormShowsTheButtonAlone)
{
    Open(400, 300);
    window->ShowConnecting();
    // The compact form hides the explaining text, so the button has to say everything. Its width
    // is set for each reason and not kept at 50.
    const struct {
        int type;
        QString button;
        int width;
    } cases[] = {{0, "重新连接", 50}, {1, "点击修改账户、密码", 113}, {2, "点击设置密码", 75}};
    for (const auto& c : cases) {
        window->SetFailedType(c.type, PreviewWidget::kCompactMode);
        EXPECT_TRUE(FailedText()->isHidden());
        EXPECT_TRUE(FailedButton()->isVisible());
        EXPECT_EQ(FailedButton()->text(), c.button);
        EXPECT_EQ(FailedButton()->width(), c.width);
    }
    // A grid change re-applies the failed page for the new mode.
    window->SetPreviewMode(3);
    EXPECT_TRUE(FailedText()->isVisible());
    EXPECT_EQ(FailedButton()->text(), "设置密码");
    EXPECT_EQ(FailedButton()->width(), 50);
    window->SetPreviewMode(PreviewWidget::kCompactMode);
    EXPECT_EQ(FailedButton()->text(), "点击设置密码");

    // The compact form uses the small indicator, the same 26 pixels as grid mode 4.
    window->StartIntercom(PreviewWidget::kCompactMode);
    EXPECT_EQ(window->findChild<LoadingWidget*>("talkIndicator")->size(), QSize(26, 26));
}

TEST_F(PreviewWindow, PoorNetworkPageIsBuiltButNotShown)
{
    Open(320, 240);
    // The page is fetched by its enum value, so it has to sit in the stack at that index even
    // though nothing here switches to it.
    QWidget* page = Stack()->widget(PreviewWidget::PoorNetworkPage);
    ASSERT_TRUE(page);
    QStringList texts;
    for (auto* text : page->findChildren<QYkWidget::Text*>())
        texts << text->GetText();
    EXPECT_EQ(texts, QStringList{"网络信号差,请稍等"});
    StartVideo();
    // From the video the window goes through failed and connecting back to the video. The index is
    // compared once, after the last step.
    window->SetFailedType(0, 3);
    window->ShowConnecting();
    window->SetDisplay(SolidFrame(16, 16, 81, 90, 240), 16, 16);
    EXPECT_NE(Stack()->currentIndex(), int(PreviewWidget::PoorNetworkPage));
}

// The geometry depends on these sizes: arrow frames, reason icons, the idle logo, talk frames.
TEST(PreviewImages, PlaceholdersHaveTheSizesTheWindowExpects)
{
    // A product is a frame count times the width of one frame, as the frames lie side by side: 4 *
    // 42 is a strip 168 wide. The two talk strips have 40 frames each, of 50 and 26 pixels, the
    // two indicator sizes.
    const struct {
        const char* name;
        QSize size;
    } images[] = {
        {":/UI/home_icon_null.png", {113, 25}},
        {":/UI/tips_icon_connectionfailed.png", {42, 42}},
        {":/UI/tips_icon_passworderror.png", {42, 42}},
        {":/UI/tips_icon_passwordnotset.png", {42, 42}},
        {":/UI/tips_icon_networkerror.png", {42, 42}},
        {":/UI/previewing_btn_left_yt.png", {4 * 42, 86}},
        {":/UI/previewing_btn_right_yt.png", {4 * 42, 86}},
        {":/UI/previewing_btn_up_yt.png", {4 * 84, 42}},
        {":/UI/previewing_btn_down_yt.png", {4 * 84, 42}},
        {":/UI/previewing_btn_left2_yt.png", {4 * 16, 24}},
        {":/UI/previewing_btn_right2_yt.png", {4 * 16, 24}},
        {":/UI/previewing_btn_up2_yt.png", {4 * 24, 16}},
        {":/UI/previewing_btn_down2_yt.png", {4 * 24, 16}},
        {":/UI/intercom.png", {40 * 50, 50}},
        {":/UI/intercom_64.png", {40 * 26, 26}},
        {":/UI/home_icon_gif.png", {50 * 54, 54}},
        {":/UI/logging-in.png", {49 * 78, 78}},
        {":/UI/top_btn_close.png", {4 * 20, 20}},
        {":/UI/common_btn_eye_open.png", {4 * 20, 20}},
        {":/UI/common_btn_eye_close.png", {4 * 20, 20}},
    };
    // An image that cannot be loaded has the size 0 by 0, so a missing resource fails here as well
    // as a wrong size.
    for (const auto& image : images)
        EXPECT_EQ(QImage(image.name).size(), image.size) << image.name;
}

TEST_F(PreviewWindow, DewarpingCallsNeedTheVideoWidget)
{
    Open(320, 240);
    QSignalSpy restart(window.get(), &PreviewWidget::sigRestartPreview);
    // With no video widget yet, these calls have nothing to act on. They must do nothing, and the
    // request must not be remembered: dewarping is still off after StartVideo below.
    window->EnablePanoHY(GLYuvWidget::PanoModeInstall1, 100, 100, 80);
    window->SetExpandModeHY(3);
    window->DisablePano();
    EXPECT_FALSE(window->IsPanoHYEnabled());

    StartVideo();
    EXPECT_FALSE(window->IsPanoHYEnabled());
    window->EnablePanoHY(GLYuvWidget::PanoModeInstall1, 32, 24, 20);
    window->SetExpandModeHY(1);
    // Whether dewarping can be switched on is a compile-time property of the video widget, so the
    // expected value comes from the trait and the test holds in builds with and without it.
    EXPECT_EQ(window->IsPanoHYEnabled(), VideoDewarping::Available<GLYuvWidget>::value);
    window->DisablePano();
    EXPECT_FALSE(window->IsPanoHYEnabled());
    window->StopPlay();
    EXPECT_FALSE(window->IsPanoHYEnabled());
    // Declared for the page only.
    EXPECT_EQ(restart.count(), 0);
}

// A stopped window's video widget goes to the next window of the same top-level window that
// gets a picture, with its GL context and nothing else of its past: no dewarping, no repaint
// timer, the new picture.
TEST_F(PreviewWindow, StoppedVideoWidgetServesTheNextWindowWithItsContext)
{
    // Both windows need one common top-level window, since the video widget is handed on only
    // within it. They are declared after it and so are destroyed before it, which keeps the parent
    // from deleting them.
    QWidget top;
    top.resize(640, 240);
    PreviewWidget first(&top);
    PreviewWidget second(&top);
    first.setGeometry(0, 0, 320, 240);
    second.setGeometry(320, 0, 320, 240);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

    first.ShowConnecting();
    first.SetDisplay(SolidFrame(64, 48, 81, 90, 240), 64, 48);
    // The QPointer shows whether the widget outlives StopPlay; a plain pointer could not tell.
    QPointer<GLYuvWidget> video = first.findChild<GLYuvWidget*>();
    ASSERT_TRUE(video);
    // Reading the framebuffer forces the widget to set up its context and draw, so there is a
    // context to compare later.
    ASSERT_FALSE(video->grabFramebuffer().isNull());
    QOpenGLContext* context = video->context();
    ASSERT_TRUE(context);
    // Dewarping is switched on only to leave some state behind, which the next window must not
    // inherit.
    video->EnablePanoHY(GLYuvWidget::PanoModeInstall1, 32, 24, 20);
    first.StopPlay();
    EXPECT_FALSE(first.findChild<GLYuvWidget*>());
    ASSERT_TRUE(video) << "kept for the next window";
    EXPECT_FALSE(video->isVisible());

    second.ShowConnecting();
    // A different colour from the first window's proves that the new picture is drawn and not the
    // frame left from before.
    second.SetDisplay(SolidFrame(64, 48, 145, 54, 34), 64, 48);
    EXPECT_EQ(second.findChild<GLYuvWidget*>(), video.data());
    // The same context pointer means the widget was moved without its GL resources being set up
    // again.
    EXPECT_EQ(video->context(), context);
    EXPECT_FALSE(video->IsPanoHYEnabled());
    // A timer id of 0 means no repaint timer is running.
    EXPECT_EQ(video->RepaintTimerId(), 0);
    const QImage shown = video->grabFramebuffer();
    const QColor got = shown.pixelColor(shown.rect().center());
    const QColor want = ShaderColour(145, 54, 34);
    // Each channel may differ by at most 3, a tighter limit than for the window grabs, as this
    // reads the framebuffer directly.
    EXPECT_TRUE(std::abs(got.red() - want.red()) <= 3 && std::abs(got.green() - want.green()) <= 3 &&
                std::abs(got.blue() - want.blue()) <= 3)
        << Describe(got) << " want " << Describe(want);

    // Nothing kept: the first window makes a widget of its own.
    first.ShowConnecting();
    // The second window is still using the handed-on widget, so it must not be taken away from
    // there.
    first.SetDisplay(SolidFrame(64, 48, 81, 90, 240), 64, 48);
    ASSERT_TRUE(first.findChild<GLYuvWidget*>());
    EXPECT_NE(first.findChild<GLYuvWidget*>(), video.data());
}
