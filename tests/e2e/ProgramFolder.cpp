/*
 * Gives end-to-end tests a temporary home and runs programs from its bin folder in an environment
 * that points there. A program must be copied or written into bin before Run or Start can launch
 * it. Running programs are recognised by that folder through /proc, their windows through xdotool
 * and xwininfo.
 */
#include "ProgramFolder.h"

#include "appcommon/SharedWord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSize>
#include <QThread>
#include <QTest>

ProgramFolder::ProgramFolder() : m_env(QProcessEnvironment::systemEnvironment())
{
    for (const char* sub : {"bin", "run", "config", "home"})
        QDir(m_dir.path()).mkpath(sub);
    // The XDG rules want the runtime folder open to its owner alone, while mkpath leaves the mode
    // to the umask.
    QFile::setPermissions(RunDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_env.insert("HOME", m_dir.path() + "/home");
    m_env.insert("XDG_CONFIG_HOME", ConfigDir());
    m_env.insert("XDG_RUNTIME_DIR", RunDir());
    // A token set where the tests run would otherwise be inherited by every program started here.
    m_env.remove("VYR_ACCESS_TOKEN");
    // The programs' own exit paths skip destructors on purpose; leaks there are not findings.
    m_env.insert("ASAN_OPTIONS", "detect_leaks=0");
}

bool ProgramFolder::CopyProgram(const QString& name) const
{
    return QFile::copy(QStringLiteral(VYR_PROGRAM_DIR) + "/" + name, Bin() + "/" + name);
}

bool ProgramFolder::AddScript(const QString& name, const QByteArray& text) const
{
    QFile file(Bin() + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    // Flushes the buffered text, so the script is complete before it is made executable.
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::optional<int> ProgramFolder::Run(const QString& name, const QStringList& args, int ms) const
{
    QProcess process;
    Start(process, name, args);
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    // A crash gives nullopt just as a timeout does, so an exit code always means a normal end.
    return process.exitStatus() == QProcess::NormalExit ? std::optional<int>(process.exitCode()) : std::nullopt;
}

void ProgramFolder::Start(QProcess& process, const QString& name, const QStringList& args) const
{
    process.setProcessEnvironment(m_env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(Bin() + "/" + name, args);
    process.waitForStarted(10000);
}

QList<qint64> ProgramFolder::RunningPrograms() const
{
    QList<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // For a script this link names its interpreter, so programs made with AddScript are not
        // found.
        if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget().startsWith(Bin() + "/"))
            pids << pid;
    }
    return pids;
}

QList<quint32> ProgramFolder::VisibleWindows(qint64 pid, const QString& title)
{
    QProcess search;
    // xdotool takes the name as a pattern. The anchors keep "Vyr" from also finding "Vyr登录".
    search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^" + title + "$"});
    search.waitForFinished(5000);
    QList<quint32> ids;
    for (const QByteArray& line : search.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            ids << line.trimmed().toUInt();
    return ids;
}

quint32 ProgramFolder::WaitForWindow(qint64 pid, const QString& title, int ms) const
{
    const SharedWord word(RunDir());
    quint32 found = 0;
    (void)QTest::qWaitFor(
        [&] {
            const auto id = word.ReadPeer();
            // 0 and 1 are not taken as window ids; a larger value must also belong to a visible
            // window of pid.
            if (id && *id > 1 && VisibleWindows(pid, title).contains(*id))
                found = *id;
            return found != 0;
        },
        ms);
    return found;
}

QString ProgramFolder::WindowInfo(quint32 id)
{
    QProcess info;
    info.start("xwininfo", {"-id", QString::number(id)});
    info.waitForFinished(5000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

QSize ProgramFolder::WindowSize(quint32 id)
{
    const QString text = WindowInfo(id);
    // Without a match the captured text is empty and the size becomes 0 by 0.
    const auto w = QRegularExpression("Width: (\\d+)").match(text);
    const auto h = QRegularExpression("Height: (\\d+)").match(text);
    return QSize(w.captured(1).toInt(), h.captured(1).toInt());
}
