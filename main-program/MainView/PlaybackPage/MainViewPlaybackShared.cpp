// What the memory-card page and the cloud-record tab share in the main window: full screen,
// the common volume, the window-width rule and the cloud busy flag.
#include "AudioOut.h"
#include "CardPlayback.h"
#include "CloudDevWidget.h"
#include "CloudRecordTab.h"
#include "NumHintWidget.h"
#include "PlaybackBottomBar.h"
#include "PlaybackPlayer.h"
#include "TextHintWidget.h"

#include <QStackedLayout>

// Clears everything but the video from the window. Each call needs a RestorePlaybackFullScreen
// before the next, or the zeroed margins would be saved as the originals.
void MainView::EnterPlaybackFullScreen(QWidget* bottomBar, const QList<QLayout*>& layouts)
{
    for (QWidget* badge : {static_cast<QWidget*>(m_unreadBadge), static_cast<QWidget*>(m_downloadBadge)})
        if (badge && !badge->isHidden())
            badge->hide();
    m_fullScreen = true;
    for (const char* name : {"topBar", "leftBar"})
        if (auto* bar = findChild<QWidget*>(QLatin1String(name)))
            bar->hide();
    if (m_leftStack && m_leftStack->currentWidget())
        m_leftStack->currentWidget()->hide();
    bottomBar->hide();
    m_playbackFullBar = bottomBar;
    m_playbackFullMargins.clear();
    for (QLayout* layout : layouts) {
        // The old margins are saved with their layout before being zeroed, so that each layout
        // gets its own back.
        m_playbackFullMargins.append({layout, layout->contentsMargins()});
        layout->setContentsMargins(0, 0, 0, 0);
    }
    showMaximized();
    if (m_escHint) {
        CentreInWindow(m_escHint);
        m_escHint->raise();
        m_escHint->ShowHint();
    }
}

// Puts back the bottom bar and the margins only. Both records are forgotten afterwards, so a
// second call changes nothing.
void MainView::RestorePlaybackFullScreen()
{
    if (m_playbackFullBar)
        m_playbackFullBar->show();
    m_playbackFullBar = nullptr;
    for (const auto& entry : qAsConst(m_playbackFullMargins))
        if (entry.first)
            entry.first->setContentsMargins(entry.second);
    m_playbackFullMargins.clear();
}

void MainView::SetPlaybackVolume(int volume)
{
    m_playbackVolume = volume;
    // Turns percent into a factor: 50 becomes 0.5. The value is stored even when there is no audio
    // output yet.
    if (m_audioOut)
        m_audioOut->SetVolume(volume / 100.0);
}

// Fits both bars, whichever page is in front, so neither has an old width when its page is shown.
void MainView::OnPlaybackResize()
{
    if (m_card)
        m_card->bar->FitWindowWidth(width());
    if (m_cloudTab)
        m_cloudTab->bar->FitWindowWidth(width());
}

void MainView::SetCloudBusy(bool busy)
{
    // Stored even without the device widget, which is only blocked from clicks if it exists.
    m_cloudBusy = busy;
    if (m_cloudDevWidget)
        m_cloudDevWidget->SetClickDisabled(busy);
}
