/*
 * Drives the settings page and compares what it shows, what it stores in the ini and what the
 * running program uses, such as SavePaths and the tray flag. Tests that need stored values write
 * them with SetIni before Open(0), so that the page starts from them. Later steps click buttons or
 * call the page's handlers, while a dialog's answer is given by emitting its sigSure or sigCancel.
 * No dialog button is pressed for that, so a test closes the dialog itself where a later step
 * needs it gone.
 */
#include "SetPageFixture.h"

#include "ChangeLanguageView.h"
#include "CheckUpdateView.h"
#include "CloseLoopRecordHintView.h"
#include "GroupCombox.h"
#include "LeftBtnHintWidget.h"
#include "OpenLoopRecordHintView.h"
#include "SavePaths.h"
#include "UpdateService.h"
#include "utility/Config.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/TextInput.h"

#include <QDir>
#include <QTest>

namespace {

using SetPageTest = SetPageFixture;

TEST_F(SetPageTest, FirstStartWritesTheDefaultsAndMakesBothFolders)
{
    Open(0);
    EXPECT_EQ(Ini("Path/recordPath"), DefaultUrl("/Vyr/Record/"));
    EXPECT_EQ(Ini("Path/picPath"), DefaultUrl("/Vyr/Screenshot/"));
    // Checked against a literal too, so that the result does not rest on DefaultUrl alone; the
    // closing slash belongs to the stored form.
    EXPECT_TRUE(Ini("Path/recordPath")->endsWith("/Vyr/Record/"));
    EXPECT_EQ(Ini("SystemConfig/notMessagesFlag"), "false");
    EXPECT_EQ(Ini("SystemConfig/hintMusicFlag"), "true");
    EXPECT_EQ(Ini("SystemConfig/minFlag"), "true");
    EXPECT_EQ(Ini("SystemConfig/openLoopRecordFlag"), "false");
    EXPECT_TRUE(QDir(Documents() + "/Vyr/Record").exists());
    EXPECT_TRUE(QDir(Documents() + "/Vyr/Screenshot").exists());
    EXPECT_EQ(RecordPathInput()->text(), DefaultUrl("/Vyr/Record/"));
    EXPECT_EQ(SavePaths::RecordPathUrl(), DefaultUrl("/Vyr/Record/"));
    EXPECT_FALSE(SavePaths::LoopRecording());
}

TEST_F(SetPageTest, StoredFoldersAreKeptAnEmptyOneUsesTheDefaultAndMissingFoldersAreMade)
{
    // Neither gone nor deeper exists yet, so the page has to make the parent folder as well.
    const QString mine = home.path() + "/gone/deeper/";
    SetIni("Path/recordPath", QUrl::fromLocalFile(mine).toString());
    SetIni("Path/picPath", QString());
    Open(0);
    EXPECT_EQ(SavePaths::RecordPathUrl(), QUrl::fromLocalFile(mine).toString());
    EXPECT_TRUE(QDir(mine).exists());
    EXPECT_EQ(SavePaths::PicturePathUrl(), DefaultUrl("/Vyr/Screenshot/"));
    EXPECT_TRUE(QDir(Documents() + "/Vyr/Screenshot").exists());
    // The default is used without being stored: an empty value stays empty, whereas a first start
    // writes the default into the ini.
    EXPECT_EQ(Ini("Path/picPath"), "");
}

TEST_F(SetPageTest, ChangingAFolderStoresItsFileUrlAndOpeningGoesToTheFileManager)
{
    Open(0);
    const QString before = *Ini("Path/recordPath");
    // An empty answer is how a folder dialog reports that nothing was chosen, and it must leave
    // the stored path alone.
    folderAnswer.clear();
    RecordChangeButton()->click();
    EXPECT_EQ(Ini("Path/recordPath"), before);

    const struct {
        QString answer;
        QString stored;
    } cases[] = {
        {home.path() + "/elsewhere", QUrl::fromLocalFile(home.path() + "/elsewhere").toString() + "/"},
        {"/", "file:////"},
    };
    for (const auto& c : cases) {
        folderAnswer = c.answer;
        RecordChangeButton()->click();
        EXPECT_EQ(Ini("Path/recordPath"), c.stored) << c.answer.toStdString();
        EXPECT_EQ(RecordPathInput()->text(), c.stored);
        EXPECT_EQ(SavePaths::RecordPathUrl(), c.stored);
    }
    PicOpenButton()->click();
    EXPECT_EQ(openedUrls, QStringList{DefaultUrl("/Vyr/Screenshot/")});
}

// Turning one box on turns the other off, but turning one off leaves the other as it is. The last
// click therefore ends with both flags false, which is an allowed state.
TEST_F(SetPageTest, TheMessageSwitchesAreExclusiveWhenOn)
{
    Open(0);
    ASSERT_TRUE(HintMusicBox()->IsChecked());
    NotMessagesBox()->click();
    EXPECT_TRUE(NotMessagesBox()->IsChecked());
    EXPECT_FALSE(HintMusicBox()->IsChecked());
    EXPECT_EQ(Ini("SystemConfig/notMessagesFlag"), "true");
    EXPECT_EQ(Ini("SystemConfig/hintMusicFlag"), "false");
    HintMusicBox()->click();
    EXPECT_FALSE(NotMessagesBox()->IsChecked());
    EXPECT_EQ(Ini("SystemConfig/notMessagesFlag"), "false");
    EXPECT_EQ(Ini("SystemConfig/hintMusicFlag"), "true");
    HintMusicBox()->click();
    EXPECT_EQ(Ini("SystemConfig/notMessagesFlag"), "false");
    EXPECT_EQ(Ini("SystemConfig/hintMusicFlag"), "false");
}

// Index 0 stands for minFlag true and index 1 for false. A choice must reach the running flag and
// the ini together, without a save step.
TEST_F(SetPageTest, TheCloseChooserWritesTheTrayChoice)
{
    Open(0);
    ASSERT_TRUE(MinFlag());
    ChooseClose(1);
    EXPECT_FALSE(MinFlag());
    EXPECT_EQ(Ini("SystemConfig/minFlag"), "false");
    ChooseClose(0);
    EXPECT_TRUE(MinFlag());
    EXPECT_EQ(Ini("SystemConfig/minFlag"), "true");
}

TEST_F(SetPageTest, LoopRecordingTurnsOnAtOnceAndOffOnlyWhenConfirmed)
{
    Open(0);
    LoopSwitch()->click();
    EXPECT_TRUE(SavePaths::LoopRecording());
    EXPECT_EQ(Ini("SystemConfig/openLoopRecordFlag"), "true");
    ASSERT_NE(OpenLoopNotice(), nullptr);
    EXPECT_TRUE(OpenLoopNotice()->isVisible());
    OpenLoopNotice()->close();

    // Asking to switch off changes nothing yet: recording stays on while the dialog is open and
    // after sigCancel, and only sigSure ends it.
    LoopSwitch()->click();
    ASSERT_NE(CloseLoopDialog(), nullptr);
    EXPECT_TRUE(SavePaths::LoopRecording());
    emit CloseLoopDialog()->sigCancel();
    EXPECT_TRUE(SavePaths::LoopRecording());
    EXPECT_EQ(Ini("SystemConfig/openLoopRecordFlag"), "true");
    CloseLoopDialog()->close();

    // The cancelled attempt left recording on, so this click asks for confirmation again instead
    // of switching on.
    LoopSwitch()->click();
    emit CloseLoopDialog()->sigSure();
    EXPECT_FALSE(SavePaths::LoopRecording());
    EXPECT_EQ(Ini("SystemConfig/openLoopRecordFlag"), "false");
}

TEST_F(SetPageTest, TheSameLanguageAsksNothingAndCancelPutsTheChooserBack)
{
    Open(0);
    // Entry 0 is the language in use, so no dialog is made and the pointer stays null; entry 2
    // differs and has to be confirmed first.
    ChooseLanguage(0);
    EXPECT_EQ(LanguageDialog(), nullptr);
    ChooseLanguage(2);
    ASSERT_NE(LanguageDialog(), nullptr);
    EXPECT_TRUE(LanguageDialog()->isVisible());
    emit LanguageDialog()->sigCancel();
    // The chooser already moved to entry 2 when it was picked, so a cancel has to set its text
    // back; the ini never left 0.
    EXPECT_TRUE(TextsOf(LanguageChooser()).contains("中文 (简体)"));
    EXPECT_EQ(Ini("AppLanguage/language"), "0");
}

TEST_F(SetPageTest, ALanguageChangeSavesEverythingBeforeTheLoginProgramStarts)
{
    Open(0);
    ChooseLanguage(2);
    ASSERT_NE(LanguageDialog(), nullptr);
    emit LanguageDialog()->sigSure();
    ASSERT_TRUE(WaitForLoginProgram());
    // The login program finds the new language already on disk.
    EXPECT_EQ(RecordedIni("AppLanguage/language"), "2");
    EXPECT_EQ(exitCode, 0);
    // Not a log-out: the automatic log-in stays as it was.
    EXPECT_EQ(RecordedIni("AutoFlag/autoFlag"), std::nullopt);
}

// A stored 3 is shown as the first entry, but opening the page must not write that entry's index
// back. The widths 210 and 100 are the ones to hold against the English test below.
TEST_F(SetPageTest, KoreanShowsTheFirstLanguageAndKeepsItsStoredValue)
{
    SetIni("AppLanguage/language", 3);
    Open(0);
    EXPECT_TRUE(TextsOf(LanguageChooser()).contains("中文 (简体)"));
    EXPECT_EQ(Ini("AppLanguage/language"), "3");
    EXPECT_EQ(CloseChooser()->width(), 210);
    EXPECT_EQ(UpdateButton()->width(), 100);
}

// Compared with the Korean case the chooser is 190 wide instead of 210 and the button 110 instead
// of 100. The bubble grows from 430, its width with the default language, to 612 at the same
// height of 72.
TEST_F(SetPageTest, EnglishWidensTheCloseChooserTheUpdateButtonAndTheBubble)
{
    SetIni("AppLanguage/language", 2);
    Open(0);
    EXPECT_EQ(CloseChooser()->width(), 190);
    EXPECT_EQ(UpdateButton()->width(), 110);
    EXPECT_EQ(TipsBubble()->size(), QSize(612, 72));
}

TEST_F(SetPageTest, TheTipsBubbleShowsBesideItsButton)
{
    Open(0);
    ShowTips(false);
    EXPECT_FALSE(TipsBubble()->isVisible());
    EXPECT_EQ(TipsBubble()->size(), QSize(430, 72));
    ShowTips(true);
    EXPECT_TRUE(TipsBubble()->isVisible());
    ShowTips(false);
    EXPECT_FALSE(TipsBubble()->isVisible());
}

// An offer counts only when its address is http or https, in either letter case. The file and
// javascript rows have isCheck true, yet end like the row without an update: the up-to-date
// message, and sigSure opens nothing. The second row opens in lower case because QUrl normalises
// the scheme.
TEST_F(SetPageTest, UpdateResultsOpenOnlyWebAddressesInOneDialog)
{
    Open(0);
    const struct {
        bool isCheck;
        QString url;
        QString message;
        QString button;
        QStringList opened;
    } cases[] = {
        {true, "http://127.0.0.1:1/Vyr-2.exe", "检测到最新版本!", "立即更新", {"http://127.0.0.1:1/Vyr-2.exe"}},
        {true, "HTTPS://127.0.0.1:1/Vyr-2.exe", "检测到最新版本!", "立即更新", {"https://127.0.0.1:1/Vyr-2.exe"}},
        {true, "file:///bin/sh", "当前版本已经是最新版本了!", "我知道了", {}},
        {true, "javascript:alert(1)", "当前版本已经是最新版本了!", "我知道了", {}},
        {false, "", "当前版本已经是最新版本了!", "我知道了", {}},
    };
    for (const auto& c : cases) {
        // The seam appends to this list, so each row starts empty and is compared with its own
        // addresses only.
        openedUrls.clear();
        FinishUpdateCheck(c.isCheck, c.url);
        ASSERT_NE(UpdateDialog(), nullptr);
        CheckUpdateView* first = UpdateDialog();
        // A second result while the first shows only raises it.
        FinishUpdateCheck(c.isCheck, c.url);
        EXPECT_EQ(UpdateDialog(), first);
        EXPECT_TRUE(TextsOf(first).contains(c.message)) << c.url.toStdString();
        const QList<QYkWidget::TButton*> buttons = first->findChildren<QYkWidget::TButton*>();
        QStringList buttonTexts;
        for (auto* b : buttons)
            buttonTexts << b->text();
        EXPECT_TRUE(buttonTexts.contains(c.button)) << buttonTexts.join(",").toStdString();
        emit first->sigSure();
        EXPECT_EQ(openedUrls, c.opened) << c.url.toStdString();
        // Closed so that the next row's result gets a dialog with its own text instead of raising
        // this one.
        first->close();
    }
}

TEST_F(SetPageTest, TheUpdateButtonAsksTheUpdateServiceOnLoopback)
{
    Fakes::UpdateService service;
    service.ConfigureClient();
    service.SetReply(Fakes::UpdateService::Offer("新版本", "New version", "http://127.0.0.1:1/Vyr-2.exe"));
    Open(0);
    UpdateButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return UpdateDialog() != nullptr; }, 20000));
    EXPECT_TRUE(TextsOf(UpdateDialog()).contains("检测到最新版本!"));
    emit UpdateDialog()->sigSure();
    EXPECT_EQ(openedUrls, QStringList{"http://127.0.0.1:1/Vyr-2.exe"});
    UpdateDialog()->close();

    // A reply that cannot be parsed is shown like having no update, not as an error.
    service.SetReply("not json");
    UpdateButton()->click();
    // The pointer may still be the first answer's dialog, so being non-null proves nothing here;
    // the new answer is known by a visible dialog with the other message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return UpdateDialog() && UpdateDialog()->isVisible() &&
                                             TextsOf(UpdateDialog()).contains("当前版本已经是最新版本了!"); },
                                20000));
    YK::Utility::Config::ClearOverrides();
}

}  // namespace
