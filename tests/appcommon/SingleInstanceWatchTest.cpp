/*
 * Checks that SingleInstanceWatch treats a zero in the shared word as a request to show its
 * window, and then writes the window's id into the word. Most tests call OnTick directly to do
 * without the timer; the last one starts the timer and lets a peer write the zero.
 */
#include "appcommon/SharedWord.h"
#include "appcommon/SingleInstanceWatch.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SingleInstanceWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_word = std::make_unique<SharedWord>(m_dir.path());
        ASSERT_TRUE(m_word->Hold(0));
        m_window.resize(200, 100);
        m_other.resize(200, 100);
        // Moved clear of the first window, which is 200 wide, so that neither covers the other.
        m_other.move(300, 0);
    }
    // Shows both windows with the other one active.
    void ShowBothOtherActive()
    {
        m_window.show();
        m_other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_other));
        m_other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_other; }, 3000));
    }
    // winId creates the native window if there is none yet, so the id exists even before the
    // window is shown.
    quint32 Id() { return quint32(m_window.winId()); }

    QTemporaryDir m_dir;
    std::unique_ptr<SharedWord> m_word;
    QWidget m_window;
    QWidget m_other;
};

TEST_F(SingleInstanceWatchTest, NonZeroWordLeavesTheWindowAlone)
{
    SingleInstanceWatch watch(*m_word, &m_window, true);
    m_word->Write(1);
    watch.OnTick();
    EXPECT_TRUE(m_window.isHidden());
    EXPECT_EQ(m_word->Read(), 1u);
}

TEST_F(SingleInstanceWatchTest, ZeroWordShowsHiddenWindowAndTakesTheWord)
{
    SingleInstanceWatch watch(*m_word, &m_window, false);
    m_word->Write(0);
    watch.OnTick();
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(m_word->Read(), Id());
}

TEST_F(SingleInstanceWatchTest, ZeroWordRestoresMinimisedWindow)
{
    SingleInstanceWatch watch(*m_word, &m_window, false);
    // A minimised window is not hidden, so it needs restoring and not just showing.
    m_window.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.isMinimized(); }, 3000));
    m_word->Write(0);
    watch.OnTick();
    EXPECT_FALSE(m_window.isMinimized());
}

TEST_F(SingleInstanceWatchTest, OnlyTheRaisingVariantActivates)
{
    ShowBothOtherActive();
    // Both watches share one word and one window and differ only in the last argument, so that
    // argument alone decides about activation.
    SingleInstanceWatch quiet(*m_word, &m_window, false);
    m_word->Write(0);
    quiet.OnTick();
    // The other window stays active; a later tick of the raising watch proves activation works.
    QTest::qWait(0);
    EXPECT_EQ(QApplication::activeWindow(), &m_other);
    SingleInstanceWatch raising(*m_word, &m_window, true);
    m_word->Write(0);
    raising.OnTick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_window; }, 3000));
    EXPECT_EQ(m_word->Read(), Id());
}

TEST_F(SingleInstanceWatchTest, TimerTicksEverySecondAndAnswersAPeer)
{
    SingleInstanceWatch watch(*m_word, &m_window, true);
    // The word starts out non-zero, so the window can only be shown by the peer's zero.
    m_word->Write(Id());
    watch.Start();
    SharedWord peer(m_dir.path());
    ASSERT_TRUE(peer.WritePeer(0));
    // The limit leaves room for two ticks of a second each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_word->Read() == Id(); }, 2500));
    EXPECT_TRUE(m_window.isVisible());
}

}  // namespace
