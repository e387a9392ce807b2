/*
 * Drives the log message handler with a fixed clock and a temporary folder, then compares the
 * bytes of the daily files. The tests cover the line format, the change of file at midnight, a
 * folder deleted between two lines, and several threads writing at once.
 */
#include "appcommon/LogMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class LogMessageHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // This folder is not created here; the handler has to make it.
        m_folder = m_dir.path() + "/LOG";
        SetLogFolder(m_folder);
        // One second before midnight, so that the midnight test has only a small step to take.
        SetClock(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)));
    }
    void TearDown() override
    {
        SetLogFolder({});
        SetLogClock({});
    }
    void SetClock(const QDateTime& now)
    {
        SetLogClock([now] { return now; });
    }
    static void Log(QtMsgType type, const QString& text) { LogMessageHandler(type, QMessageLogContext(), text); }
    QByteArray Read(const QString& date) const
    {
        QFile file(m_folder + "/Vyr(" + date + ").log");
        // The marker tells a missing file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(LogMessageHandlerTest, LinesBeginWithTheirBreakAndCarryTheLevelWord)
{
    Log(QtDebugMsg, "one");
    Log(QtWarningMsg, "two");
    Log(QtCriticalMsg, "three");
    Log(QtInfoMsg, "four");
    Log(QtDebugMsg, QString::fromUtf8("设备 five"));
    // The level word fills eight columns, so "Critical" runs straight into its text, and an info
    // line has no word at all. Each of the two Chinese characters comes out as a question mark.
    EXPECT_EQ(Read("2024-03-09").toStdString(),
              std::string("\r\n2024/03/09 23:59:59   Debug   one"
                         "\r\n2024/03/09 23:59:59   Warning two"
                         "\r\n2024/03/09 23:59:59   Criticalthree"
                         "\r\n2024/03/09 23:59:59   four"
                         "\r\n2024/03/09 23:59:59   Debug   ?? five"));
}

TEST_F(LogMessageHandlerTest, MidnightStartsTheNextDaysFile)
{
    Log(QtDebugMsg, "before");
    SetClock(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 0)));
    Log(QtDebugMsg, "after");
    EXPECT_EQ(Read("2024-03-09"), QByteArray("\r\n2024/03/09 23:59:59   Debug   before"));
    EXPECT_EQ(Read("2024-03-10"), QByteArray("\r\n2024/03/10 00:00:00   Debug   after"));
}

TEST_F(LogMessageHandlerTest, DeletedFolderComesBack)
{
    Log(QtDebugMsg, "first");
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    Log(QtDebugMsg, "second");
    EXPECT_EQ(Read("2024-03-09"), QByteArray("\r\n2024/03/09 23:59:59   Debug   second"));
}

TEST_F(LogMessageHandlerTest, ThreadsWriteWholeLines)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    const QString text = QString(300, QLatin1Char('x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &text] {
            for (int i = 0; i < kLines; ++i)
                Log(QtDebugMsg, QString::number(t) + text);
        });
    for (auto& thread : threads)
        thread.join();
    const QList<QByteArray> lines = Read("2024-03-09").split('\n');
    // Lines begin with their break, so 1600 lines split into 1601 parts, the first being just
    // "\r".
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    EXPECT_EQ(lines.first(), QByteArray("\r"));
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Time stamp, three spaces, level column, one digit for the thread and the text: 331
        // bytes. More than ten threads would break the single digit.
        ASSERT_EQ(line.size(), 19 + 3 + 8 + 1 + 300) << i;
        ASSERT_TRUE(line.endsWith(text.toLatin1())) << i;
    }
}

}  // namespace
