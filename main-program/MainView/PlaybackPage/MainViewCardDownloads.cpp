// The meeting point of the download bookkeeping, the download worker and the downloads window.
#include "DelDownloadFile.h"
#include "DownloadBook.h"
#include "DownloadSystem.h"
#include "DownloadView.h"
#include "MainView.h"

// Links the three in a chain: the worker reports to the book, and the book tells the view which
// rows to add, update or remove.
void MainView::ConnectDownloadBook(DownloadSystem* worker, DownloadView* view)
{
    // The cancel function keeps the raw worker pointer, so the worker has to live as long as the
    // book may cancel.
    DownloadBook* book = m_downloadBook.get();
    // CancelDownload guards itself and must act at once, so it is called directly.
    book->SetCancelFunction([worker](int id) { worker->CancelDownload(id); });
    connect(worker, &DownloadSystem::sigDownProgressChange, book, &DownloadBook::OnProgress);
    connect(worker, &DownloadSystem::sigDownloadOver, book, &DownloadBook::OnCompleted);
    connect(worker, &DownloadSystem::sigDownloadFailed, book, &DownloadBook::OnFailed);
    connect(worker, &DownloadSystem::sigDelFile, book, &DownloadBook::OnGivenUp);

    connect(book, &DownloadBook::sigJobAdded, view, &DownloadView::AddDownload);
    connect(book, &DownloadBook::sigJobProgress, view, &DownloadView::DownloadProgress);
    connect(book, &DownloadBook::sigJobRowRemoved, view, &DownloadView::RemoveDownload);
    connect(view, &DownloadView::sigCancelDownload, book, &DownloadBook::OnCancel);
    // The path argument is ignored: the book opens its folder whichever row asked.
    connect(view, &DownloadView::sigOpenFile, book, [book](QString&) { book->OpenFolder(); });
    connect(view, &DownloadView::sigDelFile, this, [this, view](int id) { AskRemoveDownload(view, id); });
}

void MainView::AskRemoveDownload(DownloadView* view, int downloadId)
{
    // One question at a time: a request made while the dialog is visible only raises it, and the
    // new downloadId is dropped.
    if (m_delDownloadDialog && m_delDownloadDialog->isVisible()) {
        m_delDownloadDialog->raise();
        return;
    }
    auto* dialog = new DelDownloadFile(view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Dialog);
    // Turns the window's own closed signal into a QWidget close, which is what sets off
    // WA_DeleteOnClose.
    connect(dialog, &QYkWidget::Window::closed, dialog, &QWidget::close);
    DownloadBook* book = m_downloadBook.get();
    // The id is captured by value, so the answer applies to the row that was asked about.
    connect(dialog, &DelDownloadFile::sigSure, book, [book, downloadId] { book->Remove(downloadId, false); });
    connect(dialog, &DelDownloadFile::sigDelFile, book, [book, downloadId] { book->Remove(downloadId, true); });
    m_delDownloadDialog = dialog;
    dialog->show();
}
