/*
 * Runs simulated cameras on loopback addresses and lets tests start them in the real page, then
 * compare what the page shows with what the cameras received. A test opens the page with
 * OpenShown, adds a camera with AddCamera and hands the returned info to StartCamera, which waits
 * for a picture. The simulators stay in sims, where Controls looks them up by camera number. The
 * remaining helpers read the page's question dialog and hints.
 */
#include "CameraPageFixture.h"

#include "DelDevView.h"
#include "PreviewWidget.h"
#include "TestStream.h"
#include "TextHintWidget.h"
#include "utility/Config.h"
#include "widgets/Text.h"

#include <QPushButton>
#include <QTest>

#include <mutex>

namespace PreviewPageTest {

namespace {

// Given to both the simulator and the device info, so the login matches.
constexpr const char* kPassword = "pw-cam";

}  // namespace

Fakes::LiveMediaPtr ColourStream(int index)
{
    Fakes::LiveMedia::Recipe recipe;
    recipe.width = 160;
    recipe.height = 90;
    recipe.seconds = 2;
    return SolidColourStream(index, recipe);
}

Fakes::LiveMediaPtr SmallStream()
{
    // The static is built on the first call and shared by every later camera and test, which saves
    // loading the stream again.
    static const auto media = std::make_shared<Fakes::LiveMedia>(TestStream::Small());
    return media;
}

Fakes::LiveMediaPtr LargeStream()
{
    static const auto media = std::make_shared<Fakes::LiveMedia>(TestStream::Large());
    return media;
}

Fakes::LiveMediaPtr FisheyeStream()
{
    Fakes::LiveMedia::Recipe recipe;
    recipe.seconds = 2;
    recipe.audio = false;
    recipe.fisheye = true;
    // The key is fixed and not derived from the recipe: another recipe passed under "fisheye"
    // would get this stream back.
    return MadeOnce("fisheye", recipe);
}

void CameraPageFixture::SetUp()
{
    PreviewPageFixture::SetUp();
    UseSaveFolders(records.path(), pictures.path());
}

void CameraPageFixture::OpenShown()
{
    OpenPage();
    view->show();
    view->raise();
    // Window contents can be drawn and grabbed reliably only once the window is exposed.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.data()));
}

// Cameras have to be added in the order 0, 1, 2, because the simulator is appended to sims and
// later found there by i.
PreviewPageModel::Info CameraPageFixture::AddCamera(int i, const Fakes::DeviceProfile& profile,
                                                    Fakes::LiveMediaPtr sd, Fakes::LiveMediaPtr hd)
{
    const int id = 1001 + i;
    auto sim = std::make_unique<Fakes::DeviceSimulator>(id, "admin", kPassword);
    sim->setProfile(profile);
    const auto device = sim->listen(Fakes::Role::Device, "127.0.0." + std::to_string(2 + i), lanPort);
    if (lanPort == 0) {
        lanPort = device.port;
        YK::Utility::Config::Override("device.lanPort", std::to_string(lanPort));
    }
    EXPECT_TRUE(sd);
    sim->liveStream().setMedia(Fakes::LiveStreamService::Variant::SD, sd);
    sim->liveStream().setMedia(Fakes::LiveStreamService::Variant::HD, hd ? hd : sd);
    sims.push_back(std::move(sim));
    PreviewPageModel::Info info;
    info.id = id;
    info.ip = device.address;
    info.port = device.port;
    info.userName = "admin";
    info.password = kPassword;
    return info;
}

bool CameraPageFixture::StartCamera(PreviewPageModel::Info info)
{
    view->OnDevStartPlay(info, 0);
    // Three things must hold: the model has placed the device in a window, it lists that window as
    // showing video, and the video surface exists. WindowOf is tested first because a negative
    // result is no window to look up.
    const bool drawn = QTest::qWaitFor(
        [&] {
            const int window = view->PreviewModel().WindowOf(info.id);
            return window >= 0 && view->PreviewModel().VideoWindows().contains(window) && Video(window);
        },
        20000);
    EXPECT_TRUE(drawn) << "device " << info.id;
    return drawn;
}

GLYuvWidget* CameraPageFixture::Video(int window) const
{
    return Window(window)->findChild<GLYuvWidget*>(QStringLiteral("video"));
}

QImage CameraPageFixture::Picture(int window) const
{
    GLYuvWidget* video = Video(window);
    // grabFramebuffer renders the widget and reads back its own buffer, so windows covering it do
    // not matter. Without a video surface the picture is null.
    return video ? video->grabFramebuffer() : QImage();
}

std::vector<Fakes::LiveStreamService::Control> CameraPageFixture::Controls(int i, int32_t command) const
{
    std::vector<Fakes::LiveStreamService::Control> picked;
    for (const auto& control : sims.at(std::size_t(i))->liveStream().controls())
        if (control.command == command)
            picked.push_back(control);
    return picked;
}

bool CameraPageFixture::WaitForControls(int i, int32_t command, std::size_t n) const
{
    // Satisfied by n or more, so a test that needs an exact number has to compare the size itself.
    return QTest::qWaitFor([&] { return Controls(i, command).size() >= n; }, 10000);
}

void CameraPageFixture::Answer(const char* caption) const
{
    ASSERT_TRUE(view->QuestionDialog());
    // Clicks the first button with the caption and leaves at once, as the click may close the
    // dialog whose buttons are being walked.
    for (QPushButton* button : view->QuestionDialog()->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(caption))
            return button->click();
    ADD_FAILURE() << "no button " << caption;
}

QStringList CameraPageFixture::QuestionTexts() const
{
    QStringList texts;
    if (!view->QuestionDialog())
        return texts;
    for (auto* text : view->QuestionDialog()->findChildren<QYkWidget::Text*>())
        texts << text->GetText();
    return texts;
}

bool CameraPageFixture::RecordMinHintShown() const
{
    // Visibility counts here, unlike a mere text match, so a hint that has already gone is not
    // reported.
    for (auto* hint : view->findChildren<TextHintWidget*>())
        if (hint->isVisible() && hint->GetText() == QString::fromUtf8("未录制满10秒无法暂停录像!"))
            return true;
    return false;
}

}  // namespace PreviewPageTest
