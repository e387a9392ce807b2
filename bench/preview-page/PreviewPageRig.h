#pragma once
// The preview page's benchmark rig: the real main window of Vyr in this process, with a home
// of its own, and one vyr-device-sim program per camera on 127.0.0.2, .3, ... at one LAN port,
// each streaming the same testsrc2 640x360 H.264 loop. Decode-to-presented delays come from the
// bench-only probe of the video decoder and the video widget. Everything runs on the main
// thread.
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class MainView;

namespace PreviewPageBench {

constexpr int kFirstDeviceId = 7300001;
constexpr double kCpuTarget = 1.3;

// Where the rig keeps its home; call before the application object exists, so that
// every path the window takes comes from there.
QString PrepareHome(const QTemporaryDir& home);

// The plain GL program drawing cells pictures per 40 ms into a window of size at (x, 0),
// writing the frames it drew so far to countFile each second; 0 when it did not start.
pid_t StartReferenceDrawing(int cells, const QSize& size, int x, int seconds, const QString& countFile);
// The count the drawing wrote last; -1 when none.
long ReferenceFrames(const QString& countFile);

class Rig {
public:
    Rig();
    ~Rig();

    // Makes the camera stream (raw H.264) and its Matroska copy for the reference decoders.
    bool MakeStreams(int loopSeconds);
    QString ReferenceStream() const { return m_muxed; }

    // Starts cameras until count run; each lives lifetimeSeconds at most.
    bool StartCameras(int count, int lifetimeSeconds);
    // Opens the main window on its preview page, shown and exposed, at the screen's top left.
    bool OpenPage();
    // The first screen column right of the main window, where the reference may draw unhidden.
    int BesideWindow() const;
    // A file in the rig's folder.
    QString FilePath(const QString& name) const { return m_folder.path() + "/" + name; }
    // Shows a gridSize x gridSize grid and starts the cameras first .. count-1 from the tree
    // into its free windows; true once every one of them draws pictures (within timeoutMs).
    bool Play(int first, int count, int gridSize, int timeoutMs);
    // The grid's size on the screen.
    QSize GridSize() const;

    // Ends the whole run, with exit code 3, once this process holds more than limitMiB
    // resident: pictures piling up on their way to the windows would otherwise take the
    // machine's memory. The cameras, the tracked processes and home go with it. The watch
    // runs on a thread of its own, since a flooded GUI thread may not get to a timer.
    void GuardMemory(double limitMiB, const QString& home);
    // Processes the guard ends with the run; Untrack once they were ended.
    void Track(const std::vector<pid_t>& processes);
    void Untrack() { Track({}); }

    // Decode-to-presented delays in ms and presented pictures since the last call.
    std::vector<double> TakeDelays();

private:
    static void Presented(void* widget, int64_t decodedNs);

    QTemporaryDir m_folder;
    QString m_video;
    QString m_muxed;
    int m_lanPort = 0;
    std::vector<std::unique_ptr<Fakes::SimulatorProcess>> m_cameras;
    MainView* m_view = nullptr;
    std::mutex m_trackedLock;  // guards m_tracked
    std::vector<pid_t> m_tracked;
    std::atomic<bool> m_stopGuard{false};
    std::thread m_guard;
};

}  // namespace PreviewPageBench
