// The main window's side of the download manager: opening it, cancelling every download on
// close. Its count of unfinished downloads reaches the left bar's badge through
// SetDownloadCount.
#include "MainView.h"

void MainView::ShowDownloadView() {}

void MainView::ClearDownloads() {}
