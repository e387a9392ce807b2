#include "appcommon/HandOver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

#include <csignal>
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
    QProcess process;
    process.setProgram(SiblingPath(name));
    process.setArguments(args);
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    const bool started = process.startDetached();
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
