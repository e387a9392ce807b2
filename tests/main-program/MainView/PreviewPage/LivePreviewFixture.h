#pragma once
// Live previews in the real main window against simulated cameras on 127.0.0.2, .3, ...: each
// streams one solid colour, so a window's centre pixel tells which device it draws. The pixels
// are read from each window's own video framebuffer, never from the shared screen, where other
// programs' windows may cover the grid.
#include "PreviewPageFixture.h"

#include "ColourStreams.h"
#include "DeviceSimulator.h"

#include <QMap>
#include <QRgb>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace PreviewPageTest {

constexpr const char* kCameraPassword = "pw-cam";

// Within 16 of colour in every channel.
bool Near(QRgb shown, QRgb colour);

class LivePreview : public PreviewPageFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Camera i (device 1001 + i) on 127.0.0.(2 + i), streaming colour i.
    PreviewPageModel::Info AddCamera(int i, const std::string& password = kCameraPassword);
    // Camera i also answers as the relay and relay-list services, so the relay log-in that
    // follows a refused direct one reaches it instead of failing to connect.
    void ServeRelay(int i);
    MainView* OpenShown();
    // The centre of the window's picture as the window itself draws it; black without one.
    QRgb CentreOf(int window);
    // Every listed window (window -> colour index) draws its device's colour.
    bool WindowsShowColours(const QMap<int, int>& windowColour, int timeoutMs = 20000);
    // The text of the notice bubble now shown on the window; empty when none is.
    QString ShownNotice() const;
    // The reason the window's failed page gives.
    QString FailedText(int window) const;

    QTemporaryDir records;
    QTemporaryDir pictures;
    uint16_t lanPort = 0;
    std::vector<std::unique_ptr<Fakes::DeviceSimulator>> sims;
};

}  // namespace PreviewPageTest
