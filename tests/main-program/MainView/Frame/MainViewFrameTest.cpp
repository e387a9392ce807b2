#include "FrameFixture.h"

#include <QDir>

#include "CpuLoadWatch.h"
#include "DelDevView.h"
#include "DevHD.h"
#include "NicknameMap.h"
#include "PowerEvents.h"
#include "ReLoginView.h"
#include "SystemMenu.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QTimer>

namespace {

QString PageName(QStackedLayout* stack, int index)
{
    // An index outside the stack gives a null widget; the empty name then fails the comparison
    // instead of crashing.
    QWidget* page = stack->widget(index);
    return page ? page->objectName() : QString();
}

using MainViewFrameTest = FrameFixture;

TEST_F(MainViewFrameTest, PagesSitAtTheirStackIndices)
{
    MainView* v = Open(0);
    EXPECT_EQ(v->windowTitle(), "Vyr");
    EXPECT_EQ(v->MainStack()->count(), 2);
    EXPECT_EQ(v->MainStack()->currentIndex(), MainView::HomePage);
    const QStringList left = {"devListPage", "cloudDevListPage", "messageListPage", "myFilePage"};
    ASSERT_EQ(v->LeftStack()->count(), left.size());
    for (int i = 0; i < left.size(); ++i)
        EXPECT_EQ(PageName(v->LeftStack(), i), left[i]) << i;
    const QStringList right = {"previewPage", "devInfoPage", "cardPlaybackPage", "cloudRecordPage", "setPage",
                               "cloudShowPage"};
    ASSERT_EQ(v->RightStack()->count(), right.size());
    for (int i = 0; i < right.size(); ++i)
        EXPECT_EQ(PageName(v->RightStack(), i), right[i]) << i;
    // The window is larger than its content by the shadow on both sides, so twice the shadow width
    // comes off each dimension.
    EXPECT_EQ(v->size() - QSize(2 * v->GetShadowWidth(), 2 * v->GetShadowWidth()), QSize(1280, 720));
    EXPECT_TRUE(v->IsNoAccount());
}

TEST_F(MainViewFrameTest, CloseSavesHdSetAndNicknamesInIdOrderAndHandsTheWordBack)
{
    // Filled before the window opens, with ids out of order. The nickname ids below tell numeric
    // order from text order: 3, 77, 500 as numbers, but 3, 500, 77 as text.
    g_devHD = {{5123, true}, {201, true}, {9000001, true}};
    {
        std::lock_guard<std::mutex> guard(g_devListLock);
        g_nicknameMap = {{77, QString::fromUtf8("客厅")}, {3, "door"}, {500, "yard"}};
    }
    Open(0);
    CloseAndWait();
    // These maps are global and outlive the window, so they are emptied for the tests that follow.
    g_devHD.clear();
    {
        std::lock_guard<std::mutex> guard(g_devListLock);
        g_nicknameMap.clear();
    }
    EXPECT_EQ(Ini("devices/0/HD"), QString("201, 5123, 9000001"));
    EXPECT_EQ(Ini("devices/0/nicknameId"), QString("3, 77, 500"));
    // The names follow the order of their ids. Characters outside Latin-1 stand in the file as \x
    // escapes, here U+5BA2 and U+5385.
    EXPECT_EQ(Ini("devices/0/nickname"), QString("door, \\x5ba2\\x5385, yard"));
    EXPECT_EQ(word->Read(), 1u);
}

// Which page the login program opens after a hand-over, by the last log-in method.
TEST_F(MainViewFrameTest, ReLoginHandsOverWithTheKeysOnDisk)
{
    const struct {
        // Types 0 and 1 are written as 1 and 2, and a missing type counts as 0. For 5 nothing is
        // written, so the 7 stored beforehand survives.
        QVariant loginType;
        QString expectedType;
    } cases[] = {{0, "1"}, {1, "2"}, {QVariant(), "1"}, {5, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginType.toString().toStdString());
        loginProgram->Forget();
        SetIni("LoginType/loginType", c.loginType);
        SetIni("LoginOutType/type", 7);
        SetIni("AutoFlag/autoFlag", "1");
        // A child process inherits this environment, so the variable must still be set during the
        // hand-over for its absence in the record to mean anything.
        qputenv("VYR_ACCESS_TOKEN", "token-must-not-travel");
        exitCode = -1;
        Open(1001, "tok");
        view->OnReLogin();
        qunsetenv("VYR_ACCESS_TOKEN");
        EXPECT_EQ(exitCode, 0);
        ASSERT_TRUE(WaitForLoginProgram());
        EXPECT_EQ(RecordedIni("LoginOutType/type"), c.expectedType);
        EXPECT_EQ(RecordedIni("AutoFlag/autoFlag"), QString("0"));
        // Only the program name is passed: the session token "tok" must not show up in the
        // arguments.
        EXPECT_EQ(Recorded("argc"), "1\n");
        EXPECT_EQ(Recorded("argv"), "[]\n");
        EXPECT_FALSE(Recorded("env").contains("VYR_ACCESS_TOKEN"));
        EXPECT_EQ(word->Read(), 1u);
        // The exit seam only notes the code and the process lives on, so the window has to go
        // before the next round opens another.
        delete view.data();
    }
}

TEST_F(MainViewFrameTest, LogInWithoutAccountWritesNoKeyAndLeavesARequestedWord)
{
    SetIni("AutoFlag/autoFlag", "1");
    Open(0);
    word->Write(0);  // another start asked for the window just now
    view->OnLogInWithoutAccount();
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(WaitForLoginProgram());
    // Unlike a re-login, which stores 0 here, this path leaves the flag as it was.
    EXPECT_EQ(RecordedIni("AutoFlag/autoFlag"), QString("1"));
    EXPECT_FALSE(RecordedIni("LoginOutType/type"));
    // A hand-over normally leaves 1 in the word. A 0 written by another start has to survive, or
    // that request would be lost.
    EXPECT_EQ(word->Read(), 0u);
}

TEST_F(MainViewFrameTest, LogoutWhileRecordingAsksFirstAndCancelKeepsRunning)
{
    Open(1001, "tok");
    view->AddRecording(42);
    view->OnLogout();
    ASSERT_TRUE(view->QuestionDialog());
    EXPECT_TRUE(view->QuestionDialog()->isVisible());
    // Cancel must leave both the exit code and the recording list untouched, so that the second
    // logout below has to ask again.
    emit view->QuestionDialog()->sigCancel();
    view->QuestionDialog()->close();
    EXPECT_EQ(exitCode, -1);
    EXPECT_EQ(view->Recordings().size(), 1u);
    view->OnLogout();
    emit view->QuestionDialog()->sigSure();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(view->Recordings().empty());
    EXPECT_TRUE(WaitForLoginProgram());
}

TEST_F(MainViewFrameTest, SecondInvalidTokenReportRaisesTheShownDialog)
{
    Open(1001, "tok");
    view->OpenReLoginView();
    // Holding a shared pointer keeps the first dialog alive, so the comparison below cannot match
    // a new dialog at a reused address.
    QSharedPointer<ReLoginView> first = view->ReLoginDialog();
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.data()));
    EXPECT_TRUE(first->isModal());
    view->OpenReLoginView();
    EXPECT_EQ(view->ReLoginDialog(), first);
    EXPECT_EQ(view->findChildren<ReLoginView*>().size(), 1);
    emit first->sigReLogin();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(WaitForLoginProgram());
}

TEST_F(MainViewFrameTest, ResumeContinuesPreviewsLaterWithoutBlockingTheGui)
{
    Open(0);
    QSignalSpy pause(view.data(), &MainView::sigPausePreview);
    QSignalSpy resume(view.data(), &MainView::sigContinuePreview);
    view->Power()->PrepareForSleep(true);
    EXPECT_EQ(pause.count(), 1);
    EXPECT_EQ(resume.count(), 0);

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(100);
    QElapsedTimer clock;
    clock.start();
    view->Power()->PrepareForSleep(false);
    // Ticks are counted only while the event loop runs, so the count is taken once the call has
    // returned.
    const int ticksAtResume = ticks;
    // The spy waits for a signal emitted from now on; a resume that slept inside the call and
    // signalled before returning would time out here.
    ASSERT_TRUE(resume.wait(8000));
    EXPECT_GE(clock.elapsed(), 4950);
    // At 100 ms a tick, 4950 ms allow about 49 ticks; 30 leaves room for a slow machine, while a
    // blocked loop would give almost none.
    EXPECT_GE(ticks - ticksAtResume, 30);  // the GUI kept running meanwhile
    EXPECT_EQ(pause.count(), 1);
    EXPECT_EQ(resume.count(), 1);
}

TEST(CpuLoadWatchTest, FifteenHighTicksInARowAskOnce)
{
    const struct {
        std::vector<double> loads;
        int askedAt;  // index of the tick that asks, -1 none
    } cases[] = {
        {std::vector<double>(15, 0.9), 14},
        {std::vector<double>(14, 0.9), -1},
        {[] {
             std::vector<double> l(14, 0.9);
             l.push_back(0.5);  // exactly half counts as low and starts again
             l.insert(l.end(), 14, 0.9);
             return l;
         }(),
         -1},
        {[] {
             std::vector<double> l(10, 0.6);
             l.push_back(0.1);
             // The low tick at index 10 restarts the count, so the fifteen loads of 0.51 fill
             // indices 11 to 25 and the last of them asks.
             l.insert(l.end(), 15, 0.51);
             l.insert(l.end(), 30, 1.0);  // after the hint nothing more
             return l;
         }(),
         25},
    };
    for (const auto& c : cases) {
        CpuLoadWatch watch;
        int askedAt = -1;
        for (int i = 0; i < int(c.loads.size()); ++i)
            if (watch.Add(c.loads[i])) {
                EXPECT_EQ(askedAt, -1) << "asked twice";
                askedAt = i;
            }
        EXPECT_EQ(askedAt, c.askedAt);
    }
}

TEST_F(MainViewFrameTest, HighLoadShowsTheHintOnce)
{
    Open(0);
    double load = 0.9;
    view->SetCpuLoadSource([&] { return load; });
    QSignalSpy hint(view.data(), &MainView::sigShowCpuHint);
    for (int i = 0; i < 14; ++i)
        view->OnCpuCheck();
    EXPECT_EQ(hint.count(), 0);
    view->OnCpuCheck();
    EXPECT_EQ(hint.count(), 1);
    // Forty more high checks would hold two further runs of fifteen, so a count that merely
    // restarted would show up here.
    for (int i = 0; i < 40; ++i)
        view->OnCpuCheck();
    EXPECT_EQ(hint.count(), 1);
}

TEST_F(MainViewFrameTest, TrayIconEmbedsMenuOpensAtTheCursorAndQuitClosesTheWindow)
{
    // A tray of this X server for the icon to embed in.
    QProcess tray;
    tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "64"});
    ASSERT_TRUE(tray.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    Open(1001, "tok");
    view->TrayIcon()->hide();  // shown again now that the tray is there
    view->TrayIcon()->show();
    // The icon has no width until the tray has embedded it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->TrayIcon()->geometry().width() > 0; }, 5000));
    EXPECT_EQ(view->TrayIcon()->toolTip(), QString::fromUtf8("Vyrano运行中"));
    QCursor::setPos(600, 500);
    ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(600, 500); }, 2000));
    emit view->TrayIcon()->activated(QSystemTrayIcon::Context);
    SystemMenu* menu = view->TrayMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // QRect's bottom is y + height - 1, so one pixel is added to reach the lower edge. A menu 100
    // high at y 400 has its bottom at 499, and 500 meets the cursor.
    EXPECT_EQ(menu->geometry().bottomLeft() + QPoint(0, 1), QPoint(600, 500));

    view->hide();
    emit view->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(view->isVisible());

    view->AddRecording(42);
    emit menu->sigClose();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10000));
    // Quitting from the tray closes the window even during a recording, and without the exit
    // request that a hand-over makes.
    EXPECT_EQ(exitCode, -1);
    tray.terminate();
    tray.waitForFinished(3000);
}

}  // namespace
