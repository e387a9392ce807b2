#pragma once
// The hand-over between the two programs: the leaving program starts its sibling from its own
// folder, detached and without pipes, with an explicit environment (secrets such as the access
// token travel there, never on the command line), and ends at once.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace HandOver {

// GUI thread. "<program folder>/<name>".
QString SiblingPath(const QString& name);
// GUI thread. Tests start their stand-in siblings from folder; empty restores the program folder.
void SetSiblingFolder(const QString& folder);

// GUI thread. Starts "<program folder>/<name>" detached with args and env; false when it could
// not be started.
bool StartSibling(const QString& name, const QStringList& args, const QProcessEnvironment& env);

// GUI thread. The environment a sibling gets: this process's, without the access token.
QProcessEnvironment SiblingEnvironment();

// GUI thread. Ends the process at once with code (no destructors, no windows closed). Only
// under a test seam does it return, and its caller then returns as well.
void Exit(int code);

// GUI thread. Tests replace the exit with seam; empty restores it.
void SetExitSeam(std::function<void(int)> seam);

}  // namespace HandOver
