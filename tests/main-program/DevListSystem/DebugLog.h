#pragma once
// The program's debug lines, as the Qt message handler receives them while it lives.
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

class DebugLog {
public:
    // Test thread.
    DebugLog();
    // Test thread. Puts the previous handler back.
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    // Any thread. The lines written so far.
    QStringList Lines() const;

private:
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& text);

    static QMutex s_lock;  // guards s_lines
    static QStringList s_lines;
    static QtMessageHandler s_previous;
};
