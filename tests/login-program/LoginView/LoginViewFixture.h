#pragma once
// A log-in window against the fake account service, with its own settings store and shared
// word, a fixed client id, and a stand-in main program: a script that records its arguments,
// its environment and the settings file it finds.
#include "LoginFixture.h"
#include "LoginView.h"
#include "SiblingStub.h"
#include "appcommon/SharedWord.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QVariant>

namespace QYkWidget {
class TButton;
class Text;
}  // namespace QYkWidget

#include <optional>

class LoginViewFixture : public LoginTest::Fixture {
protected:
    // The number the fake knows the test user by, with its country code.
    static constexpr const char* kNumber = "13800000000";
    static constexpr const char* kFullNumber = "8613800000000";

    void SetUp() override;
    void TearDown() override;

    // A shown window; owned by the fixture.
    LoginView* Open();
    void Close();
    void SetIni(const QString& key, const QVariant& value) const { SetStoreValue(key, value); }
    std::optional<QString> Ini(const QString& key) const;
    bool WaitForMainProgram() const { return mainProgram->WaitForStart(); }
    QString Recorded(const QString& name) const { return mainProgram->Recorded(name); }
    std::optional<QString> RecordedIni(const QString& key) const { return mainProgram->RecordedIni(key); }
    // Types a phone log-in and ticks the agreement (and the auto-login box when asked).
    void TypePhoneLogin(const QString& number, const QString& password, bool autoLogin);
    // Waits until the phone page's hint shows text.
    bool WaitForPhoneHint(const QString& text) const;
    // Waits until hint shows text.
    static bool WaitForHint(const QYkWidget::Text* hint, const QString& text);
    // One tick of the window's timer id, as the event loop would deliver it.
    void Tick(int timerId) const;
    // The button with text on the page that shows; null when none shows.
    QYkWidget::TButton* VisibleButton(const QString& text) const;

    QTemporaryDir home;
    std::unique_ptr<SharedWord> word;
    std::unique_ptr<SiblingStub> mainProgram;
    QPointer<LoginView> view;
    int exitCode = -1;

private:
    QByteArray m_oldConfigHome;
};
