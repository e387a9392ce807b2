#include "appcommon/HandOver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QList>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace HandOver {

namespace {
std::function<void(int)>& Seam()  // GUI thread only
{
    static std::function<void(int)> seam;
    return seam;
}
QString& SiblingFolder()  // GUI thread only
{
    static QString folder;
    return folder;
}

// Everything the new process needs, built before the fork: between fork and exec only calls
// that take no lock may run, or a lock another thread held at the fork (the allocator's, for
// one) stays taken in the child for good, and the parent would wait for it forever.
class ExecArguments {
public:
    ExecArguments(const QString& program, const QStringList& args, const QProcessEnvironment& env)
        : m_program(QFile::encodeName(program))
    {
        m_argStore << m_program;
        for (const QString& arg : args)
            m_argStore << QFile::encodeName(arg);
        for (const QString& entry : env.toStringList())
            m_envStore << entry.toLocal8Bit();
        for (QByteArray& arg : m_argStore)
            m_argv.push_back(arg.data());
        m_argv.push_back(nullptr);
        for (QByteArray& entry : m_envStore)
            m_envp.push_back(entry.data());
        m_envp.push_back(nullptr);
    }

    const char* Program() const { return m_program.constData(); }
    char* const* Argv() { return m_argv.data(); }
    // An empty environment is this process's own, as with QProcess.
    char* const* Envp() { return m_envStore.isEmpty() ? environ : m_envp.data(); }

private:
    QByteArray m_program;
    QList<QByteArray> m_argStore;
    QList<QByteArray> m_envStore;
    std::vector<char*> m_argv;
    std::vector<char*> m_envp;
};

constexpr int kExecReportMs = 10000;

// Starts program in a session of its own, its standard input /dev/null, as the child of a child
// that ends at once, so nobody needs to wait for it. True once it runs program.
bool SpawnDetached(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    ExecArguments exec(program, args, env);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            const int input = ::open("/dev/null", O_RDONLY);
            if (input >= 0 && input != STDIN_FILENO) {
                ::dup2(input, STDIN_FILENO);
                ::close(input);
            }
            ::execve(exec.Program(), exec.Argv(), exec.Envp());
        }
        // A failed exec, or no child at all.
        if (child <= 0) {
            const int error = errno;
            ssize_t ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The report pipe closes at exec, or carries the error of a failed one.
    pollfd wait{report[0], POLLIN, 0};
    int error = 0;
    ssize_t got = -1;
    if (::poll(&wait, 1, kExecReportMs) > 0)
        got = ::read(report[0], &error, sizeof error);
    ::close(report[0]);
    return got == 0;
}
}  // namespace

QString SiblingPath(const QString& name)
{
    const QString folder = SiblingFolder().isEmpty() ? QCoreApplication::applicationDirPath() : SiblingFolder();
    return folder + QLatin1Char('/') + name;
}

void SetSiblingFolder(const QString& folder)
{
    SiblingFolder() = folder;
}

QProcessEnvironment SiblingEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VYR_ACCESS_TOKEN"));
    return env;
}

bool StartSibling(const QString& name, const QStringList& args, const QProcessEnvironment& env)
{
    // The sibling gets no pipes of ours; a write to a closed one must not kill either side.
    std::signal(SIGPIPE, SIG_IGN);
    const bool started = SpawnDetached(SiblingPath(name), args, env);
    if (!started)
        qWarning() << "hand-over: cannot start" << name;
    return started;
}

void SetExitSeam(std::function<void(int)> seam)
{
    Seam() = std::move(seam);
}

void Exit(int code)
{
    if (Seam()) {
        Seam()(code);
        return;
    }
    ::_exit(code);
}

}  // namespace HandOver
