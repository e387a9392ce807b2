#pragma once
// Every line the login program's workers write while one lives: the Qt debug lines and the
// lines of the account library's log hook.
#include "DebugLog.h"

#include <QStringList>

#include <mutex>

class LogWatch {
public:
    // Test thread. Installs the Qt message handler and the account library's hook.
    LogWatch();
    // Test thread. Removes both.
    ~LogWatch();

    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // Any thread. Qt lines first, then the library's, each oldest first.
    QStringList Lines() const;
    // Test thread. Fails the running test for every line that holds one of the secrets.
    void ExpectNoSecrets(const QStringList& secrets) const;

private:
    DebugLog m_debug;
    mutable std::mutex m_lock;  // guards m_libraryLines
    QStringList m_libraryLines;
};
