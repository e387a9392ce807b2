// The account panel and its password dialog in real windows, the change carried by the panel's
// own worker to the fake account service.
#include "AccountLoginSystem.h"
#include "AccountService.h"
#include "AccountSetPwdView.h"
#include "AccountView.h"
#include "DebugLog.h"
#include "MouseEvents.h"
#include "ThreadCount.h"
#include "WidgetTestSupport.h"
#include "utility/Config.h"
#include "widgets/CheckBox.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

constexpr int kDeadlineMs = 20000;
const char* const kOldPassword = "Secret#123";

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Opens the panel inside a shown main window, with the settings kept in a temporary directory so
// that the language a test stores stays out of the user's own settings. The fake service runs only
// in tests that call StartService, and they do so before Open because the panel takes the user's
// id and token in its constructor. panel is a QPointer: it turns null when the panel is deleted,
// whether by the test or by the panel closing.
class AccountPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Affects only QSettings objects made later, so it has to come before the panel and before
        // SetLanguage.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        window.resize(1280, 720);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // Does nothing if the panel is already gone, since the QPointer is null by then.
        delete panel.data();
        YK::Utility::Config::ClearOverrides();
        service.reset();
        // A worker can outlive its panel while a request is running, so the test waits, up to 5 s,
        // before the next one takes its own thread count.
        WaitForThreadsToLeave(threadsBefore, 5000);
    }

    // An invalid QVariant removes the key, which gives the case of a language never chosen. The
    // store is written out when it goes out of scope on return, so a panel opened afterwards sees
    // the value.
    void SetLanguage(const QVariant& language)
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Quintavo", "Vyr");
        if (language.isValid())
            store.setValue("AppLanguage/language", language);
        else
            store.remove("AppLanguage/language");
    }

    // The default id and token will do for tests that send nothing.
    AccountView* Open(int userId = 7, const QString& token = "tok")
    {
        panel = new AccountView(userId, "alice", token, &window);
        panel->move(900, 48);
        panel->show();
        return panel;
    }

    AccountSetPwdView* OpenDialog()
    {
        panel->findChild<QYkWidget::TButton*>("setPasswordButton")->click();
        AccountSetPwdView* dialog = panel->PasswordDialog();
        // ASSERT_ macros return without a value and cannot be used in a function that returns one,
        // so the caller may still get a null dialog.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }

    static QYkWidget::TextInput* Input(AccountSetPwdView* dialog, const char* name)
    {
        return dialog->findChild<QYkWidget::TextInput*>(name);
    }

    static void Fill(AccountSetPwdView* dialog, const QString& oldPwd, const QString& newPwd, const QString& again)
    {
        Input(dialog, "oldPassword")->setText(oldPwd);
        Input(dialog, "newPassword")->setText(newPwd);
        Input(dialog, "confirmation")->setText(again);
    }

    // The shown error lines by field name, with their texts.
    static QMap<QString, QString> ShownErrors(AccountSetPwdView* dialog)
    {
        QMap<QString, QString> shown;
        for (const char* name : {"oldPasswordError", "newPasswordError", "confirmationError"}) {
            auto* line = dialog->findChild<QYkWidget::Text*>(name);
            // isHidden looks at the line's own state, not at whether the dialog around it is on
            // screen.
            if (line && !line->isHidden())
                shown.insert(name, line->GetText());
        }
        return shown;
    }

    void StartService()
    {
        service = std::make_unique<Fakes::AccountService>();
        service->ConfigureClient();
        user = service->AddUser("alice", kOldPassword);
    }

    QTemporaryDir home;
    QWidget window;
    QPointer<AccountView> panel;
    std::unique_ptr<Fakes::AccountService> service;
    Fakes::AccountService::User user;
    // Taken when the fixture is constructed, before a panel or service has started a thread.
    const int threadsBefore = RunningThreads();
};

TEST_F(AccountPanelTest, SizeFollowsTheLanguage)
{
    const struct {
        QVariant language;
        QSize size;
    } cases[] = {{QVariant(), {274, 298}}, {0, {274, 298}}, {1, {274, 298}}, {2, {312, 298}}, {3, {274, 298}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.toString().toStdString());
        SetLanguage(c.language);
        Open();
        EXPECT_EQ(panel->size(), c.size);
        // The next row needs a new panel, opened after its language has been stored. Only language
        // 2 gives the wider size, 312 in place of 274.
        delete panel.data();
    }
}

TEST_F(AccountPanelTest, PaintsTheShadowRingsAroundAWhitePanel)
{
    Open();
    WidgetTest::ExpectShadowBand(*panel, 6);
}

TEST_F(AccountPanelTest, PressOnThePanelStaysWithIt)
{
    // The main window's press closes the panel; a press on the panel must not reach it.
    struct PressWatch : QObject {
        int presses = 0;
        // Returning false lets each event go on to the window, so the watch counts without
        // changing what happens.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } watch;
    window.installEventFilter(&watch);
    Open();
    // Qt passes a mouse press that a widget ignores on to its parent. A count of zero at the
    // window therefore means that the panel accepted the press.
    MouseEvents::Click(*panel, QPoint(30, 250));
    EXPECT_EQ(watch.presses, 0);
    EXPECT_TRUE(panel->isVisible());
    window.removeEventFilter(&watch);
}

TEST_F(AccountPanelTest, CloseEmitsClosedDeletesThePanelAndClosesTheDialog)
{
    Open();
    QSignalSpy closed(panel.data(), &AccountView::closed);
    QSignalSpy logout(panel.data(), &AccountView::sigLogout);
    // Logging out only emits the signal; the panel stays open, and the dialog is opened from it
    // next.
    panel->findChild<QYkWidget::TButton*>("logoutButton")->click();
    EXPECT_EQ(logout.count(), 1);
    QPointer<AccountSetPwdView> dialog = OpenDialog();
    panel->findChild<QPushButton*>("closeButton")->click();
    EXPECT_EQ(closed.count(), 1);
    // The deletion may come only once the event loop runs, so the test waits for both pointers to
    // turn null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull() && dialog.isNull(); }, 5000));
}

TEST_F(AccountPanelTest, OneDialogAtATimeAndAFreshOneAfterItClosed)
{
    Open();
    AccountSetPwdView* first = OpenDialog();
    // Leaves text behind for the check on the second dialog. A new dialog can get the address of
    // the old one, so empty fields tell more than comparing the pointers.
    Fill(first, "a", "b", "c");
    panel->findChild<QYkWidget::TButton*>("setPasswordButton")->click();
    EXPECT_EQ(panel->PasswordDialog(), first);
    first->close();
    AccountSetPwdView* second = OpenDialog();
    ASSERT_NE(second, nullptr);
    for (const char* name : {"oldPassword", "newPassword", "confirmation"})
        EXPECT_TRUE(Input(second, name)->text().isEmpty()) << name;
    // Centred over the main window.
    const QPoint middle = window.mapToGlobal(QPoint((window.width() - second->width()) / 2,
                                                    (window.height() - second->height()) / 2));
    EXPECT_EQ(second->pos(), middle);
}

// Runs each row through the same dialog without a service. The first row shows that an empty old
// password is reported before the missing confirmation. An empty new password gets the
// confirmation message, even with a confirmation typed in. "Ab#1234" fails the length rule with
// seven characters, and "abcdefgh" fails the same rule with eight because it has letters only.
TEST_F(AccountPanelTest, ChecksInOrderBeforeAnythingIsSent)
{
    Open();
    AccountSetPwdView* dialog = OpenDialog();
    QSignalSpy sent(dialog, &AccountSetPwdView::sigUpdatePassword);
    const QString lengthRule = U("密码由8~40位字母、数字或符号组成!");
    const struct {
        const char* oldPwd;
        const char* newPwd;
        const char* again;
        const char* field;
        QString message;
    } cases[] = {
        {"", "", "", "oldPasswordError", U("原密码不能为空!")},
        {"Old#12345", "New#12345", "", "oldPasswordError", U("请输入确认密码!")},
        {"Old#12345", "", "New#12345", "oldPasswordError", U("请输入确认密码!")},
        {"Old#12345", "Ab#1234", "Ab#1234", "newPasswordError", lengthRule},
        {"Old#12345", "New#12345", "New#12346", "confirmationError", U("两次输入的密码不一致!")},
        {"Old#12345", "Old#12345", "Old#12345", "newPasswordError", U("新密码不能与原密码相同!")},
        {"Old#12345", "abcdefgh", "abcdefgh", "newPasswordError", lengthRule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newPwd) + "/" + c.again);
        Fill(dialog, c.oldPwd, c.newPwd, c.again);
        dialog->findChild<QYkWidget::TButton*>("confirm")->click();
        const QMap<QString, QString> shown = ShownErrors(dialog);
        // The dialog is reused, so exactly one shown line also means that the line of the previous
        // row was hidden again.
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.value(c.field), c.message);
    }
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(AccountPanelTest, EachEyeShowsOnlyItsOwnInput)
{
    Open();
    AccountSetPwdView* dialog = OpenDialog();
    const char* const names[] = {"oldPassword", "newPassword", "confirmation"};
    for (const char* eyeOf : names) {
        SCOPED_TRACE(eyeOf);
        // The check box carries its input's name with "Eye" added, such as "oldPasswordEye".
        auto* eye = dialog->findChild<QYkWidget::CheckBox*>(QString(eyeOf) + "Eye");
        ASSERT_NE(eye, nullptr);
        eye->click();
        for (const char* name : names)
            EXPECT_EQ(Input(dialog, name)->echoMode(),
                      qstrcmp(name, eyeOf) == 0 ? QLineEdit::Normal : QLineEdit::Password)
                << name;
        // Hides the text again, so each pass starts with all three inputs masked.
        eye->click();
        EXPECT_EQ(Input(dialog, eyeOf)->echoMode(), QLineEdit::Password);
    }
}

TEST_F(AccountPanelTest, ValidChangeReachesTheServiceThenTheDialogClosesItself)
{
    StartService();
    // Created before the panel, so that it covers everything written while the passwords are
    // typed, sent and answered.
    DebugLog log;
    Open(user.id, QString::fromStdString(user.token));
    QPointer<AccountSetPwdView> dialog = OpenDialog();
    const QString newPassword = "Fresh#2468";
    Fill(dialog, kOldPassword, newPassword, newPassword);
    dialog->findChild<QYkWidget::TButton*>("confirm")->click();
    auto* notice = dialog->findChild<QWidget*>("doneHint");
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, kDeadlineMs));
    QElapsedTimer sinceNotice;
    sinceNotice.start();
    // The notice comes after the service's answer, so the new password must already be stored when
    // it shows.
    EXPECT_EQ(service->FindUser("alice").password, newPassword.toStdString());
    EXPECT_EQ(notice->y(), 50);
    // The notice may still be moving sideways when it becomes visible; its height is fixed at 50
    // and only x is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice->x() == (dialog->width() - notice->width()) / 2; }, 1000));
    EXPECT_TRUE(ShownErrors(dialog).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isHidden(); }, 5000));
    // The close comes from the dialog's own 1.5 s timer; a loose lower bound against closing at once.
    EXPECT_GT(sinceNotice.elapsed(), 1000);
    for (const QString& line : log.Lines()) {
        EXPECT_FALSE(line.contains(kOldPassword)) << line.toStdString();
        EXPECT_FALSE(line.contains(newPassword)) << line.toStdString();
    }
}

TEST_F(AccountPanelTest, WrongOldPasswordShowsTheServiceTextUnderTheConfirmation)
{
    StartService();
    Open(user.id, QString::fromStdString(user.token));
    AccountSetPwdView* dialog = OpenDialog();
    // The input passes all checks of the dialog, so the refusal comes from the service. The dialog
    // has no line of its own for such errors and stays open afterwards.
    Fill(dialog, "Wrong#1234", "Fresh#2468", "Fresh#2468");
    dialog->findChild<QYkWidget::TButton*>("confirm")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ShownErrors(dialog).isEmpty(); }, kDeadlineMs));
    EXPECT_EQ(ShownErrors(dialog).value("confirmationError"), U("原密码不正确"));
    EXPECT_EQ(service->FindUser("alice").password, kOldPassword);
    EXPECT_TRUE(dialog->isVisible());
}

// Closes the panel while the service is holding back its answer. The dialog and the panel have to
// go at once, while the worker stays until the answer is in and the change still takes effect.
TEST_F(AccountPanelTest, ClosingThePanelMidRequestDoesNotWaitForTheAnswer)
{
    StartService();
    // The service holds the change until the test lets it go.
    std::mutex mutex;
    std::condition_variable released;
    // The handler and the test thread both use these flags, so each access holds the mutex.
    bool arrived = false;
    bool letGo = false;
    bool answered = false;
    service->SetExtraHandler([&](const Fakes::HttpRequest& request) -> std::optional<Fakes::HttpResponse> {
        if (request.path.find("user/update-password") == std::string::npos)
            return std::nullopt;
        std::unique_lock<std::mutex> lock(mutex);
        arrived = true;
        // Gives up after 15 s. If close() waited for the answer, it would return only after this
        // had run out, with answered set, and the check after the close would fail.
        released.wait_for(lock, std::chrono::seconds(15), [&] { return letGo; });
        answered = true;
        // Hands the request on to the service's own handling, which then stores the new password.
        return std::nullopt;
    });
    Open(user.id, QString::fromStdString(user.token));
    // Taken while the panel still exists, because the worker is watched beyond the panel's end.
    QPointer<AccountLoginSystem> worker = panel->Worker();
    QPointer<AccountSetPwdView> dialog = OpenDialog();
    Fill(dialog, kOldPassword, "Fresh#2468", "Fresh#2468");
    dialog->findChild<QYkWidget::TButton*>("confirm")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return arrived;
        },
        kDeadlineMs));

    panel->close();
    // Back here while the service still holds the request: the close did not wait for it.
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(answered);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull() && dialog.isNull(); }, 5000));
    EXPECT_FALSE(worker.isNull());
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so the handler cannot miss the notification between testing letGo
        // and going to sleep.
        letGo = true;
    }
    released.notify_all();
    // The answer reaches no dialog; the worker goes once it is in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worker.isNull(); }, kDeadlineMs));
    EXPECT_EQ(service->FindUser("alice").password, "Fresh#2468");
}

}  // namespace
