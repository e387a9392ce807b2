// The preview toolbar in the real main window: which tools a focused window shows for what the
// simulated camera's log-in reports, the marks of the mode pop-ups, pop-ups closing each other,
// the hover bubble and a press on the window closing them all.
#include "PreviewPageFixture.h"

#include "BtnBubHintWidget.h"
#include "DevHD.h"
#include "LoginManager.h"
#include "PreviewWidget.h"
#include "SimulatedCamera.h"
#include "SwitchModeWidget.h"
#include "SwitchTButton.h"
#include "VolumeWidget.h"
#include "utility/Config.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"

#include <QTest>

using namespace PreviewPageTest;
using YK::Utility::Config::Override;

namespace {

// ShownTools reports names in this order, and the expected lists are compared as whole lists, so
// they have to follow it as well.
const QStringList kTools = {"screenshotButton", "recordButton", "talkButton", "displayModeButton",
                            "installModeButton", "flipButton", "ptzBox", "lightButton", "colorButton"};

// A log-in answer with just the fields the toolbar depends on. A light of 2 reads as mode 1002 and
// a colour of 5 as 1005; a negative colour is stored as its two's complement byte, so -1 would
// become 255.
Fakes::DeviceProfile Profile(uint8_t installMode, bool ptz, bool flip, uint8_t light, int8_t colour)
{
    Fakes::DeviceProfile profile;
    profile.installMode = installMode;
    profile.auxByte4 = ptz ? 1 : 0;
    profile.auxByte5 = flip ? 1 : 0;
    profile.capabilities[7] = light;                      // light mode 1000 + low two bits
    profile.capabilities[9] = static_cast<uint8_t>(colour);  // colour mode 1000 + signed byte
    return profile;
}

class PreviewToolbar : public PreviewPageFixture {
protected:
    // Logs the camera in through the page's log-in worker and shows it in the window with video.
    void ShowCamera(int window, int32_t devId, const Fakes::DeviceProfile& profile)
    {
        // The vector holds pointers, so the reference taken next stays valid when a later camera
        // makes the vector grow.
        cameras.push_back(std::make_unique<SimulatedCamera>(devId, profile));
        SimulatedCamera& camera = *cameras.back();
        // The port has to be set before the log-in is asked for, and it is this camera's own, so
        // cameras log in one after another.
        Override("device.lanPort", std::to_string(camera.device.port));
        PreviewPageModel::Info info;
        info.id = devId;
        info.ip = camera.device.address;
        info.port = camera.device.port;
        info.userName = "admin";
        info.password = "pw-live";
        emit view->sigDevLogin(info);
        // The log-in runs on a worker, so its result is awaited while events are handled. A failed
        // ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Logins()->HasLoginInfo(devId); }, 20000));
        view->setCurPreviewAreaFocus(window);
        ShowVideo(window, info);
    }

    // Visible here is Qt's isVisible(), which also needs every parent to be shown. A name without
    // a widget would be a null pointer, so kTools has to match the object names in the window.
    QStringList ShownTools() const
    {
        QStringList shown;
        for (const QString& name : kTools)
            if (view->findChild<QWidget*>(name)->isVisible())
                shown << name;
        return shown;
    }

    // Finds a child by object name and type; the result is null if either does not match. Most
    // tools are IButtons, hence the default.
    template <typename T = QYkWidget::IButton>
    T* Control(const char* name) const
    {
        return view->findChild<T*>(name);
    }

    // Destroyed with the fixture object, after TearDown, so the cameras outlast the tear-down of
    // the test.
    std::vector<std::unique_ptr<SimulatedCamera>> cameras;
};

}  // namespace

TEST_F(PreviewToolbar, ToolsFollowTheFocusedWindowsDevice)
{
    OpenPage();
    // Ids count up from 3300001, so this marks the camera of the second case. The first two cases
    // share one profile and differ only in this entry.
    g_devHD.insert(3300002, true);
    struct Case {
        const char* name;
        Fakes::DeviceProfile profile;
        QStringList tools;
        QString quality;  // empty: the quality button is hidden
        QString displayPopup;
        int displayItems;
    };
    const Case cases[] = {
        {"camera, SD", Profile(0, true, true, 0, 0), {"screenshotButton", "recordButton", "flipButton", "ptzBox"},
         "标清", "", 0},
        {"camera, HD", Profile(0, true, true, 0, 0), {"screenshotButton", "recordButton", "flipButton", "ptzBox"},
         "高清", "", 0},
        {"fixed fisheye", Profile(1, false, false, 0, 0), {"screenshotButton", "recordButton", "displayModeButton"}, "",
         "displayModesFixed", 3},
        {"selectable fisheye", Profile(2, false, false, 0, 0),
         {"screenshotButton", "recordButton", "displayModeButton", "installModeButton"}, "", "displayModes", 6},
        {"light and colour", Profile(0, false, false, 2, 5),
         {"screenshotButton", "recordButton", "lightButton", "colorButton"}, "标清", "", 0},
    };
    int devId = 3300001;
    int window = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowCamera(window, devId, c.profile);
        EXPECT_EQ(ShownTools(), c.tools);
        auto* quality = Control<QYkWidget::TButton>("qualityButton");
        EXPECT_EQ(quality->isVisible(), !c.quality.isEmpty());
        if (!c.quality.isEmpty()) {
            EXPECT_EQ(quality->text(), c.quality);
        }
        EXPECT_TRUE(TabsEnabled());
        if (c.displayItems > 0) {
            Control("displayModeButton")->click();
            SwitchModeWidget* popup = Popup(c.displayPopup);
            ASSERT_TRUE(popup->isVisible());
            // The pop-up for a fixed fisheye has 3 items and marks 2; the selectable one has 6 and
            // marks 5.
            EXPECT_EQ(popup->SelectedButton(), c.displayItems - 1) << "expand mode none marks the last item";
            Control("displayModeButton")->click();
            EXPECT_FALSE(popup->isVisible());
        }
        ++devId;
        ++window;
    }

    // Light 1002 marks item 1; colour 1005 shows the tool and marks nothing.
    Control("lightButton")->click();
    EXPECT_TRUE(Popup("lightModes")->isVisible());
    EXPECT_EQ(Popup("lightModes")->SelectedButton(), 1);
    // Opening one pop-up closes the other, and the button images follow: 1 while its pop-up is
    // open, 0 otherwise.
    Control("colorButton")->click();
    EXPECT_FALSE(Popup("lightModes")->isVisible());
    EXPECT_TRUE(Popup("colorModes")->isVisible());
    EXPECT_EQ(Popup("colorModes")->SelectedButton(), -1);
    EXPECT_EQ(Control("lightButton")->GetImageIndex(), 0);
    EXPECT_EQ(Control("colorButton")->GetImageIndex(), 1);

    // An empty window: only the tabs (disabled), the mute image, stop, full screen and the splits.
    view->setCurPreviewAreaFocus(window);
    // The loop left window one past the last camera, so no device is there for the tabs or tools
    // to act on.
    EXPECT_FALSE(TabsEnabled());
    EXPECT_TRUE(ShownTools().isEmpty());
    EXPECT_FALSE(Control<QYkWidget::TButton>("qualityButton")->isVisible());
    EXPECT_EQ(Control("volumeButton")->GetImageIndex(), 2);
    EXPECT_TRUE(Control("pauseButton")->isVisible());
    EXPECT_TRUE(Control("fullScreenButton")->isVisible());
    for (QYkWidget::IButton* split : SplitButtons())
        EXPECT_TRUE(split->isVisible());
}

TEST_F(PreviewToolbar, PopUpsExcludeEachOtherBubblesWaitAndAPressOnTheWindowClosesThemAll)
{
    OpenPage();
    // Light 1 and colour 1 both read as mode 1001, so each pop-up marks item 0.
    ShowCamera(0, 3300101, Profile(0, false, false, 1, 1));
    auto* light = Control("lightButton");
    auto* colour = Control("colorButton");
    auto* bubble = view->findChild<BtnBubHintWidget*>();
    ASSERT_NE(bubble, nullptr);

    colour->click();
    EXPECT_TRUE(Popup("colorModes")->isVisible());
    EXPECT_EQ(Popup("colorModes")->SelectedButton(), 0);
    light->click();
    EXPECT_FALSE(Popup("colorModes")->isVisible());
    EXPECT_TRUE(Popup("lightModes")->isVisible());

    // The signal stands in for the mouse resting on the button. It is sent again once the light
    // pop-up is closed, and only then may the bubble show.
    emit colour->sigShowHint(true);
    EXPECT_FALSE(bubble->isVisible()) << "no bubble while a pop-up is open";
    light->click();
    EXPECT_FALSE(Popup("lightModes")->isVisible());
    EXPECT_EQ(light->GetImageIndex(), 0);
    emit colour->sigShowHint(true);
    EXPECT_TRUE(bubble->isVisible());
    emit colour->sigShowHint(false);
    EXPECT_FALSE(bubble->isVisible());

    colour->click();
    Control("volumeButton")->click();
    auto* volume = view->findChild<VolumeWidget*>();
    EXPECT_TRUE(volume->isVisible());
    EXPECT_EQ(Control("volumeButton")->GetImageIndex(), 1);
    // The press lands near the window's corner, away from the pop-ups, and has to close both kinds
    // at once: the mode pop-up and the volume slider.
    QTest::mouseClick(view.data(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(Popup("colorModes")->isVisible());
    EXPECT_FALSE(volume->isVisible());
    EXPECT_EQ(colour->GetImageIndex(), 0);
    EXPECT_EQ(Control("volumeButton")->GetImageIndex(), 0);

    // The slider at 0 shows the mute image.
    Control("volumeButton")->click();
    emit volume->sigVolumeChange(0);
    // The volume image combines two states: 0 closed and 1 open with sound, 2 closed and 3 open
    // when muted. Closing the slider at volume 0 therefore goes from 3 to 2, not back to 0.
    EXPECT_EQ(Control("volumeButton")->GetImageIndex(), 3);
    Control("volumeButton")->click();
    EXPECT_EQ(Control("volumeButton")->GetImageIndex(), 2);
}
