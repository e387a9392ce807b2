#pragma once
// A main window on a temporary home whose settings page the tests drive through the window's
// own widgets and handlers, with the desktop's dialogs and file manager answered by seams.
#include "FrameFixture.h"

#include <QStringList>
#include <QUrl>

class ChangeLanguageView;
class CheckUpdateView;
class CloseLoopRecordHintView;
class GroupCombox;
class LeftBtnHintWidget;
class OpenLoopRecordHintView;

namespace QYkWidget {
class CheckBox;
class IButton;
class TButton;
class TextInput;
}  // namespace QYkWidget

class SetPageFixture : public FrameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Documents() const { return home.path() + "/Documents"; }
    QString DefaultUrl(const char* tail) const { return QUrl::fromLocalFile(Documents() + tail).toString(); }

    QYkWidget::TextInput* RecordPathInput() const { return view->m_recordPathInput; }
    QYkWidget::TButton* RecordChangeButton() const { return view->m_recordChangeButton; }
    QYkWidget::TButton* PicOpenButton() const { return view->m_picOpenButton; }
    QYkWidget::CheckBox* NotMessagesBox() const { return view->m_notMessagesBox; }
    QYkWidget::CheckBox* HintMusicBox() const { return view->m_hintMusicBox; }
    GroupCombox* LanguageChooser() const { return view->m_languageCombox; }
    GroupCombox* CloseChooser() const { return view->m_closeCombox; }
    QYkWidget::IButton* LoopSwitch() const { return view->m_loopSwitch; }
    QYkWidget::TButton* UpdateButton() const { return view->m_checkUpdateButton; }
    LeftBtnHintWidget* TipsBubble() const { return view->LoopTipsBubble(); }
    ChangeLanguageView* LanguageDialog() const { return view->m_changeLanguageView.data(); }
    CheckUpdateView* UpdateDialog() const { return view->m_checkUpdateView.data(); }
    CloseLoopRecordHintView* CloseLoopDialog() const { return view->m_closeLoopRecordHintView.data(); }
    OpenLoopRecordHintView* OpenLoopNotice() const { return view->m_openLoopRecordHintView.data(); }
    bool MinFlag() const;
    void ChooseLanguage(int index) const;
    void ChooseClose(int index) const;
    void FinishUpdateCheck(bool isCheck, const QString& url) const { view->OnCheckUpdateFinish(isCheck, url); }
    void ShowTips(bool show) const { view->OnLoopTipsHint(show); }

    // What the seams were asked for and answer.
    QString folderAnswer;
    QStringList openedUrls;
};

// The texts a widget shows through the toolkit's text labels, in child order.
QStringList TextsOf(const QWidget* widget);
