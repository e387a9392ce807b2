// The real Vyr under Xvfb: single instance, command line, window, log file and language.
#include "ProgramFolder.h"
#include "appcommon/SharedWord.h"

#include <QDate>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The value of an INI key as Python's configparser reads it; "<missing>" when absent.
QString IniWithPython(const QString& file, const QString& section, const QString& key)
{
    QProcess python;
    // optionxform=str keeps the case of the keys, which configparser would otherwise lower, and
    // end='' adds no newline, so a caller can compare the result with the bare value.
    python.start("python3", {"-c",
                             "import configparser,sys\n"
                             "p=configparser.RawConfigParser(); p.optionxform=str; p.read(sys.argv[1])\n"
                             "print(p.get(sys.argv[2], sys.argv[3]) if p.has_option(sys.argv[2], sys.argv[3]) "
                             "else '<missing>', end='')",
                             file, section, key});
    python.waitForFinished(10000);
    return QString::fromUtf8(python.readAllStandardOutput());
}

class VyrStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.CopyProgram("Vyr")); }
    void TearDown() override
    {
        // This also runs after a failed ASSERT left the test early, so either process may still be
        // up here.
        for (QProcess* p : {&first, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    // Starts Vyr with args and waits for its window.
    quint32 StartWindow(QProcess& process, const QStringList& args)
    {
        folder.Start(process, "Vyr", args);
        // Zero means no window came, which callers must rule out before they use the id.
        return folder.WaitForWindow(process.processId(), "Vyr");
    }
    // The word is opened anew on each call, so a polling lambda sees its present value; the result
    // is empty when there is none.
    std::optional<quint32> Word() const { return SharedWord(folder.RunDir()).ReadPeer(); }

    // Declared before the processes, so it is destroyed after them.
    ProgramFolder folder;
    QProcess first;
    QProcess second;
};

TEST_F(VyrStartTest, CommandLineWithoutWindowEndsWithItsCode)
{
    // An option without its value or an unknown one ends with 1. The last case would open a window
    // if -LOG had its value.
    const struct {
        QStringList args;
        int code;
    } cases[] = {{{}, 0}, {{"-M", "Q"}, 0}, {{"-M"}, 1}, {{"-X", "1"}, 1}, {{"-M", "N", "-LOG"}, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(folder.Run("Vyr", c.args), c.code) << c.args.join(' ').toStdString();
    EXPECT_FALSE(Word());  // nothing holds the word afterwards
}

TEST_F(VyrStartTest, SecondStartEndsAndBringsTheFirstWindowBack)
{
    const quint32 id = StartWindow(first, {"-M", "N", "-LOG", "1"});
    ASSERT_NE(id, 0u);
    // The shadow takes 10 px on each side, so a window of 1300 x 740 leaves 1280 x 720.
    EXPECT_EQ(ProgramFolder::WindowSize(id) - QSize(20, 20), QSize(1280, 720));
    // The next start can only find this one once the word holds its window id.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Word() == id; }, 5000));

    // The running one notes each start that asked for its window: the answer came from it,
    // not from a wait for a leaving holder. Counted in its log, however slow the start was.
    const QString log = folder.Bin() + "/LOG/Vyr(" + QDate::currentDate().toString("yyyy-MM-dd") + ").log";
    // The log is read afresh on each call; one that cannot be opened counts as 0, so the waits for
    // 1 and 2 below also prove that it is written.
    const auto asked = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("another start asked for the window")) : 0;
    };
    ASSERT_EQ(asked(), 0);
    EXPECT_EQ(folder.Run("Vyr", {"-M", "N"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked() == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Word() == id; }, 2500));
    // With an instance running, -M Q counts as a request too, so the log reaches two.
    EXPECT_EQ(folder.Run("Vyr", {"-M", "Q"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked() == 2; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Word() == id; }, 2500));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(VyrStartTest, CrashedProgramDoesNotBlockTheNextStart)
{
    // SIGKILL gives the program no chance to clean up, so the second start meets whatever the
    // first one left behind.
    ASSERT_NE(StartWindow(first, {"-M", "N"}), 0u);
    ::kill(pid_t(first.processId()), SIGKILL);
    // Without this wait the second start could still find the first one alive.
    ASSERT_TRUE(first.waitForFinished(10000));
    const quint32 id = StartWindow(second, {"-M", "N"});
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Word() == id; }, 5000));
}

TEST_F(VyrStartTest, LogFileBytes)
{
    ASSERT_NE(StartWindow(first, {"-M", "N", "-LOG", "1"}), 0u);
    first.terminate();
    first.waitForFinished(10000);
    const QString log = folder.Bin() + "/LOG/Vyr(" + QDate::currentDate().toString("yyyy-MM-dd") + ").log";
    QProcess python;
    // Line breaks come before each entry, not after it: b[2:] drops the first one and the split
    // then gives whole entries. The level is optional and padded to eight characters, as in "Debug
    // ". A failed assert prints no "ok" and leaves its message on stderr.
    python.start("python3", {"-c",
                             "import re,sys\n"
                             "b=open(sys.argv[1],'rb').read()\n"
                             "assert b.startswith(b'\\r\\n'), 'no leading break'\n"
                             "assert not b.endswith(b'\\n'), 'trailing break'\n"
                             "lines=b[2:].split(b'\\r\\n')\n"
                             "pre=re.compile(rb'^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d   (Debug   |Warning |Critical|Fatal   )?')\n"
                             "assert all(pre.match(l) for l in lines), 'prefix'\n"
                             "start=b'='*37+b'start'+b'='*46\n"
                             "assert any(l.endswith(b'Debug   '+start) for l in lines), 'start line'\n"
                             "print('ok')",
                             log});
    python.waitForFinished(10000);
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), "ok") << python.readAllStandardError().toStdString();

    // Any other value leaves the log off.
    QProcess quiet;
    // Both runs use the same log name, so the first run's file must go or the last check would
    // find it.
    QFile::remove(log);
    ASSERT_NE(StartWindow(quiet, {"-M", "N", "-LOG", "2"}), 0u);
    quiet.terminate();
    quiet.waitForFinished(10000);
    EXPECT_FALSE(QFile::exists(log));
}

TEST_F(VyrStartTest, FirstStartTakesTheLanguageFromTheLocale)
{
    // French expects the same number as English, while the two Chinese locales differ from each
    // other.
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {{"zh_TW.UTF-8", "1"}, {"zh_CN.UTF-8", "0"}, {"ko_KR.UTF-8", "3"}, {"fr_FR.UTF-8", "2"},
                 {"en_US.UTF-8", "2"}};
    for (const auto& c : cases) {
        // Without the settings file each pass is a first start again; otherwise the language
        // stored by the pass before would still be there.
        QFile::remove(folder.IniPath());
        // LC_ALL takes precedence over LANG and the other LC_ variables of the machine running the
        // test.
        folder.SetVariable("LC_ALL", c.locale);
        EXPECT_EQ(folder.Run("Vyr", {"-M", "Q"}), 0);
        EXPECT_EQ(IniWithPython(folder.IniPath(), "AppLanguage", "language"), c.language) << c.locale;
    }
}

}  // namespace
