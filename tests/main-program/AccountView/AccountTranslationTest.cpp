// The English translation covers every fixed text of the account panel and its password dialog.
#include "AccountSetPwdView.h"
#include "AccountView.h"
#include "CustomWidgetFixture.h"
#include "widgets/TButton.h"

#include <QLineEdit>

using namespace CustomWidgetTest;

using AccountEnglish = EnglishFixture;

// Gathers the texts that the panel and the dialog show under the English fixture, clicking confirm
// after several password inputs, and expects no Han character in them.
TEST_F(AccountEnglish, EveryFixedTextIsTranslated)
{
    AccountView panel(7, "alice", "tok", nullptr);
    for (const QString& text : VisibleTexts(panel))
        EXPECT_FALSE(HasHan(text)) << "panel: " << text.toStdString();

    AccountSetPwdView dialog("alice");
    // Starts with the texts shown before any click; each pass appends a snapshot, so a message
    // replaced later is still checked.
    QStringList texts = VisibleTexts(dialog);
    auto* confirm = dialog.findChild<QYkWidget::TButton*>("confirm");
    const QString inputs[][3] = {{"", "", ""},
                                 {"Old#12345", "New#12345", ""},
                                 {"Old#12345", "New#12345", "New#12346"},
                                 {"Old#12345", "Old#12345", "Old#12345"}};
    for (const auto& in : inputs) {
        dialog.findChild<QLineEdit*>("oldPassword")->setText(in[0]);
        dialog.findChild<QLineEdit*>("newPassword")->setText(in[1]);
        dialog.findChild<QLineEdit*>("confirmation")->setText(in[2]);
        confirm->click();
        texts << VisibleTexts(dialog);
    }
    for (const QString& text : texts)
        EXPECT_FALSE(HasHan(text)) << "dialog: " << text.toStdString();
    // Without this, the Han check would also pass if the clicks brought up no message at all.
    EXPECT_TRUE(texts.contains("The two passwords do not match!"));
}
