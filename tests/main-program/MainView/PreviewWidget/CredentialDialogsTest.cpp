// The device credential dialogs: the password rule through the dialog, the order of the checks,
// the busy state and its end, the inputs' limits and the eyes.
#include "CustomWidgetFixture.h"
#include "DebugLog.h"
#include "WidgetTestSupport.h"

#include "ChangeDevInfoView.h"
#include "SetPwdHintWidget.h"
#include "SetPwdView.h"
#include "accounttexts/AccountTexts.h"
#include "widgets/CheckBox.h"
#include "widgets/LoadingWidget.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/TitleBar.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace CustomWidgetTest;

namespace {

// The dialog uses this one text for both ways a new password can break the rule: too short, and
// right in length but of one character class, as with "12345678".
const QString kLengthRule = "密码由8~40位字母、数字或符号组成!";

// The inputs of the form in order: user name, old, new, confirmation.
QList<QYkWidget::TextInput*> Inputs(QWidget& dialog)
{
    // The tests address the inputs by index, so a further TextInput in a dialog would shift them
    // or break the size checks made after this call.
    return dialog.findChildren<QYkWidget::TextInput*>();
}

// The error lines in the order of the inputs.
QList<QYkWidget::Text*> ErrorLines(QWidget& dialog)
{
    QList<QYkWidget::Text*> lines;
    // The names stand in input order so that errors[i] belongs to inputs[i]; ShownError and the
    // expected line numbers in the tests depend on that pairing.
    for (const char* name : {"userNameError", "oldPasswordError", "newPasswordError", "confirmationError"}) {
        lines << dialog.findChild<QYkWidget::Text*>(name);
        EXPECT_TRUE(lines.last()) << name;
    }
    return lines;
}

// Open has to run first, since it fills the pointers and spies that the other helpers use. A test
// then calls Fill and Confirm, and reads the outcome from ShownError, Busy and the two spies.
class SetPwdViewTest : public ::testing::Test
{
protected:
    // With hasPassword the form is in change mode and reports through sigChangePwd; without it the
    // form is in set mode and reports through sigSetPwd.
    void Open(bool hasPassword, const QString& userName = "admin")
    {
        view = std::make_unique<SetPwdView>(userName, nullptr, hasPassword);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        inputs = Inputs(*view);
        // Set mode has four inputs too, with the old password's hidden, so the indices mean the
        // same in both modes.
        ASSERT_EQ(inputs.size(), 4);
        errors = ErrorLines(*view);
        setPwd = std::make_unique<QSignalSpy>(view.get(), &SetPwdView::sigSetPwd);
        changePwd = std::make_unique<QSignalSpy>(view.get(), &SetPwdView::sigChangePwd);
    }

    // setText replaces what the previous step left in the fields, so one open window can serve a
    // whole table of cases.
    void Fill(const QString& user, const QString& oldPassword, const QString& newPassword, const QString& confirmation)
    {
        inputs[0]->setText(user);
        inputs[1]->setText(oldPassword);
        inputs[2]->setText(newPassword);
        inputs[3]->setText(confirmation);
    }

    // The checks run inside the press, so the error lines and signal counts can be read as soon as
    // this returns.
    void Confirm() { Click(ButtonWithText(*view, "确认修改")); }

    // Index and text of the one error line shown, or -1 when none shows. A shown line sits 8 px
    // under its input.
    std::pair<int, QString> ShownError() const
    {
        std::pair<int, QString> shown{-1, QString()};
        for (int i = 0; i < errors.size(); ++i) {
            if (!errors[i]->isVisible())
                continue;
            // Two lines at once fail the test here, which also shows that a press has removed the
            // message of the press before it.
            EXPECT_EQ(shown.first, -1) << "a second line shows: " << i;
            shown = {i, errors[i]->GetText()};
            // The line may reach its place after it becomes visible, hence the wait of up to a
            // second. Both points are mapped to the window so they can be compared: under an input
            // 42 px high, the line's top is 50 px below the input's top.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return errors[i]->mapTo(view.get(), QPoint(0, 0)) ==
                           inputs[i]->mapTo(view.get(), QPoint(0, inputs[i]->height() + 8));
                },
                1000))
                << "line " << i << " is not under its input";
        }
        return shown;
    }

    // The tests call this before a press has been accepted, so the form must hold its
    // LoadingWidget from the start and merely show and hide it.
    LoadingWidget* Busy() const { return view->findChild<LoadingWidget*>(); }

    // Members are destroyed in reverse order, so the spies go before the view they listen to. The
    // pointers in inputs and errors belong to the view and must not be deleted here.
    std::unique_ptr<SetPwdView> view;
    QList<QYkWidget::TextInput*> inputs;
    QList<QYkWidget::Text*> errors;
    std::unique_ptr<QSignalSpy> setPwd;
    std::unique_ptr<QSignalSpy> changePwd;
};

QString Repeat(const char* unit, int times)
{
    return QString::fromLatin1(unit).repeated(times);
}

}  // namespace

// The dialogs have no rule of their own: a password passes the form's last step exactly when the
// shared rule takes it.
TEST_F(SetPwdViewTest, PasswordRuleIsTheSharedOne)
{
    // Most rejected texts are near a valid one: "abcd/1234" and "abcd 1234" add one character to
    // "abcd1234", and "abcdefgh" is long enough but has one class. The "!" in "abc!defg" passes
    // while the slash does not, so not every symbol is taken.
    const struct {
        const char* name;
        QString text;
        bool valid;
    } cases[] = {
        {"eight lower-case letters", "abcdefgh", false},
        {"letters and digits", "abcd1234", true},
        {"slash inserted", "abcd/1234", false},
        {"space inserted", "abcd 1234", false},
        {"41 characters", Repeat("a1", 20) + "b", false},
        {"40 characters of two classes", Repeat("a1", 20), true},
        {"letters and a symbol", "abc!defg", true},
        {"beyond ASCII", QString::fromUtf8("abcd1234é"), false},
    };
    Open(false);
    for (const auto& c : cases) {
        EXPECT_EQ(IsPasswordValid(c.text), c.valid) << c.name;
        // The confirmation field holds at most 40 characters, so the case with 41 can be tried on
        // the shared rule alone and not through the form.
        if (c.text.size() > 40)
            continue;
        // Cleared for each case, so that the count is 1 or 0 for this press and not a running
        // total. No ConfigFinish comes between the cases, so a press after an accepted one must
        // still run the checks.
        setPwd->clear();
        Fill("admin", "", c.text, c.text);
        Confirm();
        EXPECT_EQ(setPwd->count(), c.valid ? 1 : 0) << c.name;
        const auto shown = ShownError();
        if (c.valid) {
            EXPECT_EQ(shown.first, -1) << c.name;
        } else {
            EXPECT_EQ(shown, std::make_pair(2, kLengthRule)) << c.name;
        }
    }
}

TEST_F(SetPwdViewTest, ChecksInOrderOneMessageAtATime)
{
    // The first five rows break several checks at once, and the message tells which one comes
    // first: with all fields empty it is the user name's. An empty new password is reported under
    // the confirmation, before its length is looked at. From "new password short" on, a row breaks
    // one check, so these rows fix the message but not the order among the last checks.
    const struct {
        const char* step;
        QString user, oldPassword, newPassword, confirmation;
        int line;
        QString message;
    } cases[] = {
        {"user name empty", "", "", "", "", 0, "用户名不能为空!"},
        {"old password empty", "admin", "", "", "", 1, "原密码不能为空!"},
        {"old password wrong", "admin", "Stored12", "", "", 1, "原密码错误!"},
        {"confirmation empty", "admin", "stored12", "abcd1234", "", 3, "请输入确认密码!"},
        {"new password empty", "admin", "stored12", "", "abcd1234", 3, "请输入确认密码!"},
        {"new password short", "admin", "stored12", "abc1234", "abc1234", 2, kLengthRule},
        {"confirmation differs", "admin", "stored12", "abcd1234", "abcd12345", 3, "两次输入的密码不一致!"},
        {"new equals old", "admin", "stored12", "stored12", "stored12", 2, "新密码不能与原密码相同!"},
        {"one class only", "admin", "stored12", "12345678", "12345678", 2, kLengthRule},
    };
    Open(true);
    // This is the value the typed old password is compared with, so it must be set before the
    // first press. "Stored12" fails against it, which makes the comparison case-sensitive.
    view->SetOldPassword("stored12");
    for (const auto& c : cases) {
        Fill(c.user, c.oldPassword, c.newPassword, c.confirmation);
        Confirm();
        EXPECT_EQ(ShownError(), std::make_pair(c.line, c.message)) << c.step;
        EXPECT_TRUE(Busy()->isHidden()) << c.step;
    }
    EXPECT_EQ(changePwd->count(), 0);
    EXPECT_EQ(setPwd->count(), 0);

    // Declared before the accepted press so that the lines written during it can be searched:
    // neither the old nor the new password may turn up in the debug log.
    DebugLog log;
    Fill("operator", "stored12", "Fresh!pass1", "Fresh!pass1");
    Confirm();
    EXPECT_EQ(ShownError().first, -1);
    ASSERT_EQ(changePwd->count(), 1);
    // The signal carries the old password first, then the user name and the new password, unlike
    // the order of the fields on the form. A receiver that mixes them up would still compile, as
    // all three are strings.
    EXPECT_EQ(changePwd->at(0), (QList<QVariant>{"stored12", "operator", "Fresh!pass1"}));
    EXPECT_TRUE(Busy()->isVisible());
    for (const QString& line : log.Lines())
        EXPECT_FALSE(line.contains("Fresh!pass1") || line.contains("stored12")) << line.toStdString();

    // A failure shows under the confirmation; the next press hides it before checking again.
    view->ConfigFinish(false);
    EXPECT_TRUE(Busy()->isHidden());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(ShownError(), std::make_pair(3, QString("设置失败!")));
    Fill("operator", "stored12", "Fresh!pass1", "Fresh!pass2");
    Confirm();
    EXPECT_EQ(ShownError(), std::make_pair(3, QString("两次输入的密码不一致!")));
    Fill("operator", "stored12", "Fresh!pass1", "Fresh!pass1");
    // A second failure brings the message back under the confirmation, so the press below has
    // something to hide although its input is valid.
    view->ConfigFinish(false);
    Confirm();
    EXPECT_EQ(ShownError().first, -1);
    // The two accepted presses count; the one with "Fresh!pass2" in between adds nothing.
    EXPECT_EQ(changePwd->count(), 2);

    // Success closes the window.
    view->ConfigFinish(true);
    // The fixture still owns the view and reads it after the close, so closing must hide the
    // window without deleting it.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(ShownError().first, -1);
}

TEST_F(SetPwdViewTest, SetModeSkipsTheOldPassword)
{
    Open(false, "admin");
    EXPECT_EQ(view->size(), QSize(700, 452));
    // Equal minimum and maximum sizes mean the user cannot resize the window. Without the old
    // password's row it is 97 px lower than in change mode, 452 against 549.
    EXPECT_EQ(view->minimumSize(), view->maximumSize());
    EXPECT_FALSE(inputs[1]->isVisible());
    EXPECT_EQ(inputs[0]->text(), "admin");
    // A stored old password and an empty old field pass; new equal to old is not checked.
    view->SetOldPassword("abcd1234");
    Fill("admin", "", "abcd1234", "abcd1234");
    Confirm();
    EXPECT_EQ(ShownError().first, -1);
    ASSERT_EQ(setPwd->count(), 1);
    // Set mode sends the user name and the new password, with no old one in front.
    EXPECT_EQ(setPwd->at(0), (QList<QVariant>{"admin", "abcd1234"}));
    EXPECT_EQ(changePwd->count(), 0);
    // Its eye is not connected.
    auto* oldEye = inputs[1]->findChild<QYkWidget::CheckBox*>();
    ASSERT_TRUE(oldEye);
    // The input is hidden, so its eye cannot be reached with the pointer and is checked by code
    // instead.
    oldEye->SetChecked(true);
    EXPECT_EQ(inputs[1]->echoMode(), QLineEdit::Password);
}

TEST_F(SetPwdViewTest, ChangeModeLayout)
{
    Open(true, "user7");
    EXPECT_EQ(view->size(), QSize(700, 549));
    EXPECT_EQ(view->minimumSize(), view->maximumSize());
    auto* bar = view->findChild<QYkWidget::TitleBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 48);
    for (QYkWidget::TextInput* input : inputs) {
        EXPECT_TRUE(input->isVisible());
        EXPECT_EQ(input->size(), QSize(295, 42));
        EXPECT_FALSE(input->testAttribute(Qt::WA_InputMethodEnabled));
    }
    EXPECT_EQ(inputs[0]->text(), "user7");
    EXPECT_EQ(inputs[0]->maxLength(), 31);
    EXPECT_EQ(inputs[0]->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(inputs[3]->maxLength(), 40);
    // The fields line up one under the other.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(inputs[i]->mapTo(view.get(), QPoint(0, 0)).x(), inputs[0]->mapTo(view.get(), QPoint(0, 0)).x());
    EXPECT_EQ(inputs[0]->mapTo(view.get(), QPoint(0, 0)).x(), 10 + 202);

    // Each eye shows its own input in clear while checked.
    for (int i = 1; i < 4; ++i) {
        // Searching below the input finds its own eye, as each eye is a child of the field it
        // controls.
        auto* eye = inputs[i]->findChild<QYkWidget::CheckBox*>();
        ASSERT_TRUE(eye);
        EXPECT_EQ(eye->x(), 261);
        EXPECT_EQ(inputs[i]->echoMode(), QLineEdit::Password);
        QTest::mouseClick(eye, Qt::LeftButton);
        EXPECT_EQ(inputs[i]->echoMode(), QLineEdit::Normal);
        // QLineEdit sets this attribute itself when the echo mode changes, so the input method has
        // to be off after the switch as well as at the start.
        EXPECT_FALSE(inputs[i]->testAttribute(Qt::WA_InputMethodEnabled));
        for (int j = 1; j < 4; ++j) {
            if (j != i) {
                EXPECT_EQ(inputs[j]->echoMode(), QLineEdit::Password);
            }
        }
        // Masking the field again lets the next round start with all three passwords hidden, which
        // the inner loop relies on.
        QTest::mouseClick(eye, Qt::LeftButton);
        EXPECT_EQ(inputs[i]->echoMode(), QLineEdit::Password);
    }
}

TEST(ChangeDevInfoView, OpensWithAdminAndTakesNoSpaces)
{
    ChangeDevInfoView view(1234567, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.size(), QSize(362, 382));
    QStringList texts;
    for (auto* text : view.findChildren<QYkWidget::Text*>())
        texts << text->GetText();
    EXPECT_TRUE(texts.contains("用户或密码错误"));
    EXPECT_TRUE(texts.contains("(ID:1234567)"));

    const QList<QYkWidget::TextInput*> inputs = Inputs(view);
    ASSERT_EQ(inputs.size(), 2);
    QYkWidget::TextInput* user = inputs[0];
    QYkWidget::TextInput* password = inputs[1];
    EXPECT_EQ(user->text(), "admin");
    EXPECT_EQ(password->text(), "");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(user->size(), QSize(282, 42));
    EXPECT_FALSE(user->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(password->testAttribute(Qt::WA_InputMethodEnabled));

    user->clear();
    // Typed key by key, because the filter for spaces and tabs is about keystrokes: the space and
    // the tab are dropped and "adminx" remains.
    QTest::keyClicks(user, "ad min\tx");
    EXPECT_EQ(user->text(), "adminx");
    user->clear();
    // Of 40 typed characters the first 31 stay; the password below keeps 40 of 50.
    QTest::keyClicks(user, Repeat("u", 40));
    EXPECT_EQ(user->text(), Repeat("u", 31));
    QTest::keyClicks(password, "p w");
    EXPECT_EQ(password->text(), "pw");
    password->clear();
    QTest::keyClicks(password, Repeat("p", 50));
    EXPECT_EQ(password->text(), Repeat("p", 40));

    // The eye sits inside the input's right end.
    auto* eye = password->findChild<QYkWidget::CheckBox*>();
    ASSERT_TRUE(eye);
    // QRect::right() is the last column inside the rectangle, hence the 1; the 10 is the gap that
    // remains. In an input 282 px wide the eye would end at column 271.
    EXPECT_EQ(eye->geometry().right(), password->width() - 1 - 10);
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
}

TEST(ChangeDevInfoView, OkEmitsUncheckedThenCloses)
{
    for (const QString caption : {"确定", "取消"}) {
        ChangeDevInfoView view(5, nullptr);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        SignalLog log;
        // The expected names also include sigChangeDevInfo, so the list passed here adds to the
        // signals the log follows anyway. One log for both is what makes their order testable.
        log.Watch(&view, {"closed()"});
        const QList<QYkWidget::TextInput*> inputs = Inputs(view);
        // With the user name emptied and the password empty from the start, OK still sends both
        // strings, so the receiver has to cope with empty ones.
        inputs[0]->clear();
        QSignalSpy changed(&view, &ChangeDevInfoView::sigChangeDevInfo);
        Click(ButtonWithText(view, caption));
        if (caption == "确定") {
            // The data goes out before the window closes; cancelling gives the close alone.
            EXPECT_EQ(log.names, (QStringList{"sigChangeDevInfo", "closed"}));
            ASSERT_EQ(changed.count(), 1);
            EXPECT_EQ(changed.at(0), (QList<QVariant>{"", ""}));
        } else {
            EXPECT_EQ(log.names, QStringList{"closed"});
        }
        EXPECT_FALSE(view.isVisible());
    }
}

TEST(SetPwdHintWidget, SetPasswordEmitsThenCloses)
{
    SetPwdHintWidget hint(nullptr);
    hint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
    EXPECT_EQ(hint.size(), QSize(430, 246));
    QStringList texts;
    for (auto* text : hint.findChildren<QYkWidget::Text*>())
        texts << text->GetText();
    EXPECT_TRUE(texts.contains("密码安全提示"));
    EXPECT_TRUE(texts.contains("当前未设置密码,设置密码,"));
    EXPECT_TRUE(texts.contains("进一步提高设备的隐私安全!"));
    QAbstractButton* button = ButtonWithText(hint, "设置密码");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->size(), QSize(100, 36));
    // The mapped point is the column just after the button's right edge, at 390 in a window 430 px
    // wide.
    EXPECT_EQ(button->mapTo(&hint, QPoint(button->width(), 0)).x(), 430 - 10 - 30);
    SignalLog log;
    log.Watch(&hint, {"closed()"});
    Click(button);
    EXPECT_EQ(log.names, (QStringList{"sigSetPwd", "closed"}));
    // The hint lives on the stack, so its close must not delete it.
    EXPECT_FALSE(hint.isVisible());
}
