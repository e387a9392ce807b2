/*
 * Runs simulated cameras on loopback addresses against the real main window and judges the result
 * by the pixels each window draws. A test opens the window, adds cameras in index order, starts
 * them through the view and polls the centre colours. The first camera's port becomes the
 * configured LAN port that the later ones share. The fixture owns the simulators, so they last
 * until it is destroyed.
 */
#include "LivePreviewFixture.h"

#include "AddDevHint.h"
#include "LiveMedia.h"
#include "LiveStreamService.h"
#include "PreviewWidget.h"
#include "login/LoginSeams.h"
#include "render/GLYuvWidget.h"
#include "utility/Config.h"
#include "widgets/Text.h"

#include <QTest>


namespace PreviewPageTest {

namespace {

// One solid-colour 640x360 stream per colour, made once for the program.
Fakes::LiveMediaPtr ColourMedia(int colour)
{
    Fakes::LiveMedia::Recipe recipe;
    recipe.seconds = 2;
    return SolidColourStream(colour, recipe);
}

}  // namespace

// A channel that is off by exactly 16 still matches: 200 against 216 passes, 200 against 217
// fails. Alpha is not compared.
bool Near(QRgb shown, QRgb colour)
{
    return std::abs(qRed(shown) - qRed(colour)) <= 16 && std::abs(qGreen(shown) - qGreen(colour)) <= 16 &&
           std::abs(qBlue(shown) - qBlue(colour)) <= 16;
}

void LivePreview::SetUp()
{
    PreviewPageFixture::SetUp();
    YK::Protocol::Device::LoginSeams::ForgetRelayLists();
    UseSaveFolders(records.path(), pictures.path());
}

void LivePreview::TearDown()
{
    PreviewPageFixture::TearDown();
    // Comes after the base has cleared the overrides, so that relay lists from this test's
    // addresses do not reach the next one.
    YK::Protocol::Device::LoginSeams::ForgetRelayLists();
}

PreviewPageModel::Info LivePreview::AddCamera(int i, const std::string& password)
{
    const int id = 1001 + i;
    auto sim = std::make_unique<Fakes::DeviceSimulator>(id, "admin", password);
    // Every camera answers at the one configured LAN port, each on its own address.
    const auto device = sim->listen(Fakes::Role::Device, "127.0.0." + std::to_string(2 + i), lanPort);
    if (lanPort == 0) {
        lanPort = device.port;
        YK::Utility::Config::Override("device.lanPort", std::to_string(lanPort));
    }
    const auto media = ColourMedia(i);
    EXPECT_TRUE(media);
    // Both variants carry the same picture, so the colour check holds whichever one a window asks
    // for.
    sim->liveStream().setMedia(Fakes::LiveStreamService::Variant::HD, media);
    sim->liveStream().setMedia(Fakes::LiveStreamService::Variant::SD, media);
    sims.push_back(std::move(sim));
    PreviewPageModel::Info info;
    info.id = id;
    info.ip = device.address;
    info.port = device.port;
    info.userName = "admin";
    info.password = password;
    return info;
}

void LivePreview::ServeRelay(int i)
{
    using YK::Utility::Config::Override;
    // sims is filled in the order of the AddCamera calls, so camera i must be added first, with no
    // index skipped before it.
    const auto relay = sims[i]->listen(Fakes::Role::Relay, "127.0.0.250");
    const auto dispatch = sims[i]->listen(Fakes::Role::Dispatch, "127.0.0.251");
    Override("device.relayPort", std::to_string(relay.port));
    Override("device.dispatchPort", std::to_string(dispatch.port));
    Override("device.dispatchHost", dispatch.address);
    YK::Protocol::Device::LoginSeams::ForgetRelayLists();
}

MainView* LivePreview::OpenShown()
{
    OpenPage();
    // The machine's load, which other programs make, would bring the load hint up over the grid.
    view->SetCpuLoadSource([] { return 0.0; });
    view->show();
    view->raise();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.data()));
    return view.data();
}

QRgb LivePreview::CentreOf(int window)
{
    // Black stands for no picture, so a camera colour within 16 of black could not be told from an
    // empty window.
    auto* video = Window(window)->findChild<GLYuvWidget*>();
    if (!video || !video->isVisible())
        return qRgb(0, 0, 0);
    const QImage picture = video->grabFramebuffer();
    return picture.isNull() ? qRgb(0, 0, 0) : picture.pixel(picture.rect().center());
}

bool LivePreview::WindowsShowColours(const QMap<int, int>& windowColour, int timeoutMs)
{
    const bool shown = QTest::qWaitFor(
        [&] {
            for (auto it = windowColour.constBegin(); it != windowColour.constEnd(); ++it)
                if (!Near(CentreOf(it.key()), CameraColour(it.value())))
                    return false;
            return true;
        },
        timeoutMs);
    // The colours are read afresh here, so a picture that arrives just after the timeout can be
    // reported as matching.
    if (!shown)
        for (auto it = windowColour.constBegin(); it != windowColour.constEnd(); ++it)
            ADD_FAILURE() << "window " << it.key() << " shows " << std::hex << CentreOf(it.key()) << " want "
                          << CameraColour(it.value());
    return shown;
}

QString LivePreview::ShownNotice() const
{
    for (auto* notice : view->findChildren<AddDevHint*>())
        if (notice->isVisible())
            if (auto* text = notice->findChild<QYkWidget::Text*>())
                return text->GetText();
    return QString();
}

QString LivePreview::FailedText(int window) const
{
    auto* text = Window(window)->findChild<QYkWidget::Text*>("failedText");
    return text ? text->GetText() : QString();
}

}  // namespace PreviewPageTest
