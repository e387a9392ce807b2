// The camera tools of the preview page against simulated cameras with real sessions: what the
// cameras receive (their record of control requests and stream starts), what the windows draw
// and what the page asks.
#include "CameraPageFixture.h"

#include "AudioInput.h"
#include "DelDevView.h"
#include "DevHD.h"
#include "IntercomService.h"
#include "PreviewManager.h"
#include "PreviewWidget.h"
#include "SwitchModeWidget.h"
#include "TextHintWidget.h"
#include "render/GLYuvWidget.h"
#include "render/dewarp/CExpandController.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace PreviewPageTest;
using Fakes::LiveStreamService;

namespace {

// The flags and bytes decide which tools the page offers: a light or colour byte of 0 means mode
// 1000 and a hidden button, while 1 gives mode 1001 and a shown one.
Fakes::DeviceProfile Profile(bool ptz, bool flip, uint8_t light, uint8_t colour)
{
    Fakes::DeviceProfile profile;
    profile.auxByte4 = ptz ? 1 : 0;
    profile.auxByte5 = flip ? 1 : 0;
    profile.capabilities[7] = light;   // light mode 1000 + low two bits
    profile.capabilities[9] = colour;  // colour mode 1000 + signed byte
    return profile;
}

// The circle is the one in FisheyeStream's 640x360 picture: centre (320, 180), radius 180, so it
// touches the top and bottom edges. The tests use the "displayModes" pop-up for installation mode
// 2 and "displayModesFixed" for mode 1.
Fakes::DeviceProfile Fisheye(uint8_t installMode)
{
    Fakes::DeviceProfile profile;
    profile.installMode = installMode;
    profile.panoX = 320;
    profile.panoY = 180;
    profile.panoR = 180;
    return profile;
}

// Hints match by text whether or not they are visible, while plain labels must be visible too. A
// true result for a hint therefore says that the text was set, not that it is on screen at this
// moment.
bool ShowsText(QWidget* widget, const char* text)
{
    for (auto* hint : widget->findChildren<TextHintWidget*>())
        if (hint->GetText() == QString::fromUtf8(text))
            return true;
    for (auto* label : widget->findChildren<QYkWidget::Text*>())
        if (label->isVisible() && label->GetText() == QString::fromUtf8(text))
            return true;
    return false;
}

class CameraControls : public CameraPageFixture {
protected:
    template <class Tool>
    Tool* Find(const char* name) const
    {
        return view->findChild<Tool*>(QLatin1String(name));
    }

    // The window gets a synthetic Enter first, because the real pointer need not be over it.
    // sendEvent returns only after the handlers have run, so the lookup sees their effect. The
    // name "left" finds "arrow_left".
    QYkWidget::IButton* Arrow(int window, const char* name) const
    {
        PreviewWidget* widget = Window(window);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(widget, &enter);
        return widget->findChild<QYkWidget::IButton*>(QStringLiteral("arrow_") + QLatin1String(name));
    }
};

}  // namespace

// Follows a turn from the arrow through the window's signal to the request the camera records, and
// checks that the check box state belongs to the device and not to the page.
TEST_F(CameraControls, ArrowsTurnTheCameraOfTheWindowTheyBelongTo)
{
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, Profile(true, true, 0, 0), SmallStream())));
    ASSERT_TRUE(StartCamera(AddCamera(1, Profile(true, true, 0, 0), SmallStream())));
    auto* box = Find<QYkWidget::CheckBox>("ptzBox");
    // The box is checked for window 1 first. It must then read unchecked on window 0, which proves
    // that each device has its own state.
    view->setCurPreviewAreaFocus(1);
    box->click();
    view->setCurPreviewAreaFocus(0);
    ASSERT_FALSE(box->IsChecked());
    box->click();
    ASSERT_TRUE(box->IsChecked());

    // Held for five repeats (1.1 s on a quiet machine: one every 200 ms), then one on release:
    // six turns left, each one request.
    QYkWidget::IButton* left = Arrow(0, "left");
    ASSERT_TRUE(left && left->isVisible());
    QSignalSpy turns(Window(0), &PreviewWidget::sigPtzCtr);
    QTest::mousePress(left, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns.size() >= 5; }, 10000));
    QTest::mouseRelease(left, Qt::LeftButton);
    // An exact count, unlike the waits around it: five repeats while held plus the one on release.
    // A slow machine that fits in a further repeat before the release would give more.
    ASSERT_EQ(turns.size(), 6);
    ASSERT_TRUE(WaitForControls(0, LiveStreamService::kPtz, 6));
    for (const auto& turn : Controls(0, LiveStreamService::kPtz)) {
        EXPECT_EQ(turn.value1, 2);
        EXPECT_EQ(turn.value2, 1);
    }

    // Each direction is a single bit: up 1, left 2, down 4, right 8.
    const std::pair<const char*, int32_t> directions[] = {{"right", 8}, {"up", 1}, {"down", 4}};
    for (const auto& direction : directions) {
        // The count before the click separates this direction's request from the earlier ones:
        // after the six left turns, "right" waits for the seventh.
        const std::size_t before = Controls(0, LiveStreamService::kPtz).size();
        QTest::mouseClick(Arrow(0, direction.first), Qt::LeftButton);
        ASSERT_TRUE(WaitForControls(0, LiveStreamService::kPtz, before + 1)) << direction.first;
        EXPECT_EQ(Controls(0, LiveStreamService::kPtz).back().value1, direction.second) << direction.first;
    }

    // Window 1's arrows while window 0 has the focus reach camera 1 only; a later flip of
    // camera 0 shows that nothing else was on its way there.
    const std::size_t cameraZeroTurns = Controls(0, LiveStreamService::kPtz).size();
    // The signal is emitted directly, so no mouse event can move the focus away from window 0.
    emit Window(1)->sigPtzCtr(PreviewWidget::PtzUp);
    ASSERT_TRUE(WaitForControls(1, LiveStreamService::kPtz, 1));
    EXPECT_EQ(Controls(1, LiveStreamService::kPtz).back().value1, 1);
    // This works because requests to one camera are recorded in arrival order: once the flip is
    // there, a turn sent before it would be there too. Camera 0 must still show nine turns, six
    // left and one for each other direction.
    Find<QYkWidget::IButton>("flipButton")->click();
    ASSERT_TRUE(WaitForControls(0, LiveStreamService::kFlip, 1));
    EXPECT_EQ(Controls(0, LiveStreamService::kPtz).size(), cameraZeroTurns);

    // Unchecking closes the arrows of the focused device only.
    box->click();
    EXPECT_FALSE(box->IsChecked());
    view->setCurPreviewAreaFocus(1);
    EXPECT_TRUE(box->IsChecked());
}

// Camera 0 has light, colour and flip, camera 1 has none of them, so moving the focus between the
// two shows the buttons appear and disappear.
TEST_F(CameraControls, LightColourAndFlipReachTheCameraAndMissingControlsStayHidden)
{
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, Profile(false, true, 1, 1), SmallStream())));
    ASSERT_TRUE(StartCamera(AddCamera(1, Profile(false, false, 0, 0), SmallStream())));
    view->setCurPreviewAreaFocus(0);
    auto* light = Find<QYkWidget::IButton>("lightButton");
    auto* colour = Find<QYkWidget::IButton>("colorButton");
    EXPECT_FALSE(light->isHidden());
    EXPECT_FALSE(colour->isHidden());

    const std::pair<const char*, int32_t> popups[] = {{"lightModes", LiveStreamService::kLight},
                                                      {"colorModes", LiveStreamService::kColor}};
    for (const auto& popup : popups) {
        // The three choices go out back to back without waiting, so the check below also covers
        // their order: items 0, 1 and 2 must arrive as 1001, 1002 and 1003.
        for (int item = 0; item < 3; ++item)
            emit Popup(popup.first)->sigBtnSwitch(item);
        ASSERT_TRUE(WaitForControls(0, popup.second, 3)) << popup.first;
        const auto sent = Controls(0, popup.second);
        // WaitForControls is content with three or more, so the exact number is checked
        // separately.
        ASSERT_EQ(sent.size(), 3u) << popup.first;
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ(sent[std::size_t(item)].value1, 1001 + item) << popup.first;
    }

    // Every click flips once; the page keeps no flip state.
    Find<QYkWidget::IButton>("flipButton")->click();
    Find<QYkWidget::IButton>("flipButton")->click();
    ASSERT_TRUE(WaitForControls(0, LiveStreamService::kFlip, 2));
    // A fourth light request serves as a marker behind the two flips: when it has arrived, a
    // surplus flip sent earlier would have been counted as well.
    emit Popup("lightModes")->sigBtnSwitch(0);
    ASSERT_TRUE(WaitForControls(0, LiveStreamService::kLight, 4));
    EXPECT_EQ(Controls(0, LiveStreamService::kFlip).size(), 2u);

    // Light and colour mode 1000: no such controls.
    view->setCurPreviewAreaFocus(1);
    EXPECT_TRUE(light->isHidden());
    EXPECT_TRUE(colour->isHidden());
    EXPECT_TRUE(Find<QYkWidget::IButton>("flipButton")->isHidden());
}

// The two streams differ in picture size, which lets the test tell from the decoded frames that
// the HD stream is really the one playing.
TEST_F(CameraControls, QualitySwitchRestartsTheStreamInHdAndIsSavedWithTheWindow)
{
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, {}, SmallStream(), LargeStream())));
    view->setCurPreviewAreaFocus(0);
    auto* quality = Find<QYkWidget::TButton>("qualityButton");
    ASSERT_FALSE(quality->isHidden());
    // The caption names the quality in use, here standard definition, and not the one a press
    // would switch to.
    EXPECT_EQ(quality->text(), QString::fromUtf8("标清"));
    QSize lastPicture;
    // The view is the context object, so the connection ends with it. Frames of other devices are
    // ignored, and the last size seen tells which stream is running.
    QObject::connect(view->Previews(), &PreviewManager::sigGotFrameV, view.data(),
                     [&](int, int devId, YK::Protocol::Device::FrameData& frame) {
                         if (devId == 1001)
                             lastPicture = QSize(frame.width, frame.height);
                     });

    // The button acts on the press, without a release. Caption, g_devHD and the connecting state
    // change within this call, before the camera has answered.
    QTest::mousePress(quality, Qt::LeftButton);
    EXPECT_EQ(quality->text(), QString::fromUtf8("高清"));
    EXPECT_TRUE(g_devHD.contains(1001));
    ASSERT_TRUE(Window(0)->IsConnecting());
    // Pressed again while the window connects: nothing changes.
    QTest::mousePress(quality, Qt::LeftButton);
    EXPECT_EQ(quality->text(), QString::fromUtf8("高清"));
    EXPECT_TRUE(g_devHD.contains(1001));

    ASSERT_TRUE(QTest::qWaitFor([&] { return lastPicture == QSize(320, 180); }, 20000)) << lastPicture.width();
    const auto starts = sims[0]->liveStream().startedVariants();
    // One start for the first picture and one for the switch. A third would mean that the press
    // during connecting had also restarted the stream.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts.back(), LiveStreamService::Variant::HD);

    // The ini is read only after the window has closed, since the quality is saved with the
    // window.
    CloseAndWait();
    const auto stored = Ini("devices/0/HD");
    ASSERT_TRUE(stored);
    // The list is split into entries so that 1001 has to be a whole id and is not found inside a
    // longer number.
    EXPECT_TRUE(stored->split(QRegularExpression("[, ]+")).contains("1001")) << stored->toStdString();
}

// Even a confirmed switch must change nothing while the recording is too short to be stopped: not
// the caption, the recording or the stream.
TEST_F(CameraControls, QualitySwitchWhileRecordingAsksAndKeepsARecordingUnderTenSeconds)
{
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, {}, SmallStream(), LargeStream())));
    view->setCurPreviewAreaFocus(0);
    Find<QYkWidget::IButton>("recordButton")->click();
    ASSERT_EQ(view->Recordings().size(), 1u);
    // One recorded second shows that the recording is under way. The wait ends long before the ten
    // seconds at which the answer below would have a different effect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RecordedSeconds(1001) >= 1; }, 5000));

    auto* quality = Find<QYkWidget::TButton>("qualityButton");
    QTest::mousePress(quality, Qt::LeftButton);
    ASSERT_TRUE(view->QuestionDialog() && view->QuestionDialog()->isVisible());
    const QStringList texts = QuestionTexts();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("切换清晰度"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("录像中，停止录像并保存?"))) << texts.join('|').toStdString();
    Answer("确定");
    EXPECT_TRUE(RecordMinHintShown());
    EXPECT_EQ(quality->text(), QString::fromUtf8("标清"));
    EXPECT_FALSE(g_devHD.contains(1001));
    EXPECT_EQ(view->Recordings().size(), 1u);
    EXPECT_FALSE(Window(0)->IsConnecting());
    // Still the single start from StartCamera, so the stream was not restarted behind the hint.
    EXPECT_EQ(sims[0]->liveStream().startedVariants().size(), 1u);
}

TEST_F(CameraControls, RefusedQualityRestartEndsOnConnectionFailed)
{
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, {}, SmallStream(), LargeStream())));
    view->setCurPreviewAreaFocus(0);
    // Set after StartCamera, so the first start succeeds and only the restart is refused.
    sims[0]->liveStream().setStartResult(LiveStreamService::kRefused);
    QTest::mousePress(Find<QYkWidget::TButton>("qualityButton"), Qt::LeftButton);
    // The press puts the window into the connecting state at once, so leaving that state means the
    // restart has come to its end and not that it has yet to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window(0)->IsConnecting(); }, 20000));
    EXPECT_EQ(Window(0)->CurrentPage(), PreviewWidget::FailedPage);
    EXPECT_TRUE(ShowsText(Window(0), "连接失败！"));
}

TEST_F(CameraControls, QualitySwitchWithoutASessionEndsOnConnectionFailedAtOnce)
{
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, {}, SmallStream(), LargeStream())));
    view->setCurPreviewAreaFocus(0);
    // The manager lost the session while the window still shows its last picture.
    view->Previews()->StopDevicePreview(1001);
    QTest::mousePress(Find<QYkWidget::TButton>("qualityButton"), Qt::LeftButton);
    // Checked without waiting: with no session to restart, the failure has to show before the
    // press returns.
    EXPECT_FALSE(Window(0)->IsConnecting());
    EXPECT_EQ(Window(0)->CurrentPage(), PreviewWidget::FailedPage);
}

// Two fisheye cameras with different installation modes show that each window keeps its own
// dewarping and that the circle comes from the device profile.
TEST_F(CameraControls, DisplayModesDewarpWithTheCamerasCircle)
{
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, Fisheye(2), FisheyeStream())));
    ASSERT_TRUE(StartCamera(AddCamera(1, Fisheye(1), FisheyeStream())));
    view->setCurPreviewAreaFocus(0);
    EXPECT_FALSE(Find<QYkWidget::IButton>("displayModeButton")->isHidden());

    emit Popup("displayModes")->sigBtnSwitch(0);
    GLYuvWidget* video = Video(0);
    ASSERT_TRUE(video->IsPanoHYEnabled());
    // The controller may not exist yet when the choice returns, hence the null check inside the
    // polled condition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->Controller() && video->Controller()->ExpandMode() == 3; }, 10000));
    const CExpandController* dewarping = video->Controller();
    EXPECT_EQ(dewarping->CircleX(), 320.0f);
    EXPECT_EQ(dewarping->CircleY(), 180.0f);
    EXPECT_EQ(dewarping->CircleR(), 180.0f);

    // A second choice keeps the circle and changes the mode only.
    emit Popup("displayModes")->sigBtnSwitch(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->Controller()->ExpandMode() == 11; }, 10000));
    EXPECT_TRUE(video->IsPanoHYEnabled());
    EXPECT_EQ(video->Controller()->CircleR(), 180.0f);

    // The dewarped view draws the fisheye picture, not black.
    const bool drawn = QTest::qWaitFor(
        [&] {
            // Samples the middle half of the picture every 4 pixels and wants more than half of
            // the points brighter than grey 40. At 640x360 that is 80 columns by 45 rows, 3600
            // points, and looked gives the same: 360 / 8 * 640 / 8. An empty picture gives looked
            // 0 and keeps the wait going.
            const QImage picture = Picture(0);
            int lit = 0;
            for (int y = picture.height() / 4; y < picture.height() * 3 / 4; y += 4)
                for (int x = picture.width() / 4; x < picture.width() * 3 / 4; x += 4)
                    lit += qGray(picture.pixel(x, y)) > 40 ? 1 : 0;
            const int looked = (picture.height() / 8) * (picture.width() / 8);
            return looked > 0 && lit * 2 > looked;
        },
        10000);
    EXPECT_TRUE(drawn);

    // Installation mode 1: the fixed list; its first item is mode 5, its last the plain picture.
    view->setCurPreviewAreaFocus(1);
    emit Popup("displayModesFixed")->sigBtnSwitch(0);
    GLYuvWidget* fixed = Video(1);
    ASSERT_TRUE(fixed->IsPanoHYEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixed->Controller() && fixed->Controller()->ExpandMode() == 5; }, 10000));
    emit Popup("displayModesFixed")->sigBtnSwitch(2);
    // Returning to the plain picture takes effect at once in window 1 and must leave window 0
    // dewarped.
    EXPECT_FALSE(fixed->IsPanoHYEnabled());
    EXPECT_TRUE(video->IsPanoHYEnabled());
}

// Only one talk may be open at a time, so starting one in window 2 has to close the one in window
// 1 on the page as well as at the camera.
TEST_F(CameraControls, TalkInASecondWindowEndsTheFirstWindowsSession)
{
    OpenShown();
    // The focus is set before each start because a camera opens in the focused window: camera 0
    // goes to window 1 and camera 1 to window 2. Window and camera numbers differ on purpose in
    // the checks below.
    view->setCurPreviewAreaFocus(1);
    ASSERT_TRUE(StartCamera(AddCamera(0, {}, SmallStream())));
    view->setCurPreviewAreaFocus(2);
    ASSERT_TRUE(StartCamera(AddCamera(1, {}, SmallStream())));
    auto* talk = Find<QYkWidget::IButton>("talkButton");
    EXPECT_TRUE(talk->isHidden());
    // A talk counts only while its connection is still open, so the number drops back to 0 when
    // the session ends.
    const auto opened = [this](int i) {
        const auto talks = sims[std::size_t(i)]->intercom().talks();
        return std::count_if(talks.begin(), talks.end(), [](const auto& t) { return t.opened && t.connectionOpen; });
    };
    QSignalSpy stops(view.data(), &MainView::sigStopAreaIntercom);

    view->setCurPreviewAreaFocus(1);
    talk->click();
    EXPECT_EQ(talk->GetImageIndex(), 1);
    ASSERT_TRUE(sims[0]->intercom().waitUntil([&] { return opened(0) == 1; }, std::chrono::seconds(10)));

    view->setCurPreviewAreaFocus(2);
    // The button shows the state of the focused window: image 1 while that window talks, image 0
    // otherwise, even though window 1 is still talking here.
    EXPECT_EQ(talk->GetImageIndex(), 0);
    talk->click();
    ASSERT_EQ(stops.size(), 1);
    // The signal carries the window whose talk ends, 1, not the device id.
    EXPECT_EQ(stops.first().at(0).toInt(), 1);
    EXPECT_TRUE(ShowsText(Window(1), "对讲结束!"));
    ASSERT_TRUE(sims[1]->intercom().waitUntil([&] { return opened(1) == 1; }, std::chrono::seconds(10)));
    // The page reports the end at once, but the camera sees its connection close a little later,
    // hence the wait.
    EXPECT_TRUE(sims[0]->intercom().waitUntil([&] { return opened(0) == 0; }, std::chrono::seconds(10)));

    // Captured blocks go to the focused window's session; they come on, as from a microphone,
    // until the session is ready for them.
    std::vector<char> block(256, 0x11);
    // The block is sent again on every poll, since one sent before the session is ready need not
    // arrive. 256 bytes received amount to one full block.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            emit view->Microphone()->sigAudioInput(block);
            return sims[1]->intercom().audio().size() >= 256;
        },
        10000));

    talk->click();
    EXPECT_EQ(talk->GetImageIndex(), 0);
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.last().at(0).toInt(), 2);
    EXPECT_TRUE(sims[1]->intercom().waitUntil([&] { return opened(1) == 0; }, std::chrono::seconds(10)));
}
