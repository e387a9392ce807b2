// The top bar in a real main window: the user name, the account panel, the close button's rules
// and the download badge.
#include "BarsFixture.h"

#include "AccountView.h"
#include "DelDevView.h"
#include "DownloadView.h"
#include "MouseEvents.h"
#include "NumHintWidget.h"
#include "SharedState.h"
#include "widgets/CheckBox.h"
#include "widgets/FontFamilies.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QFontMetrics>
#include <QPointer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

using TopBarTest = BarsFixture;

// Measures the text as the expectations need it, in the second interface font family at 14 pixels.
// If the button used another font or size, the widths below would no longer agree.
int NaturalWidth(const QString& name)
{
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(14);
    return QFontMetrics(font).horizontalAdvance(name);
}

TEST_F(TopBarTest, UserNameIsCutFrom113Pixels)
{
    const QString longName = QString::fromUtf8("Maximilian.Oberhuber");
    const QString shortName = QString::fromUtf8("bob");
    // Both names are checked against the limit first, because the installed fonts decide their
    // widths and the cases mean nothing unless the names lie on either side of 113.
    ASSERT_GE(NaturalWidth(longName), 113);
    ASSERT_LT(NaturalWidth(shortName), 113);
    // A name that is too wide is cut to its first 11 characters plus three dots and gets a fixed
    // width of 112; a shorter one keeps its text and its measured width.
    const struct {
        QString stored;
        QString shown;
        int width;
    } cases[] = {
        {longName, longName.left(11) + "...", 112},
        {shortName, shortName, NaturalWidth(shortName)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Written before the window opens, so that the new window finds the name.
        SetIni("LoginUserInfo/QRuserName", c.stored);
        Open(1001, "tok");
        EXPECT_EQ(UserNameButton()->text(), c.shown);
        EXPECT_EQ(UserNameButton()->width(), c.width);
        UserNameButton()->click();
        ASSERT_NE(Panel(), nullptr);
        EXPECT_EQ(Panel()->findChild<QYkWidget::Text*>("userName")->GetText(), c.shown);
        CloseAndWait();
    }
}

TEST_F(TopBarTest, MissingUserNameIsCreatedEmptyAndNoAccountShowsLogIn)
{
    Open(1001, "tok");
    EXPECT_EQ(UserNameButton()->text(), QString());
    EXPECT_EQ(UserNameButton()->width(), 0);
    CloseAndWait();
    EXPECT_EQ(Ini("LoginUserInfo/QRuserName"), QString());

    // User id 0 means that no account is logged in.
    Open(0);
    EXPECT_EQ(UserNameButton()->text(), QString::fromUtf8("登录"));
    EXPECT_EQ(UserNameButton()->width(), 40);
    // Without an account the name starts the log-in.
    UserNameButton()->click();
    EXPECT_TRUE(WaitForLoginProgram());
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(TopBarTest, PanelOpensUnderTheIconAndClosesOnAPressOutsideIt)
{
    SetIni("LoginUserInfo/QRuserName", "bob");
    Open(1001, "tok");
    UserNameButton()->click();
    QPointer<AccountView> panel = Panel();
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(UserIcon()->IsChecked());
    // The panel's left edge is 60 pixels left of the icon, both measured in the window's
    // coordinates, and its top is at 48.
    EXPECT_EQ(panel->pos(), QPoint(UserIcon()->mapTo(view, QPoint()).x() - 60, 48));

    // A press inside the panel must leave it open; only the next one, on the window itself, closes
    // it.
    MouseEvents::Click(*panel, QPoint(30, 250));
    EXPECT_TRUE(panel->isVisible());
    MouseEvents::Click(*view, QPoint(600, 400));
    // The panel is deleted, not just hidden, and that may take a turn of the event loop, hence the
    // wait on the guarded pointer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 3000));
    EXPECT_FALSE(UserIcon()->IsChecked());

    // The name toggles the panel; the icon opens it too.
    UserNameButton()->click();
    ASSERT_NE(Panel(), nullptr);
    // The old pointer went null with the first panel, so it has to be pointed at the new one
    // before the next wait means anything.
    panel = Panel();
    UserNameButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 3000));
    UserIcon()->click();
    EXPECT_NE(Panel(), nullptr);
    EXPECT_TRUE(UserIcon()->IsChecked());
}

TEST_F(TopBarTest, DownloadButtonShowsOrRaisesTheManagerWhoseCountFeedsTheBadge)
{
    Open(1001, "tok");
    // The manager already exists when the window opens and is only hidden, so the button has to
    // show it, not create it.
    ASSERT_TRUE(Downloads()->isHidden());
    DownloadButton()->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Downloads()));
    // Minimised is a different state from hidden: the second click has to restore the window, not
    // merely show it.
    Downloads()->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Downloads()->isMinimized(); }, 3000));
    DownloadButton()->click();
    EXPECT_FALSE(Downloads()->isMinimized());
    EXPECT_TRUE(Downloads()->isVisible());

    Downloads()->AddDownload(1, "a.mp4");
    Downloads()->AddDownload(2, "b.mp4");
    EXPECT_TRUE(DownloadBadge()->isVisible());
    EXPECT_EQ(DownloadBadge()->GetText(), "2");
    Downloads()->ClearAll();
    EXPECT_FALSE(DownloadBadge()->isVisible());
    // The manager closes with the main window.
    QPointer<DownloadView> manager = Downloads();
    CloseAndWait();
    EXPECT_TRUE(manager.isNull());
}

TEST_F(TopBarTest, BadgeCountsUnfinishedDownloadsBesideTheButton)
{
    Open(1001, "tok");
    EXPECT_TRUE(DownloadBadge()->isHidden());
    // 99 is the highest count written out and 100 becomes 99+. The 0 in between hides the badge,
    // so the last case also shows that it comes back.
    const struct {
        int count;
        bool shown;
        const char* text;
    } cases[] = {{3, true, "3"}, {100, true, "99+"}, {0, false, nullptr}, {99, true, "99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetDownloadCount(c.count);
        EXPECT_EQ(DownloadBadge()->isVisible(), c.shown);
        if (c.text) {
            EXPECT_EQ(DownloadBadge()->GetText(), c.text);
        }
    }
    // The badge's position is relative to the window, so the button's corner is mapped there
    // first: 20 pixels to the right of it and 2 above.
    EXPECT_EQ(DownloadBadge()->pos(), DownloadButton()->mapTo(view, QPoint()) + QPoint(20, -2));
    // It follows the button when the window changes size.
    view->resize(view->width() + 200, view->height() + 100);
    // The layout may move the button only after the resize returns, so the position is polled.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return DownloadBadge()->pos() == DownloadButton()->mapTo(view, QPoint()) + QPoint(20, -2); }, 3000));
}

// Adds a system tray that a test can start when it needs one. It runs as a separate process and is
// stopped again after each test.
class TopBarCloseTest : public TopBarTest {
protected:
    void StartTray()
    {
        tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "64"});
        ASSERT_TRUE(tray.waitForStarted());
        // A running process isn't enough: the tray counts only once Qt reports it as available.
        ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    }
    void TearDown() override
    {
        // Skipped when the test never started a tray. The wait gives the process up to three
        // seconds to leave the display before the next test looks for one.
        if (tray.state() != QProcess::NotRunning) {
            tray.terminate();
            tray.waitForFinished(3000);
        }
        TopBarTest::TearDown();
    }
    QProcess tray;
};

TEST_F(TopBarCloseTest, CloseToTrayWithoutATrayMinimises)
{
    // Another program's tray on this display may still be going away.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 30000));
    SetIni("SystemConfig/minFlag", true);
    Open(1001, "tok");
    // A recording alone would bring up the question on close; with the minimise flag set none is
    // expected.
    view->AddRecording(42);
    PressClose();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isMinimized(); }, 3000));
    EXPECT_FALSE(view->isHidden());
    EXPECT_FALSE(view->QuestionDialog());
}

TEST_F(TopBarCloseTest, CloseRulesByTrayAndRecording)
{
    StartTray();
    // The minimise flag wins over a recording: with it set the window just hides. Without it, a
    // recording leads to the question and only an idle window closes.
    const struct {
        bool minFlag;
        bool recording;
        const char* outcome;
    } cases[] = {
        {true, true, "hidden"},
        {true, false, "hidden"},
        {false, true, "question"},
        {false, false, "closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minFlag << c.recording);
        SetIni("SystemConfig/minFlag", c.minFlag);
        Open(1001, "tok");
        if (c.recording)
            view->AddRecording(42);
        // Guarded and fetched now, since the closing case destroys the window and the icon can't
        // be asked for afterwards.
        QPointer<QSystemTrayIcon> trayIcon = view->TrayIcon();
        Downloads()->AddDownload(7, "clip.mp4");
        QList<int> cancelled;
        QObject::connect(Downloads(), &DownloadView::sigCancelDownload, view,
                         [&](int id) { cancelled << id; });
        PressClose();
        const std::string outcome = c.outcome;
        // The cancel is expected as soon as the close signal returns, so the list is compared
        // without waiting. Hiding and asking must leave download 7 alone.
        EXPECT_EQ(cancelled, outcome == "closed" ? QList<int>{7} : QList<int>{}) << "only a close clears the downloads";
        if (outcome == "hidden") {
            EXPECT_TRUE(view->isHidden());
            EXPECT_FALSE(trayIcon.isNull());
        } else if (outcome == "question") {
            ASSERT_TRUE(view->QuestionDialog());
            EXPECT_TRUE(view->QuestionDialog()->isVisible());
            EXPECT_TRUE(view->isVisible());
            EXPECT_EQ(view->Recordings().size(), 1u);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull() && trayIcon.isNull(); }, 10000));
        }
        // The closed case has already destroyed its window; the hidden and the asking one still
        // have to be closed.
        if (view)
            CloseAndWait();
    }
}

TEST_F(TopBarCloseTest, ConfirmedCloseStopsTheRecordingsAndEmptiesTheWindowTable)
{
    SetIni("SystemConfig/minFlag", false);
    Open(1001, "tok");
    view->AddRecording(42);
    ShowDevice(0, 42);
    // The default of -1 tells a missing device apart from one shown in window 0.
    ASSERT_EQ(g_devPreviewArea.value(42, -1), 0);
    PressClose();
    ASSERT_TRUE(view->QuestionDialog());
    // Confirms through the question's signal instead of its button, so this test doesn't depend on
    // the caption.
    emit view->QuestionDialog()->sigSure();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10000));
    EXPECT_TRUE(g_devPreviewArea.isEmpty());
}

}  // namespace
