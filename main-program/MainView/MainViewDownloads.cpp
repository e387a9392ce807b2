// The main window's side of the download manager: opening it, cancelling every download on
// close, ending them with the program. Its count of unfinished downloads reaches the left
// bar's badge through SetDownloadCount.
#include "MainView.h"

#include "DownloadBook.h"
#include "DownloadSystem.h"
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

void MainView::EndDownloads()
{
    if (!m_downloadBook)
        return;
    // The worker lets go of the files first: a transfer still running would write them again.
    m_downloadBook->SetCancelFunction({});
    m_downloadSystem.reset();
    m_downloadBook->DropUnfinished();
}
