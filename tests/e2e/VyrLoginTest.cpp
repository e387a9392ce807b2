// The real VyrLogin under Xvfb against vyr-account-sim: automatic log-in from stored keys, the
// hand-over to the main program, its window and single instance.
#include "ProgramFolder.h"
#include "appcommon/SharedWord.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The simulator gets these digits with 86 in front; the store holds them as "86+" and the digits.
constexpr const char* kNumber = "13800000000";
constexpr const char* kPassword = "Secret#1";
// The fake service's defaults, and the store's own key and filler.
constexpr const char* kAccountKey = "Fake#Acct#Key#16";
constexpr const char* kSignText = "FakeSign10";
constexpr const char* kStoreKey = "==#K%#%T%L%W%E%N";
constexpr const char* kIvFiller = "q7Rv#Lm2!Xz9$Kp4";
constexpr int kDeadlineMs = 30000;

// The arguments of a process as /proc shows them; the program itself left out.
QStringList CommandLine(qint64 pid)
{
    QFile file(QString("/proc/%1/cmdline").arg(pid));
    // A process that has already ended gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList parts;
    for (const QByteArray& part : file.readAll().split('\0'))
        parts << QString::fromUtf8(part);
    // Each argument in cmdline ends with a NUL, so splitting "a\0b\0" gives "a", "b" and an empty
    // piece. Just that last piece goes; an empty argument in the middle stays.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.mid(1);
}

// The processes running program path.
QList<qint64> ProcessesOf(const QString& path)
{
    QList<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // /proc also holds folders that are not processes, such as "sys"; the number check skips
        // them. The whole path is compared, so "Vyr" does not match "VyrLogin".
        if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == path)
            pids << pid;
    }
    return pids;
}

// A file that can't be opened reads as empty, so a test that compares contents should first check
// that there are some.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VyrLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.CopyProgram("VyrLogin"));
        // Keeps the simulator's error output away from the lines parsed below.
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        sim.start(VYR_ACCOUNT_SIM, {"--user", QString("alice:%1:86%2").arg(kPassword, kNumber), "--lifetime", "200"});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                while (sim.canReadLine()) {
                    const QStringList words = QString::fromUtf8(sim.readLine()).trimmed().split(' ');
                    if (words.value(0) == "account")
                        baseUrl = "http://" + words.value(1) + "/";
                    else if (words.value(0) == "user" && words.size() == 4) {
                        // The line reads "user", name, id, token; the id and the token are what
                        // the hand-over is checked against.
                        userId = words[2];
                        token = words[3];
                    } else if (words.value(0) == "ready")
                        return true;
                }
                return sim.state() == QProcess::NotRunning;
            },
            kDeadlineMs));
        // The wait also succeeds when the simulator ends early. A missing token reveals that it
        // never printed its user line.
        ASSERT_FALSE(token.isEmpty());
        const QString config = folder.Path() + "/vyr.conf";
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("account.baseUrl=%1\naccount.passwordKey=%2\naccount.signText=%3\n")
                       .arg(baseUrl, kAccountKey, kSignText)
                       .toUtf8());
        // Reaches only programs started from now on, because each start copies the environment
        // into its process.
        folder.SetVariable("VYR_CONFIG", config);
    }

    void TearDown() override
    {
        // The main program is started by the log-in program and not by the test, so no QProcess
        // here owns it; it has to be found by its path.
        for (const char* name : {"Vyr", "VyrLogin"})
            for (const qint64 pid : ProcessesOf(folder.Bin() + "/" + name))
                ::kill(pid_t(pid), SIGKILL);
        // The kill above may have ended this one already, but QProcess learns that only while
        // waiting or handling events, so its state can still say running.
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(10000);
        }
        sim.terminate();
        sim.waitForFinished(10000);
    }

    // The keys of a phone log-in with auto-login ticked, written by python: the password as the
    // service expects it, enciphered again for the store by the openssl command line.
    void WriteAutoLoginKeys()
    {
        // The python script creates the file but not the folder it lies in.
        QDir().mkpath(QFileInfo(folder.IniPath()).path());
        QProcess python;
        // The 8-character password becomes one 16-byte block, written as 32 hex characters. Zero
        // bytes fill up to the next multiple of 16, and a full 16 are added when the length
        // already fits, so 48 bytes are enciphered for the store and saved as 96 hex characters.
        // The second step's starting vector is the 11 digits of the number and the first 5
        // characters of the filler.
        python.start("python3", {"-c",
                                 "import configparser,subprocess,sys\n"
                                 "ini,number,password,accountKey,storeKey,filler=sys.argv[1:]\n"
                                 "def ssl(args,data): return subprocess.run(['openssl','enc']+args,input=data,"
                                 "capture_output=True,check=True).stdout\n"
                                 "enc=ssl(['-aes-128-ecb','-K',accountKey.encode().hex()],password.encode())"
                                 ".hex().encode()\n"
                                 "enc+=b'\\0'*(16-len(enc)%16)\n"
                                 "iv=(number+filler)[:16].encode().hex()\n"
                                 "stored=ssl(['-aes-128-cbc','-nopad','-K',storeKey.encode().hex(),'-iv',iv],enc).hex()\n"
                                 "p=configparser.RawConfigParser(); p.optionxform=str\n"
                                 "p['AutoFlag']={'autoFlag':'1'}\n"
                                 "p['AutoUserInfo']={'userID':'86+'+number,'password':'@ByteArray(%s)'%stored}\n"
                                 "p['LoginOutType']={'type':'0'}\n"
                                 "p['AppLanguage']={'language':'0'}\n"
                                 "p.write(open(ini,'w'),space_around_delimiters=False)\n"
                                 "print(enc.rstrip(b'\\0').decode()+' '+stored)",
                                 folder.IniPath(), kNumber, kPassword, kAccountKey, kStoreKey, kIvFiller});
        ASSERT_TRUE(python.waitForFinished(10000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // Two words come back: the password as the service expects it, then the form kept in the
        // store. Tests rely on index 1 being the stored form, so further secrets go behind them.
        secrets = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(' ');
        secrets << kPassword << token;
    }

    // A stand-in main program that records its arguments, /proc command line, environment
    // and the store it found, all at once into record/.
    void AddRecordingStub()
    {
        // The record is built in record.part and renamed at the end, so once record/env exists the
        // other files are complete too. The first two entries of the command line are the shell
        // and the script's path; tail drops them and leaves the arguments.
        ASSERT_TRUE(folder.AddScript("Vyr",
                                     "#!/bin/sh\n"
                                     "d=\"$(dirname \"$0\")/../record\"\n"
                                     "mkdir -p \"$d.part\"\n"
                                     "tr '\\0' '\\n' < /proc/$$/cmdline | tail -n +3 > \"$d.part/cmdline\"\n"
                                     "env > \"$d.part/env\"\n"
                                     "cp \"$XDG_CONFIG_HOME/Quintavo/Vyr.ini\" \"$d.part/ini\"\n"
                                     "mv \"$d.part\" \"$d\"\n"));
    }
    // The answer of the account simulator's control path command.
    QString Control(const QString& command) const
    {
        // A failed request prints its error elsewhere and leaves this answer empty, which lets
        // callers simply ask again.
        QProcess python;
        python.start("python3", {"-c",
                                 "import sys,urllib.request\n"
                                 "print(urllib.request.urlopen(sys.argv[1],timeout=10).read().decode(),end='')",
                                 baseUrl + "control/" + command});
        python.waitForFinished(15000);
        return QString::fromUtf8(python.readAllStandardOutput());
    }
    QString Record(const QString& name) const { return QString::fromUtf8(ReadAll(folder.Path() + "/record/" + name)); }

    ProgramFolder folder;
    QProcess sim;
    QProcess first;
    QString baseUrl;
    QString userId;
    QString token;
    // The texts that must not show up in the log; filled by WriteAutoLoginKeys.
    QStringList secrets;
};

TEST_F(VyrLoginTest, StoredKeysLogInByThemselvesAndHandTheTokenOverInTheEnvironment)
{
    WriteAutoLoginKeys();
    AddRecordingStub();
    // log is the value expected after -LOG: 0 for a plain start, 1 for a start with -Vyrlogout.
    const struct {
        QStringList args;
        const char* log;
    } cases[] = {{{}, "0"}, {{"-Vyrlogout"}, "1"}};
    const QString logFile = folder.Bin() + "/LOG/Vyr(" + QDate::currentDate().toString("yyyy-MM-dd") + ").log";
    for (const auto& c : cases) {
        QDir(folder.Path() + "/record").removeRecursively();
        EXPECT_EQ(folder.Run("VyrLogin", c.args), 0);
        // The log-in program may end before its successor has finished writing, so its exit is not
        // enough to go on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder.Path() + "/record/env"); }, kDeadlineMs));
        // The whole command line is compared, so a token passed as an argument, where other
        // processes could read it, would fail here.
        EXPECT_EQ(Record("cmdline"), QString("-M\nL\n-UI\n%1\n-LOG\n%2\n").arg(userId, c.log));
        EXPECT_TRUE(Record("env").contains("\nVYR_ACCESS_TOKEN=" + token + "\n"));
        // The store as the main program found it: the auto keys kept, the log-in's own written.
        const QString ini = Record("ini");
        for (const QString& line : QStringList{"autoFlag=1", "userID=86+" + QString(kNumber), "userName=" + QString(kNumber),
                                    "loginType=0"})
            EXPECT_TRUE(ini.contains(line)) << line.toStdString() << "\n" << ini.toStdString();
        // The stored password must survive the log-in unchanged, or the second round could not log
        // in by itself.
        EXPECT_TRUE(ini.contains(secrets[1]));
        EXPECT_TRUE(ProcessesOf(folder.Bin() + "/VyrLogin").isEmpty());
    }
    const QString log = QString::fromLatin1(ReadAll(logFile));
    EXPECT_TRUE(log.contains("phone login")) << log.toStdString();
    EXPECT_TRUE(log.contains("login succeeded")) << log.toStdString();
    // Covers both rounds, since the log is read after the loop: the password in its plain, service
    // and stored forms, and the token.
    for (const QString& secret : secrets)
        EXPECT_FALSE(log.contains(secret)) << "secret in the log: " << secret.toStdString();
}

TEST_F(VyrLoginTest, QrConfirmationOnThePhoneStartsTheMainProgram)
{
    AddRecordingStub();
    QDir().mkpath(QFileInfo(folder.IniPath()).path());
    QFile ini(folder.IniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // type=2 is there to be changed: the store handed to the main program must show 0 instead.
    ini.write("[LoginType]\nloginType=1\n[LoginOutType]\ntype=2\n");
    ini.close();
    // Started without waiting for its end, because the program has to stay up until the
    // confirmation arrives.
    folder.Start(first, "VyrLogin", {});
    // The phone app reads the key from the window's code; here the control path tells it.
    QString key;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The answer stays empty until the log-in program has asked for a code.
            key = Control("qrkey").trimmed();
            return !key.isEmpty();
        },
        kDeadlineMs))
        << "no QR code was asked for: the log-in needs a network adapter with a MAC address";
    Control("confirm?key=" + key + "&user=" + userId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder.Path() + "/record/env"); }, 10000));
    EXPECT_EQ(Record("cmdline"), QString("-M\nL\n-UI\n%1\n-LOG\n0\n").arg(userId));
    EXPECT_TRUE(Record("env").contains("\nVYR_ACCESS_TOKEN=" + token + "\n"));
    const QString found = Record("ini");
    for (const QString& line : QStringList{"QRuserName=" + userId, "loginType=1"})
        EXPECT_TRUE(found.contains(line)) << line.toStdString() << "\n" << found.toStdString();
    // Ties the value to the line right under its heading, so the same key in another section can't
    // satisfy the check.
    EXPECT_TRUE(found.contains(QRegularExpression("\\[LoginOutType\\]\ntype=0\n"))) << found.toStdString();
    // The log-in program ends with the hand-over, often before the stand-in has written its record.
    EXPECT_TRUE(first.state() == QProcess::NotRunning || first.waitForFinished(kDeadlineMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(VyrLoginTest, RealMainProgramTakesOverAndKeepsTheWord)
{
    ASSERT_TRUE(folder.CopyProgram("Vyr"));
    WriteAutoLoginKeys();
    // Returns when the log-in program has ended; the main program goes on as a process the test
    // has no handle for.
    EXPECT_EQ(folder.Run("VyrLogin", {}), 0);
    qint64 pid = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto pids = ProcessesOf(folder.Bin() + "/Vyr");
            // value(0) gives 0 for an empty list, which keeps the wait going.
            pid = pids.value(0);
            return pid != 0;
        },
        kDeadlineMs));
    const quint32 id = folder.WaitForWindow(pid, "Vyr");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(CommandLine(pid), (QStringList{"-M", "L", "-UI", userId, "-LOG", "0"}));
    EXPECT_TRUE(ProcessesOf(folder.Bin() + "/VyrLogin").isEmpty());

    // A log-in started while the main program runs leaves at once and leaves it be.
    EXPECT_EQ(folder.Run("VyrLogin", {}), 0);
    // The same single process id shows that the second log-in neither replaced the main program
    // nor started another one.
    EXPECT_EQ(ProcessesOf(folder.Bin() + "/Vyr"), QList<qint64>{pid});
    // The shared word must still name the first main window, the one WaitForWindow found through
    // it.
    EXPECT_EQ(SharedWord(folder.RunDir()).ReadPeer(), id);
}

TEST_F(VyrLoginTest, SecondLoginLeavesTheFirstWindowAndTheStoreAlone)
{
    folder.Start(first, "VyrLogin", {});
    const quint32 id = folder.WaitForWindow(first.processId(), QString::fromUtf8("Vyr登录"));
    ASSERT_NE(id, 0u);
    // The content without the drawn shadow.
    EXPECT_EQ(ProgramFolder::WindowSize(id) - QSize(20, 20), QSize(903, 483));
    const QByteArray store = ReadAll(folder.IniPath());
    // An empty store would make the comparison below hold without proving anything.
    ASSERT_FALSE(store.isEmpty());

    // Giving way to a running log-in counts as a normal end, so the exit code is 0.
    EXPECT_EQ(folder.Run("VyrLogin", {}), 0);
    EXPECT_EQ(ReadAll(folder.IniPath()), store);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(QTest::qWaitFor([&] { return SharedWord(folder.RunDir()).ReadPeer() == id; }, 5000));
}

TEST_F(VyrLoginTest, MainProgramStartedWhileTheLoginIsHiddenBringsItBack)
{
    ASSERT_TRUE(folder.CopyProgram("Vyr"));
    folder.Start(first, "VyrLogin", {});
    const quint32 id = folder.WaitForWindow(first.processId(), QString::fromUtf8("Vyr登录"));
    ASSERT_NE(id, 0u);
    // What a window manager does on minimising: unmap the window and mark it iconic.
    QProcess::execute("python3", {"-c",
                                  "import ctypes,sys\n"
                                  "x=ctypes.CDLL('libX11.so.6'); x.XOpenDisplay.restype=ctypes.c_void_p\n"
                                  "d=ctypes.c_void_p(x.XOpenDisplay(None)); w=ctypes.c_ulong(int(sys.argv[1]))\n"
                                  "a=ctypes.c_ulong(x.XInternAtom(d,b'WM_STATE',0))\n"
                                  "v=(ctypes.c_long*2)(3,0)\n"
                                  "x.XUnmapWindow(d,w); x.XChangeProperty(d,w,a,a,32,0,v,2); x.XSync(d,0)",
                                  QString::number(id)});
    // An unmapped window drops out of the visible ones. Waiting for that makes sure the window was
    // really hidden; otherwise the last check could pass without anything being brought back.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ProgramFolder::VisibleWindows(first.processId(), QString::fromUtf8("Vyr登录")).isEmpty(); },
        5000));

    // The main program is expected to give way and end by itself, within the default time limit of
    // Run.
    EXPECT_EQ(folder.Run("Vyr", {"-M", "N"}), 0);
    // The same id has to come back: the hidden window is shown again, not replaced by a new one.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ProgramFolder::VisibleWindows(first.processId(), QString::fromUtf8("Vyr登录")).contains(id); },
        2000));
}

}  // namespace
