/*
 * Prepares the settings folder, service addresses, client id and exit handling that a log-in
 * window picks up, then opens and drives the window for the tests. SetUp runs before Open, which
 * hands over the shared word made there. Much of this state is static or in the environment and
 * outlives a test, so TearDown closes the window first and then resets it.
 */
#include "LoginViewFixture.h"

#include "CompositeWidget.h"
#include "IniReader.h"
#include "appcommon/HandOver.h"
#include "utility/Config.h"
#include "widgets/CheckBox.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTimerEvent>

void LoginViewFixture::SetUp()
{
    // The base class comes first, because the service and the user changed next are its own.
    LoginTest::Fixture::SetUp();
    user.mobile = kFullNumber;
    service->UpdateUser(user);
    ASSERT_TRUE(home.isValid());
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/config");
    YK::Utility::Config::Override("agreement.pageUrl", service->baseUrl() + "Agreement/index.php");
    mainProgram = std::make_unique<SiblingStub>(home.path() + "/bin", "Vyr");
    HandOver::SetSiblingFolder(home.path() + "/bin");
    // The seam records the exit code instead; exitCode stays -1 until the window asks to exit.
    HandOver::SetExitSeam([this](int code) { exitCode = code; });
    LoginView::SetClientIdSource([] { return QStringLiteral("02:42:ac:11:00:02"); });
    // The tests send the countdown's ticks.
    LoginView::SetCountdownTickMs(3600 * 1000);
    word = std::make_unique<SharedWord>(home.path() + "/run");
    ASSERT_TRUE(word->Hold(0));
}

void LoginViewFixture::TearDown()
{
    Close();
    LoginView::SetClientIdSource({});
    LoginView::SetCountdownTickMs(0);
    HandOver::SetExitSeam({});
    HandOver::SetSiblingFolder({});
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    LoginTest::Fixture::TearDown();
}

LoginView* LoginViewFixture::Open()
{
    view = new LoginView;
    view->SetSharedWord(word.get());
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    // Gives the word a value other than 0, so that a later 0 shows it was reset.
    word->Write(quint32(view->winId()));
    return view;
}

void LoginViewFixture::Close()
{
    // The QPointer turns null on deletion, so the Close in TearDown does nothing after a test has
    // already closed the window.
    delete view.data();
}

std::optional<QString> LoginViewFixture::Ini(const QString& key) const
{
    return ReadIniWithPython(home.path() + "/config/Quintavo/Vyr.ini", key);
}

void LoginViewFixture::TypePhoneLogin(const QString& number, const QString& password, bool autoLogin)
{
    view->PhoneInput()->LineEdit()->setFocus();
    QTest::keyClicks(view->PhoneInput()->LineEdit(), number);
    QTest::keyClicks(view->PhonePassword(), password);
    // A click toggles the box, so it is made only when the state differs from the one wanted.
    if (autoLogin != view->PhoneAutoLoginBox()->IsChecked())
        view->PhoneAutoLoginBox()->click();
    if (!view->PhoneAgreementBox()->IsChecked())
        view->PhoneAgreementBox()->click();
}

bool LoginViewFixture::WaitForPhoneHint(const QString& text) const
{
    // The window may be gone while events run, hence the test of view in each round.
    return QTest::qWaitFor([&] { return view && view->PhoneHint()->GetText() == text; }, LoginTest::kDeadlineMs);
}

bool LoginViewFixture::WaitForHint(const QYkWidget::Text* hint, const QString& text)
{
    return QTest::qWaitFor([&] { return hint->GetText() == text; }, LoginTest::kDeadlineMs);
}

void LoginViewFixture::Tick(int timerId) const
{
    QTimerEvent tick(timerId);
    // sendEvent delivers at once, so the tick has been handled on return.
    QCoreApplication::sendEvent(view.data(), &tick);
}

QYkWidget::TButton* LoginViewFixture::VisibleButton(const QString& text) const
{
    // Pages that are not showing may hold a button with the same text; isVisible rules them out.
    for (auto* button : view->findChildren<QYkWidget::TButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}
