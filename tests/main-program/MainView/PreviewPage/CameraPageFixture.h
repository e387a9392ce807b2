#pragma once
// The shown main window with simulated cameras that log in and stream for real: camera i answers
// on 127.0.0.(2 + i) at one shared port with the capabilities its profile reports, and a window's
// picture is read from its own video surface, never from the shared screen.
#include "PreviewPageFixture.h"

#include "ColourStreams.h"
#include "DeviceSimulator.h"
#include "LiveMedia.h"
#include "LiveStreamService.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class GLYuvWidget;

namespace PreviewPageTest {

// Streams made once per program: colour i at 160x90; the small and the large test stream; a
// 640x360 fisheye picture whose circle sits at (320, 180) with radius 180.
Fakes::LiveMediaPtr ColourStream(int index);
Fakes::LiveMediaPtr SmallStream();
Fakes::LiveMediaPtr LargeStream();
Fakes::LiveMediaPtr FisheyeStream();

class CameraPageFixture : public PreviewPageFixture {
protected:
    void SetUp() override;

    // Opens and shows the page.
    void OpenShown();
    // Camera i (device 1001 + i); SD streams sd, HD streams hd (sd when empty).
    PreviewPageModel::Info AddCamera(int i, const Fakes::DeviceProfile& profile, Fakes::LiveMediaPtr sd,
                                     Fakes::LiveMediaPtr hd = {});
    // Starts the camera as the tree does (into the focused window) and waits for its first picture.
    bool StartCamera(PreviewPageModel::Info info);
    GLYuvWidget* Video(int window) const;
    // The window's drawn picture.
    QImage Picture(int window) const;
    // Control requests of camera i with the command, in arrival order.
    std::vector<Fakes::LiveStreamService::Control> Controls(int i, int32_t command) const;
    // Waits until camera i has received n control requests with the command.
    bool WaitForControls(int i, int32_t command, std::size_t n) const;
    // A question's button by caption.
    void Answer(const char* caption) const;
    // The texts the question shows.
    QStringList QuestionTexts() const;
    // The page's hint that a recording under 10 s cannot stop is showing.
    bool RecordMinHintShown() const;

    QTemporaryDir records;
    QTemporaryDir pictures;
    uint16_t lanPort = 0;
    std::vector<std::unique_ptr<Fakes::DeviceSimulator>> sims;
};

}  // namespace PreviewPageTest
