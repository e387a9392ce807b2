/*
 * Brings up simulated cameras and the real main window, and times each picture from decoding to
 * the swap that shows it. The order is PrepareHome before the application object, then
 * MakeStreams, StartCameras, OpenPage and Play, since each uses what the one before left in the
 * rig. Presented and a frameSwapped handler fill a global log on the GUI thread, and TakeDelays
 * empties it. The memory guard runs on its own thread and shares just the stop flag and the locked
 * process list with the rest.
 */
#include "PreviewPageRig.h"

#include "BenchSupport.h"
#include "LiveMedia.h"
#include "MainView.h"
#include "PresentProbe.h"
#include "utility/Config.h"

#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QOpenGLWidget>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace PreviewPageBench {

namespace {

// What the probe saw since the last TakeDelays: per widget the stamp drawn but not yet on
// screen and the last one that reached it, and the delays in ms. GUI thread only.
struct ProbeLog {
    // A stamp of 0 means nothing is waiting for a swap. The entry itself stays, as it also marks
    // the widget as connected.
    std::unordered_map<QOpenGLWidget*, int64_t> drawn;
    std::unordered_map<QOpenGLWidget*, int64_t> shown;
    std::vector<double> delays;
};
ProbeLog g_log;

}  // namespace

QString PrepareHome(const QTemporaryDir& home)
{
    for (const char* sub : {"config", "run", "home"})
        QDir(home.path()).mkpath(sub);
    // A runtime directory is expected to be open to its owner alone; Qt checks this.
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (home.path() + "/home").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
    // Nothing the window starts may leave the machine.
    qputenv("VYR_LOOPBACK_ONLY", "1");
    // Has no effect on QSettings objects that already exist, so it must come before the first one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/config");
    // Every relay route leads to a loopback address nobody serves: cameras are reached at
    // their own addresses only.
    const std::pair<const char*, const char*> deadEnds[] = {
        {"device.builtInRelay", "127.0.0.10"},   {"device.relayTable1", "127.0.0.11"},
        {"device.relayTable2", "127.0.0.12"},    {"device.dispatchTable1", "127.0.0.13"},
        {"device.dispatchTable2", "127.0.0.14"}, {"device.dispatchHost", "127.0.0.15"}};
    for (const auto& deadEnd : deadEnds)
        YK::Utility::Config::Override(deadEnd.first, deadEnd.second);
    return home.path();
}

pid_t StartReferenceDrawing(int cells, const QSize& size, int x, int seconds, const QString& countFile)
{
    // The arguments follow the order of the drawing program's command line.
    return Bench::Spawn(QStringLiteral(VYR_GRID_REFERENCE),
                        {QString::number(cells), QString::number(size.width()), QString::number(size.height()),
                         QString::number(x), QString::number(seconds), countFile});
}

long ReferenceFrames(const QString& countFile)
{
    QFile file(countFile);
    bool ok = false;
    const long frames = file.open(QIODevice::ReadOnly) ? file.readAll().toLong(&ok) : 0;
    // A missing file and one that holds no number both give -1, so a caller waiting for a minimum
    // count simply keeps waiting.
    return ok ? frames : -1;
}

Rig::Rig()
{
    // The log is global, so two rigs alive at once would mix their delays.
    PresentProbe::SetSink(&Rig::Presented);
}

Rig::~Rig()
{
    // The guard thread uses members of this object, so it is joined before anything is torn down.
    // It sees the flag after its current sleep of 200 ms.
    m_stopGuard = true;
    if (m_guard.joinable())
        m_guard.join();
    delete m_view;
    PresentProbe::SetSink(nullptr);
    m_cameras.clear();
}

// The widget's picture reaches the screen when its window has been composed and swapped.
void Rig::Presented(void* widget, int64_t decodedNs)
{
    auto* video = static_cast<QOpenGLWidget*>(widget);
    // Connects once per widget: this test must come before the stamp is stored below, which
    // creates the entry.
    if (g_log.drawn.find(video) == g_log.drawn.end())
        QObject::connect(video, &QOpenGLWidget::frameSwapped, video, [video] {
            // Looked up at each swap, since the handler outlives this call. A swap caused by
            // another part of the window finds 0 and is not counted.
            const auto drawn = g_log.drawn.find(video);
            if (drawn == g_log.drawn.end() || drawn->second == 0)
                return;
            // A repaint of a picture already on screen is no new presentation.
            int64_t& shown = g_log.shown[video];
            if (drawn->second != shown) {
                shown = drawn->second;
                // Nanoseconds to milliseconds: 12500000 ns is logged as 12.5.
                g_log.delays.push_back((PresentProbe::NowNs() - shown) / 1e6);
            }
            drawn->second = 0;
        });
    // A second picture drawn before the swap replaces the first, which never reached the screen
    // and so adds no delay.
    g_log.drawn[video] = decodedNs;
}

void Rig::GuardMemory(double limitMiB, const QString& home)
{
    // The process ids are copied here, on the caller's thread, so the guard never touches
    // m_cameras. Cameras started later are not covered, so call this after StartCameras, and once
    // only: assigning to a running std::thread ends the program.
    std::vector<pid_t> cameras;
    for (const auto& camera : m_cameras)
        cameras.push_back(pid_t(camera->ProcessId()));
    const QString folder = m_folder.path();
    m_guard = std::thread([this, limitMiB, home, folder, cameras] {
        const auto start = std::chrono::steady_clock::now();
        while (!m_stopGuard) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const double resident = Bench::ProcessFootprint().residentMiB;
            if (resident <= limitMiB)
                continue;
            const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("resident memory %.0f MiB passed %.0f MiB %.0f s after the guard began: the run stops\n",
                        resident, limitMiB, seconds);
            // _Exit neither flushes stdio nor runs destructors, so the message is flushed and both
            // temporary folders are removed by hand.
            std::fflush(stdout);
            {
                std::lock_guard<std::mutex> lock(m_trackedLock);
                Bench::KillAll(m_tracked);
            }
            // An id of 0 or below would make kill signal a process group or more instead of one
            // camera.
            for (const pid_t camera : cameras)
                if (camera > 0)
                    kill(camera, SIGTERM);
            QDir(folder).removeRecursively();
            QDir(home).removeRecursively();
            std::_Exit(3);
        }
    });
}

void Rig::Track(const std::vector<pid_t>& processes)
{
    std::lock_guard<std::mutex> lock(m_trackedLock);
    // Replaces the list rather than adding to it. It must be cleared once the processes are gone,
    // because the system may reuse their ids.
    m_tracked = processes;
}

std::vector<double> Rig::TakeDelays()
{
    std::vector<double> delays;
    // The swap empties the log but keeps the per-widget stamps, so a picture still waiting for its
    // swap counts in the next interval. Calling this and dropping the result starts a fresh
    // interval.
    delays.swap(g_log.delays);
    return delays;
}

bool Rig::MakeStreams(int loopSeconds)
{
    Fakes::LiveMedia::Recipe recipe;  // testsrc2, 640x360, 25 fps
    recipe.seconds = loopSeconds;
    recipe.audio = false;
    const std::string folder = m_folder.path().toStdString();
    const std::string video = Fakes::LiveMedia::MakeVideo(recipe, folder);
    if (video.empty())
        return false;
    m_video = QString::fromStdString(video);
    m_muxed = m_folder.path() + "/stream.mkv";
    // Raw H.264 carries no container timestamps, which paced reading needs, so the rate is given
    // here and must match the recipe's. The copy leaves the encoded pictures unchanged.
    return Fakes::RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-y", "-v", "error", "-f", "h264", "-framerate",
                              "25", "-i", video, "-c", "copy", m_muxed.toStdString()});
}

bool Rig::StartCameras(int count, int lifetimeSeconds)
{
    while (int(m_cameras.size()) < count) {
        const int i = int(m_cameras.size());
        auto camera = std::make_unique<Fakes::SimulatorProcess>(VYR_DEVICE_SIM);
        // The first camera is given port 0, so the system picks a free one; the others must then
        // get that same port on their own address. Camera 0 has last octet 2, camera 24 has 26.
        const QString address = QStringLiteral("127.0.0.%1:%2").arg(2 + i).arg(m_lanPort);
        // The same file serves as hd and sd, so the picture load does not depend on which stream a
        // window asks for.
        if (!camera->Start({"--id", QString::number(kFirstDeviceId + i), "--password", "bench", "--listen", address,
                            "--hd-file", m_video, "--sd-file", m_video, "--hd-size", "640x360", "--sd-size", "640x360",
                            "--audio-file", "none", "--lifetime", QString::number(lifetimeSeconds)})) {
            std::fprintf(stderr, "camera %d did not start\n", i);
            return false;
        }
        if (m_lanPort == 0) {
            // Every camera answers at the one configured LAN port, each on its own address.
            m_lanPort = camera->Port("device");
            YK::Utility::Config::Override("device.lanPort", std::to_string(m_lanPort));
        }
        m_cameras.push_back(std::move(camera));
    }
    return true;
}

bool Rig::OpenPage()
{
    m_view = new MainView(0, QString());
    // A window that covers another keeps it from drawing: the reference goes beside this one.
    m_view->move(0, 0);
    m_view->show();
    m_view->raise();
    // Gives false if the window is not exposed within 10 seconds.
    return QTest::qWaitForWindowExposed(m_view, 10000);
}

bool Rig::Play(int first, int count, int gridSize, int timeoutMs)
{
    // The grid must have room for the windows already playing as well as the new ones.
    m_view->setCurPreviewAreaMode(gridSize);
    Bench::RunEventLoop(200);
    for (int i = first; i < first + count; ++i) {
        // A start goes to the focused window; it must be a free one.
        m_view->setCurPreviewAreaFocus(m_view->PreviewModel().NextFreeWindow());
        PreviewPageModel::Info info;
        info.id = kFirstDeviceId + i;
        // The id, address, port and password must match what StartCameras gave camera i.
        info.ip = "127.0.0." + std::to_string(2 + i);
        info.port = m_lanPort;
        info.userName = "admin";
        info.password = "bench";
        m_view->OnDevStartPlay(info, 0);
    }
    // Counts the windows of earlier calls too: Play(16, 9, ...) starts cameras 16 to 24 and waits
    // for 25 windows.
    return QTest::qWaitFor([&] { return m_view->PreviewModel().VideoWindows().size() >= first + count; },
                           timeoutMs);
}

int Rig::BesideWindow() const
{
    // QRect::right() is the last column inside: a frame 1280 wide at 0 gives 1279, so the next
    // free column is 1280.
    return m_view->frameGeometry().right() + 1;
}

QSize Rig::GridSize() const
{
    // Found by object name, so renaming that widget makes this return an invalid size of -1 x -1.
    const auto* grid = m_view->findChild<QWidget*>(QStringLiteral("test1"));
    return grid ? grid->size() : QSize();
}

}  // namespace PreviewPageBench
