#pragma once
// The Qt debug lines written from any thread while one of these lives.
#include <QStringList>

class DebugLog {
public:
    // Test thread. Installs the message handler; one instance at a time.
    DebugLog();
    // Test thread. Puts the previous handler back.
    ~DebugLog();

    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    // Any thread. The lines so far, oldest first.
    QStringList Lines() const;
};
