/*
 * Checks how HandOver starts a sibling program and how it exits. The environment it builds must
 * lack the access token, the exit code must reach a seam instead of ending the test, and siblings
 * must start reliably while other threads allocate. The sibling is a small shell script that
 * writes what it received to a file.
 */
#include "appcommon/HandOver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(HandOverTest, SiblingEnvironmentCarriesNoToken)
{
    qputenv("VYR_ACCESS_TOKEN", "secret");
    qputenv("VYR_HANDOVER_PROBE", "kept");
    const QProcessEnvironment env = HandOver::SiblingEnvironment();
    EXPECT_FALSE(env.contains("VYR_ACCESS_TOKEN"));
    EXPECT_EQ(env.value("VYR_HANDOVER_PROBE"), "kept");
    qunsetenv("VYR_ACCESS_TOKEN");
    qunsetenv("VYR_HANDOVER_PROBE");
}

TEST(HandOverTest, ExitSeamReturnsTheCode)
{
    int code = -1;
    HandOver::SetExitSeam([&](int c) { code = c; });
    HandOver::Exit(0);
    // The seam captures a local by reference, so it must be cleared before the test returns.
    HandOver::SetExitSeam({});
    EXPECT_EQ(code, 0);
}

// The sibling starts detached with exactly its arguments and environment, however busy the
// other threads are with the allocator while it is forked; a missing program is a failure.
TEST(HandOverTest, SiblingStartsWhileOtherThreadsAllocate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile script(folder.path() + "/sibling");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes to a temporary name and renames it, so a file that exists under its final
    // name is complete.
    script.write("#!/bin/sh\nprintf '%s|%s|%s' \"$1\" \"$HANDOVER_PROBE\" \"$(cat)\" > \"$(dirname \"$0\")/out.$1.tmp\"\n"
                 "mv \"$(dirname \"$0\")/out.$1.tmp\" \"$(dirname \"$0\")/out.$1\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    HandOver::SetSiblingFolder(folder.path());

    std::atomic<bool> stop{false};
    std::vector<std::thread> churn;
    for (int i = 0; i < 3; ++i)
        churn.emplace_back([&stop] {
            while (!stop)
                std::make_unique<std::vector<char>>(4096)->at(0) = 1;
        });
    QProcessEnvironment env;
    env.insert("HANDOVER_PROBE", "kept");
    // The script needs PATH to find cat, dirname and mv, as it gets this environment and no other.
    env.insert("PATH", qgetenv("PATH"));
    constexpr int kStarts = 40;
    int started = 0;
    for (int i = 0; i < kStarts; ++i)
        started += HandOver::StartSibling("sibling", {QString::number(i)}, env) ? 1 : 0;
    const bool missing = HandOver::StartSibling("no-such-sibling", {}, env);
    // The threads are joined before the first ASSERT below, which could return early and destroy a
    // joinable thread, ending the process.
    stop = true;
    for (auto& thread : churn)
        thread.join();
    HandOver::SetSiblingFolder({});

    EXPECT_EQ(started, kStarts);
    EXPECT_FALSE(missing);
    for (int i = 0; i < kStarts; ++i) {
        const QString out = folder.path() + "/out." + QString::number(i);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000)) << i;
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Standard input is empty: the sibling reads no pipe of ours.
        EXPECT_EQ(file.readAll(), QString("%1|kept|").arg(i).toUtf8());
    }
}

}  // namespace
