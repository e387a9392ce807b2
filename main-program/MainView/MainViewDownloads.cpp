// The main window's side of the download manager: opening it, cancelling every download on
// close. Its count of unfinished downloads reaches the left bar's badge through
// SetDownloadCount.
#include "MainView.h"

#include "DownloadView.h"

void MainView::ShowDownloadView()
{
    if (m_downloadView->isHidden()) {
        m_downloadView->show();
        return;
    }
    m_downloadView->setWindowState(m_downloadView->windowState() & ~Qt::WindowMinimized);
    m_downloadView->raise();
    m_downloadView->activateWindow();
}

void MainView::ClearDownloads()
{
    m_downloadView->ClearAll();
}
