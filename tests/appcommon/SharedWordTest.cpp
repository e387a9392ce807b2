/*
 * Checks SharedWord, a number that one holder keeps for a folder and that peers on the same folder
 * can read and write. The tests go through its life: no holder, a live holder, a released one, one
 * that crashed, and one that holds the lock but never answers.
 */
#include "appcommon/SharedWord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SharedWordTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Folder() const { return m_dir.path(); }

    // A new folder for each test, so locks and words of different tests never meet.
    QTemporaryDir m_dir;
};

TEST_F(SharedWordTest, NoHolderMeansNoWord)
{
    SharedWord word(Folder());
    EXPECT_FALSE(word.ReadPeer());
    EXPECT_FALSE(word.Read());
    EXPECT_FALSE(word.Write(1));
}

TEST_F(SharedWordTest, PeerReadsAndWritesTheHoldersWord)
{
    SharedWord holder(Folder());
    ASSERT_TRUE(holder.Hold(0));
    EXPECT_EQ(holder.Read(), 0u);
    holder.Write(0x2a00007u);

    SharedWord peer(Folder());
    EXPECT_FALSE(peer.Hold(100));  // a live holder keeps it
    EXPECT_EQ(peer.Read(), 0x2a00007u);
    EXPECT_TRUE(peer.Write(0));
    EXPECT_EQ(holder.Read(), 0u);
    EXPECT_TRUE(peer.Write(1));
    EXPECT_EQ(holder.Read(), 1u);
}

TEST_F(SharedWordTest, ReleasedWordIsTakenByTheWaitingStart)
{
    auto holder = std::make_unique<SharedWord>(Folder());
    ASSERT_TRUE(holder->Hold(0));
    holder.reset();
    SharedWord next(Folder());
    EXPECT_FALSE(next.ReadPeer());
    EXPECT_TRUE(next.Hold(0));
}

TEST_F(SharedWordTest, CrashedHoldersLockAndSocketAreTakenOver)
{
    // A lock naming a process that has ended, and the socket file it left.
    QProcess ended;
    ended.start("sleep", QStringList{"0.2"});
    ASSERT_TRUE(ended.waitForStarted(5000));
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(5000));
    QFile lock(Folder() + "/Vyr_PC.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The layout of a QLockFile: process id, application name, host name. The host must be this
    // one, as a process id says nothing about another machine.
    lock.write(QByteArray::number(deadPid) + "\nVyr\n" + QHostInfo::localHostName().toUtf8() + "\n");
    lock.close();
    // An ordinary file is enough here: it occupies the name that the new holder needs.
    QFile socket(Folder() + "/Vyr_PC");
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    SharedWord next(Folder());
    EXPECT_FALSE(next.ReadPeer());
    ASSERT_TRUE(next.Hold(0));
    next.Write(7);
    SharedWord peer(Folder());
    EXPECT_EQ(peer.ReadPeer(), 7u);
}

TEST_F(SharedWordTest, SilentHolderEndsTheWaitInTime)
{
    // A live lock without anyone serving the word.
    QLockFile silent(Folder() + "/Vyr_PC.lock");
    // This process is alive, so the lock cannot pass as stale.
    ASSERT_TRUE(silent.tryLock(0));
    SharedWord next(Folder());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(next.ReadPeer());
    EXPECT_FALSE(next.Hold(300));
    // The bound covers both calls together, the read and the attempt to hold.
    EXPECT_LT(clock.elapsed(), 2 * SharedWord::kPeerDeadlineMs);
}

}  // namespace
