#pragma once
// A preview object the test drives: its starts answer as scripted, its device commands
// are recorded, its Stop can block, and Feed hands frames to the manager's callback as
// the library's receive thread would.
#include "PreviewManager.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

class FakePreview;

// What every fake preview of one test shares.
struct PreviewScript {
    int startResult = 0;
    int restartResult = 0;
    int stopDelayMs = 0;

    std::mutex lock;  // guards everything below
    std::vector<FakePreview*> live;   // created and not yet deleted
    std::vector<bool> starts;         // hd of every Start and Restart
    std::vector<std::tuple<int, int, int>> commands;  // (kind, value, speed)
    std::vector<qint64> stopsAtMs;    // when Stop was entered, on the clock below
    std::vector<QThread*> stoppedOn;  // the thread of each Stop
    std::vector<QThread*> deletedOn;  // the thread each fake was deleted on
    QElapsedTimer clock;

    PreviewScript() { clock.start(); }
    // The factory for the manager.
    PreviewManager::PreviewFactory Factory();
    // The newest fake preview, or null.
    FakePreview* Newest();
};

class FakePreview : public YK::Protocol::Device::PreviewHelper {
public:
    enum Command { Ptz = 1, Flip = 2, Colour = 3, Light = 4, Audio = 5 };

    FakePreview(const YK::Protocol::Device::LoginInfo& info, FrameCallback callback, PreviewScript& script);
    ~FakePreview() override;

    PreviewResult Start(bool hd) override;
    PreviewResult Restart(bool hd) override;
    void Stop() override;
    void SetAudioState(bool on) override;
    void PTZTurn(PTZTurnDirection direction, int speed) override;
    void SetReverse() override;
    void SetColor(YK::Protocol::Device::ColorCtrl value) override;
    void SetLight(YK::Protocol::Device::LightCtrl value) override;

    // Any thread. One frame to the manager, as the library delivers it.
    void Feed(const YK::Protocol::Device::FrameData& frame) { m_callback(frame); }

private:
    void Record(Command command, int value, int speed);

    const FrameCallback m_callback;
    PreviewScript& m_script;
};
