/*
 * Checks that DelFileSystem removes the named files in the order of the requests and logs nothing
 * for a name that does not exist. Requests are queued, so the test learns of their results by
 * polling the disk and the lines held by DebugLog.
 */
#include "DebugLog.h"
#include "DelFileSystem.h"
#include "MediaTool.h"

#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Invoked by slot name and queued, so it returns before anything is removed. The slot runs in the
// event loop of the remover's thread.
void Delete(DelFileSystem& remover, const QString& path)
{
    QMetaObject::invokeMethod(&remover, "DelFile", Qt::QueuedConnection, Q_ARG(QString, path));
}

int LinesWith(const DebugLog& log, const QString& text)
{
    int count = 0;
    for (const QString& line : log.Lines())
        count += line.contains(text) ? 1 : 0;
    return count;
}

}  // namespace

TEST(DelFileSystem, RemovesAFileAndPassesOverAMissingName)
{
    QTemporaryDir folder;
    const QString first = folder.filePath("first.mp4");
    const QString second = folder.filePath("second.mp4");
    ASSERT_TRUE(MediaTool::WriteFile(first, "x"));
    ASSERT_TRUE(MediaTool::WriteFile(second, "y"));

    DebugLog log;
    DelFileSystem remover;
    Delete(remover, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(first); }, 10000));
    // The file can be gone before its line is logged, so the line is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LinesWith(log, "remove success") == 1; }, 10000));

    // Requests are served in order: once the second file is gone, the missing name was handled.
    Delete(remover, folder.filePath("missing.mp4"));
    Delete(remover, second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LinesWith(log, "remove success") == 2; }, 10000));
    EXPECT_FALSE(QFile::exists(second));
    // The two success lines contain this word as well, so a total of 2 means no other line speaks
    // of removing.
    EXPECT_EQ(LinesWith(log, "remove"), 2);
    EXPECT_EQ(LinesWith(log, "missing.mp4"), 0);
}
