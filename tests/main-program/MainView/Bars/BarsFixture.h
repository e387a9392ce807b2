#pragma once
// A main window whose bars the tests drive: the frame fixture, and the window's private bar state
// (entries, buttons, the pages' state that the bars read) reached as its friend.
#include "AccountView.h"
#include "FrameFixture.h"

#include <QStackedLayout>

#include <functional>

class DownloadView;
class NumHintWidget;
class QSignalSpy;
class SwitchTButton;
class TextHintWidget;

namespace QYkWidget {
class CheckBox;
class IButton;
class TButton;
class TitleBar;
}  // namespace QYkWidget

class BarsFixture : public FrameFixture {
protected:
    void TearDown() override;

    QYkWidget::IButton* Entry(int index) const { return view->m_leftBarCells.value(index).button; }
    int Selected() const { return view->leftBarCurSel(); }
    void Click(int entry) const;
    QYkWidget::IButton* DownloadButton() const { return view->m_downloadButton; }
    NumHintWidget* DownloadBadge() const { return view->m_downloadBadge; }
    void SetDownloadCount(int count) const { view->SetDownloadCount(count); }
    QYkWidget::TButton* UserNameButton() const { return view->m_userNameButton; }
    QYkWidget::CheckBox* UserIcon() const { return view->m_userIcon; }
    AccountView* Panel() const { return view->m_accountView.data(); }
    void PressClose() const;
    DownloadView* Downloads() const;

    SwitchTButton* PreviewTabs() const { return view->m_previewTabs; }
    QWidget* DevInfoBackButton() const;
    void SetMessageFilter(const QString& deviceId, int pageNum) const;
    // A stand-in saved-files stack of four pages showing page index.
    void ShowMyFilePage(int index);
    // The window-to-device tables as the preview page fills them.
    void ShowDevice(int window, int devId) const;
    void SetRecordingSeconds(int devId, int seconds) const { view->m_recordingSeconds[devId] = seconds; }
    // The preview page's hint that a recording is too short to stop.
    TextHintWidget* PreviewTextHint() const;

    // The preview grid and its drag and full-screen state.
    QWidget* PreviewGrid() const { return view->m_previewGrid; }
    int DragTarget() const { return view->m_dragTarget; }
    bool IsFullScreen() const { return view->m_fullScreen; }
    QMargins GridMargins() const;
    // The message page's unread badge, which the bars read: shown with count, then hidden as
    // full screen leaves it.
    NumHintWidget* HiddenUnreadBadge(int count) const;

private:
    QWidget m_myFilePages;
};

// Records the order in which the window's page requests arrive.
QStringList RequestOrder(MainView* view, const std::function<void()>& action);
