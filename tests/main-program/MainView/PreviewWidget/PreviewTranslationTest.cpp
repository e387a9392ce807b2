// The English translation compiled from the project's .ts file covers every fixed text of the
// preview window, its hints and the credential dialogs.
#include "PreviewFixture.h"

#include "ChangeDevInfoView.h"
#include "PlayingHereHint.h"
#include "PreviewWidget.h"
#include "ScreenshotSucHint.h"
#include "SetPwdHintWidget.h"
#include "SetPwdView.h"
#include "widgets/TextInput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace PreviewTest;
using CustomWidgetTest::HasHan;
using CustomWidgetTest::VisibleTexts;

namespace {

// Both tests run with the compiled English file installed, so every widget they build finds its
// texts through it. A Chinese character left in a widget's text then means that text has no
// English entry.
class PreviewEnglish : public PreviewFixture
{
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no text is judged
        // without the translation.
        ASSERT_TRUE(translator.load(":/Language/en.qm"));
        QCoreApplication::installTranslator(&translator);
    }

    void TearDown() override
    {
        // The base teardown runs while English is still installed. The translator goes last, as
        // the reverse of SetUp.
        PreviewFixture::TearDown();
        QCoreApplication::removeTranslator(&translator);
    }

    void ExpectEnglish(QWidget& widget, const char* what)
    {
        // The expectation is not fatal, so one run lists each untranslated text and not just the
        // first.
        for (const QString& text : VisibleTexts(widget))
            EXPECT_FALSE(HasHan(text)) << what << ": " << text.toStdString();
    }

    QTranslator translator;
};

}  // namespace

TEST_F(PreviewEnglish, WindowTextsAreTranslated)
{
    Open(400, 300, 2);
    window->ShowConnecting();
    EXPECT_TRUE(LabelShows(Tag(), "Connecting...", QColor("#FFFFFF")));
    // The compact form words some reasons differently from the grid modes, so each of the three
    // reasons is shown in both forms, six pages in all.
    for (const int mode : {3, PreviewWidget::kCompactMode}) {
        for (const int type : {0, 1, 2}) {
            window->SetFailedType(type, mode);
            ExpectEnglish(*window, "failed page");
        }
    }
    EXPECT_TRUE(LabelShows(Tag(), "Offline", QColor("#F78438")));
    window->SetDisplay(SolidFrame(16, 16, 81, 90, 240), 16, 16);
    EXPECT_TRUE(LabelShows(Tag(), "Online", QColor("#FFFFFF")));

    // Screenshot and recording messages in the normal and the compact form give four toasts to
    // compare.
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    window->ScreenshotSuc(picture, 3);
    window->StopRecord(picture, 3);
    window->ScreenshotSuc(picture, PreviewWidget::kCompactMode);
    window->StopRecord(picture, PreviewWidget::kCompactMode);
    for (auto* toast : window->findChildren<ScreenshotSucHint*>())
        EXPECT_FALSE(HasHan(toast->GetText())) << toast->GetText().toStdString();
    window->PlayingHere(3);
    ExpectEnglish(*window->findChild<PlayingHereHint*>(), "playing here");
}

TEST_F(PreviewEnglish, DialogTextsAreTranslated)
{
    const std::function<QWidget*()> makers[] = {
        [] { return new ChangeDevInfoView(3, nullptr); },
        [] { return new SetPwdHintWidget(nullptr); },
        [] { return new SetPwdView("admin", nullptr, true); },
    };
    for (const auto& make : makers) {
        // The dialogs have no parent, so the pointer owns each one and deletes it before the next
        // is made.
        std::unique_ptr<QWidget> dialog(make());
        ExpectEnglish(*dialog, dialog->metaObject()->className());
    }
    // The messages of the checks, one step after the other.
    const struct {
        // Each row is meant to reach a different check. The old password matches from the fourth
        // row on, the sixth has a confirmation one digit too long, the seventh repeats the old
        // password and the last is digits only.
        QString user, oldPassword, newPassword, confirmation;
    } steps[] = {
        {"", "", "", ""},
        {"a", "", "", ""},
        {"a", "wrong", "", ""},
        {"a", "oldpass1", "", ""},
        {"a", "oldpass1", "abc", "abc"},
        {"a", "oldpass1", "abcd1234", "abcd12345"},
        {"a", "oldpass1", "oldpass1", "oldpass1"},
        {"a", "oldpass1", "12345678", "12345678"},
    };
    for (const bool changeMode : {true, false}) {
        SetPwdView form("", nullptr, changeMode);
        form.SetOldPassword("oldpass1");
        form.show();
        auto formFields = form.findChildren<QYkWidget::TextInput*>();
        // The indexes below rely on exactly four fields, found in the order user, old password,
        // new password, confirmation.
        ASSERT_EQ(formFields.size(), 4);
        for (const auto& s : steps) {
            formFields[0]->setText(s.user);
            formFields[1]->setText(s.oldPassword);
            formFields[2]->setText(s.newPassword);
            formFields[3]->setText(s.confirmation);
            // The button is looked up by its English text, so this step depends on the translation
            // too.
            CustomWidgetTest::Click(CustomWidgetTest::ButtonWithText(form, "Confirm"));
            ExpectEnglish(form, "check message");
        }
        form.ConfigFinish(false);
        ExpectEnglish(form, "failure message");
    }
}
