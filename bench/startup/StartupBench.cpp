// Start-up of the real Vyr program against a minimal Qt Widgets window on the same display, in
// one run, interleaved: from the process start to its main window mapped (seen as the X
// server's MapNotify of a window of that process) and, for Vyr, its device list filled (the
// account's list with every camera in its settings file, which it writes as the tree takes
// the list; the file's time stamp is watched every 10 ms).
// Vyr starts as the login program hands over to it (-M L with the account's token), against
// vyr-account-sim and vyr-device-sim on loopback, with a fresh home per run; median of runs.
//
//   startup_bench [--runs N]    default 5; needs an X display (xvfb-run)
#include "BenchSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// After Qt: Xlib defines Bool, Status and others as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kTarget = 3.0;
constexpr int kDeadlineMs = 60000;
constexpr int kCameras = 4;
constexpr int kFirstCamera = 7400001;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A child with its standard output on a pipe the bench reads (stdoutFd), or on /dev/null.
struct Child {
    pid_t pid = 0;
    int stdoutFd = -1;
};

Child SpawnChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, bool readOutput)
{
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argvText)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!environment.count(text.substr(0, text.find('='))))
            envText.push_back(text);
    }
    for (const auto& [name, value] : environment)
        if (!value.empty())
            envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : envText)
        envp.push_back(&text[0]);
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // The bench's end of the pipe never blocks: it reads what is there between polls.
    if (readOutput && (pipe2(pipeFds, O_CLOEXEC) != 0 || fcntl(pipeFds[0], F_SETFL, O_NONBLOCK) != 0))
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        close(pipeFds[1]);
        child.stdoutFd = pipeFds[0];
    }
    return child;
}

void End(Child& child)
{
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.stdoutFd >= 0)
        close(child.stdoutFd);
    child = {};
}

// Complete lines read from a child's output, kept across reads.
class LineReader {
public:
    explicit LineReader(int fd) : m_fd(fd) {}
    int Fd() const { return m_fd; }
    // Reads what is there without blocking for long; the complete lines.
    std::vector<std::string> Read()
    {
        char buffer[4096];
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got > 0)
            m_pending.append(buffer, std::size_t(got));
        std::vector<std::string> lines;
        for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, end + 1))
            lines.push_back(m_pending.substr(0, end));
        return lines;
    }
    // Lines until "ready"; false when the output ended first or after timeoutMs.
    bool ReadUntilReady(std::vector<std::string>& lines, int timeoutMs)
    {
        const auto start = Clock::now();
        while (MsSince(start) < timeoutMs) {
            pollfd wait{m_fd, POLLIN, 0};
            if (poll(&wait, 1, 200) > 0) {
                if (wait.revents & POLLHUP && !(wait.revents & POLLIN))
                    return false;
                for (const std::string& line : Read()) {
                    if (line == "ready")
                        return true;
                    lines.push_back(line);
                }
            }
        }
        return false;
    }

private:
    int m_fd;
    std::string m_pending;
};

// The value after "<word> " of the first line starting with it.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& word)
{
    for (const std::string& line : lines)
        if (line.rfind(word + " ", 0) == 0)
            return line.substr(word.size() + 1);
    return {};
}

std::string PortOf(const std::vector<std::string>& lines, const std::string& role)
{
    const std::string address = ValueOf(lines, role);
    return address.substr(address.find(':') + 1);
}

// Watches the X server for top-level windows being mapped.
class MapWatch {
public:
    MapWatch() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        // A window may be gone by the time its properties are asked for; it is simply not ours.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~MapWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOpen() const { return m_display != nullptr; }
    int Fd() const { return ConnectionNumber(m_display); }

    // Handles the queued events; true once a window of pid titled title was mapped.
    bool Mapped(pid_t pid, const char* title)
    {
        bool mapped = false;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                mapped |= PidOf(event.xmap.window) == pid && TitleOf(event.xmap.window) == title;
        }
        return mapped;
    }

private:
    long PidOf(Window window) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success
            && data && items == 1 && format == 32)
            pid = long(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }
    std::string TitleOf(Window window) const
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, window, &name) && name)
            title = name;
        if (name)
            XFree(name);
        return title;
    }

    Display* m_display;
    Atom m_pidAtom = None;
};

struct Services {
    Child account;
    Child cameras;
    std::string userId;
    std::string token;
    std::string config;  // VYR_CONFIG file text
};

bool StartServices(Services& services)
{
    std::vector<std::string> accountArgs{"--user", "bench:Bench#2026", "--lifetime", "3600"};
    std::vector<std::string> cameraArgs{"--listen", "127.0.0.1:0", "--relay", "127.0.0.1:0", "--dispatch",
                                        "127.0.0.1:0", "--state", "127.0.0.1:0", "--lifetime", "3600",
                                        "--audio-file", "none"};
    for (int i = 0; i < kCameras; ++i) {
        const std::string id = std::to_string(kFirstCamera + i);
        accountArgs.insert(accountArgs.end(), {"--device", "bench:" + id + ":admin:pw"});
        cameraArgs.insert(cameraArgs.end(), {"--device", id + ":admin:pw"});
    }
    services.account = SpawnChild(VYR_ACCOUNT_SIM, accountArgs, {}, true);
    services.cameras = SpawnChild(VYR_DEVICE_SIM, cameraArgs, {}, true);
    if (!services.account.pid || !services.cameras.pid)
        return false;
    LineReader accountReader(services.account.stdoutFd);
    std::vector<std::string> account, cameras;
    LineReader cameraReader(services.cameras.stdoutFd);
    if (!accountReader.ReadUntilReady(account, kDeadlineMs) || !cameraReader.ReadUntilReady(cameras, kDeadlineMs))
        return false;
    const std::string user = ValueOf(account, "user");  // name id token
    const auto space = user.find(' ');
    const auto second = user.find(' ', space + 1);
    if (space == std::string::npos || second == std::string::npos)
        return false;
    services.userId = user.substr(space + 1, second - space - 1);
    services.token = user.substr(second + 1);
    services.config = "account.baseUrl=http://" + ValueOf(account, "account") +
                      "/\naccount.passwordKey=Fake#Acct#Key#16\naccount.signText=FakeSign10\n"
                      "device.dispatchHost=127.0.0.1\ndevice.dispatchPort=" + PortOf(cameras, "dispatch") +
                      "\ndevice.relayPort=" + PortOf(cameras, "relay") + "\ndevice.statePort=" +
                      PortOf(cameras, "state") +
                      "\ndevice.builtInRelay=127.0.0.10\ndevice.relayTable1=127.0.0.11\n"
                      "device.relayTable2=127.0.0.12\ndevice.dispatchTable1=127.0.0.13\n"
                      "device.dispatchTable2=127.0.0.14\nupdate.url=http://127.0.0.1:9/\n"
                      "devicealarm.url=http://127.0.0.1:9/\nalarmpush.servers=127.0.0.1:9\n";
    return true;
}

// A fresh home for one start: settings, runtime folder and the configuration file.
std::map<std::string, std::string> FreshHome(const QTemporaryDir& root, int run, const Services& services)
{
    const QString home = root.path() + "/run" + QString::number(run);
    for (const char* sub : {"home", "config", "runtime"})
        QDir(home).mkpath(sub);
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(home + "/vyr.conf");
    if (config.open(QIODevice::WriteOnly))
        config.write(QByteArray::fromStdString(services.config));
    return {{"HOME", (home + "/home").toStdString()},
            {"XDG_CONFIG_HOME", (home + "/config").toStdString()},
            {"XDG_RUNTIME_DIR", (home + "/runtime").toStdString()},
            {"VYR_CONFIG", (home + "/vyr.conf").toStdString()},
            {"VYR_LOOPBACK_ONLY", "1"},
            {"VYR_ACCESS_TOKEN", ""}};
}

// Milliseconds from the start of the minimal window's program to its window mapped; -1 when
// it never was.
double MinimalStart(MapWatch& watch, const std::map<std::string, std::string>& environment)
{
    const auto start = Clock::now();
    Child child = SpawnChild(VYR_MINIMAL_WINDOW, {}, environment, false);
    double mapped = -1;
    while (child.pid && mapped < 0 && MsSince(start) < kDeadlineMs) {
        pollfd wait{watch.Fd(), POLLIN, 0};
        poll(&wait, 1, 100);
        if (watch.Mapped(child.pid, "minimal"))
            mapped = MsSince(start);
    }
    End(child);
    return mapped;
}

// True once the settings file at ini holds the account's device list with every camera:
// Vyr saves the list as it takes it into the tree.
bool ListSaved(const QString& ini, const std::string& userId)
{
    if (!QFileInfo::exists(ini))
        return false;
    const QSettings settings(ini, QSettings::IniFormat);
    std::set<int> saved;
    for (const QVariant& entry : settings.value(QStringLiteral("devices/%1/devlist").arg(QString::fromStdString(userId))).toList())
        saved.insert(entry.toMap().value(QStringLiteral("id")).toInt());
    for (int i = 0; i < kCameras; ++i)
        if (!saved.count(kFirstCamera + i))
            return false;
    return true;
}

// Milliseconds from the start of Vyr to its main window mapped and its device list filled;
// -1 when either did not happen. mappedMs gets the first alone.
double VyrStart(MapWatch& watch, const Services& services, std::map<std::string, std::string> environment,
                double* mappedMs)
{
    environment["VYR_ACCESS_TOKEN"] = services.token;
    const QString ini = QString::fromStdString(environment["XDG_CONFIG_HOME"]) + "/Quintavo/Vyr.ini";
    const auto start = Clock::now();
    Child child = SpawnChild(VYR_PROGRAM, {"-M", "L", "-UI", services.userId}, environment, false);
    double mapped = -1, filled = -1;
    QDateTime seen;
    while (child.pid && (mapped < 0 || filled < 0) && MsSince(start) < kDeadlineMs) {
        pollfd wait{watch.Fd(), POLLIN, 0};
        poll(&wait, 1, 10);
        if (mapped < 0 && watch.Mapped(child.pid, "Vyr"))
            mapped = MsSince(start);
        const QDateTime modified = QFileInfo(ini).lastModified();
        if (filled < 0 && modified != seen) {
            seen = modified;
            if (ListSaved(ini, services.userId))
                filled = MsSince(start);
        }
    }
    End(child);
    *mappedMs = mapped;
    return mapped < 0 || filled < 0 ? -1 : std::max(mapped, filled);
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: startup_bench [--runs N]\n");
            return 2;
        }
    }
    MapWatch watch;
    if (!watch.IsOpen()) {
        std::fprintf(stderr, "no X display (run it under xvfb-run)\n");
        return 2;
    }
    Services services;
    if (!StartServices(services)) {
        std::fprintf(stderr, "vyr-account-sim or vyr-device-sim did not start\n");
        End(services.account);
        End(services.cameras);
        return 2;
    }
    QTemporaryDir root;
    std::printf("start-up: Vyr (-M L, account of %d cameras) against a minimal Qt Widgets window, %d run(s)\n",
                kCameras, runs);
    std::fflush(stdout);
    // One start of each before the runs, so that neither side pays for a cold disk cache.
    double ignored = 0;
    MinimalStart(watch, FreshHome(root, 0, services));
    VyrStart(watch, services, FreshHome(root, 0, services), &ignored);

    std::vector<double> minimal, vyr, mapped;
    bool failed = false;
    for (int run = 1; run <= runs && !failed; ++run) {
        const double reference = MinimalStart(watch, FreshHome(root, 2 * run - 1, services));
        double windowMs = 0;
        const double ours = VyrStart(watch, services, FreshHome(root, 2 * run, services), &windowMs);
        std::printf("  run %d: minimal window mapped %.0f ms; Vyr mapped %.0f ms, list filled and mapped %.0f ms\n", run,
                    reference, windowMs, ours);
        std::fflush(stdout);
        failed = reference < 0 || ours < 0;
        minimal.push_back(reference);
        vyr.push_back(ours);
        mapped.push_back(windowMs);
    }
    End(services.account);
    End(services.cameras);
    if (failed) {
        std::fprintf(stderr, "a window did not map or the device list did not fill within %d s\n", kDeadlineMs / 1000);
        return 2;
    }
    const double ratio = Bench::Median(vyr) / Bench::Median(minimal);
    std::printf("  median: minimal window %.0f ms, Vyr mapped %.0f ms, Vyr mapped with its list %.0f ms: ratio %.2f "
                "(goal <= %.0f) %s\n",
                Bench::Median(minimal), Bench::Median(mapped), Bench::Median(vyr), ratio, kTarget, ratio <= kTarget ? "ok" : "ABOVE GOAL");
    return ratio <= kTarget ? 0 : 1;
}
