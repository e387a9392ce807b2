/*
 * Collects the Qt log of a test in a list shared by all threads, for tests to search and for the
 * secret check at the end. The handler is installed after the base SetUp and removed before the
 * base TearDown, so lines written outside that span are not kept.
 */
#include "MessageFixture.h"

#include "WorkerHandOver.h"

#include <QTest>

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_logLock;  // guards g_log (a standard mutex, which ThreadSanitizer sees)
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Qt calls this on whichever thread logs, and the line is not passed on to the previous handler.
void KeepLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> lock(g_logLock);
    g_log << text;
}

}  // namespace

void MessageFixture::SetUp()
{
    DevListFixture::SetUp();
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        g_log.clear();
    }
    g_previous = qInstallMessageHandler(&KeepLine);
}

void MessageFixture::TearDown()
{
    qInstallMessageHandler(g_previous);
    const QStringList lines = LogLines();
    // Kept lines never reached the console, so a failed test prints them here.
    if (HasFailure())
        for (const QString& line : lines)
            std::fprintf(stderr, "log: %s\n", qPrintable(line));
    for (const QString& line : lines)
        for (const QString& secret : m_secrets)
            EXPECT_FALSE(line.contains(secret)) << "a log line holds a secret: " << line.toStdString();
    DevListFixture::TearDown();
}

QString MessageFixture::DatabasePath() const
{
    return m_home + "/Documents/Vyr/data/dataBase.db";
}

QString MessageFixture::Sqlite(const QString& sql) const
{
    return QString::fromUtf8(Run("sqlite3", {DatabasePath(), sql}));
}

void MessageFixture::RunOnWorker(QObject* worker, const std::function<void()>& work)
{
    WorkerHandOver::Run(worker, work);
}

bool MessageFixture::WaitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

QStringList MessageFixture::LogLines()
{
    std::lock_guard<std::mutex> lock(g_logLock);
    return g_log;
}

// Counts lines, not occurrences: a line holding text twice adds one.
int MessageFixture::CountLines(const QString& text)
{
    int count = 0;
    for (const QString& line : LogLines())
        count += line.contains(text) ? 1 : 0;
    return count;
}
