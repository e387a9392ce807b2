/*
 * Turns the signals of a preview manager into list entries and counters that a test can read at
 * leisure. The connections are queued with the probe as receiver, so the handlers run on the
 * probe's thread, and only while it handles events; WaitFor keeps it doing so between looks at the
 * condition.
 */
#include "ManagerProbe.h"

#include <QTest>

using YK::Protocol::Device::FrameData;

ManagerProbe::ManagerProbe(PreviewManager& manager)
{
    // Queued even for signals sent from the probe's own thread: a state reported inside
    // StopPreview shows up in previews only after events have been handled.
    const auto queued = Qt::QueuedConnection;
    connect(&manager, &PreviewManager::sigPreview, this,
            [this](int area, int dev, PreviewManager::State state) { previews.push_back({area, dev, state}); }, queued);
    // Keeps plain numbers instead of the frame, so a long run does not pile up picture data.
    connect(&manager, &PreviewManager::sigGotFrameV, this,
            [this](int area, int dev, FrameData& f) { pictures.push_back({area, dev, f.width, f.height, f.timestamp}); },
            queued);
    connect(&manager, &PreviewManager::sigGotFrameA, this, [this](int, int, FrameData&) { ++sounds; }, queued);
    connect(&manager, &PreviewManager::sigReloginToPreview, this, [this](int dev) { relogins.push_back(dev); }, queued);
    connect(&manager, &PreviewManager::sigRestartPreview, this, [this] { ++restarts; }, queued);
    connect(&manager, &PreviewManager::sigTimeChanged, this,
            [this](const QString& time, int area) { times.emplace_back(time, area); }, queued);
    connect(&manager, &PreviewManager::sigRecordStart, this, [this](int dev) { recordStarts.push_back(dev); }, queued);
    connect(&manager, &PreviewManager::sigRecordFinish, this,
            [this](int dev, const QImage& image) { recordFinishes.push_back({dev, image}); }, queued);
    connect(&manager, &PreviewManager::sigRecordWritten, this,
            [this](int dev, const QString& file, bool ok) { recordsWritten.push_back({dev, file, ok}); }, queued);
    connect(&manager, &PreviewManager::sigStartAutoRecord, this, [this](int) { ++autoRecords; }, queued);
    connect(&manager, &PreviewManager::sigDirNotExist, this, [this] { ++dirMissing; }, queued);
    connect(&manager, &PreviewManager::sigGetScreenshotSuc, this,
            [this](int area, QImage& image) { screenshots.emplace_back(area, image); }, queued);
}

bool ManagerProbe::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    // The condition is tested before any event is handled, so one that already holds returns at
    // once with nothing new delivered.
    return QTest::qWaitFor(done, timeoutMs);
}

// Covers all sessions the window has had since the probe was made. The result is empty for a
// window without events, so check that before calling back().
std::vector<PreviewManager::State> ManagerProbe::StatesOf(int areaIndex) const
{
    std::vector<PreviewManager::State> states;
    for (const auto& event : previews) {
        if (event.areaIndex == areaIndex)
            states.push_back(event.state);
    }
    return states;
}
