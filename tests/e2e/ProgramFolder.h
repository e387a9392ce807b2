#pragma once
// A home of its own for the real programs: HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR in a
// temporary folder, and a program folder there holding copies of the programs the test names
// beside stand-in scripts. Programs run from the copy, so their LOG folder lands there too.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class ProgramFolder {
public:
    ProgramFolder();

    // Copies the built program into the program folder.
    bool CopyProgram(const QString& name) const;
    // Writes an executable script under name.
    bool AddScript(const QString& name, const QByteArray& text) const;

    QString Bin() const { return m_dir.path() + "/bin"; }
    QString RunDir() const { return m_dir.path() + "/run"; }
    QString ConfigDir() const { return m_dir.path() + "/config"; }
    QString IniPath() const { return ConfigDir() + "/Quintavo/Vyr.ini"; }
    QString Path() const { return m_dir.path(); }
    QProcessEnvironment Environment() const { return m_env; }
    void SetVariable(const QString& name, const QString& value) { m_env.insert(name, value); }

    // Runs bin/name to its end; the exit code, or nullopt when it did not end within ms.
    std::optional<int> Run(const QString& name, const QStringList& args, int ms = 20000) const;
    // The processes running a program of the folder, however they were started.
    QList<qint64> RunningPrograms() const;
    // Starts bin/name and leaves it running.
    void Start(QProcess& process, const QString& name, const QStringList& args) const;

    // The window of process pid that holds the shared word, once it is a visible top-level
    // window titled title; 0 when none within ms.
    quint32 WaitForWindow(qint64 pid, const QString& title, int ms = 30000) const;
    // The visible top-level windows titled title of process pid.
    static QList<quint32> VisibleWindows(qint64 pid, const QString& title);
    // xwininfo's "Width" and "Height" of the window.
    static QSize WindowSize(quint32 id);
    // What xwininfo says of the window.
    static QString WindowInfo(quint32 id);

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};
