// The memory-card playback page (right stack page 2) and the download bookkeeping it holds
// for every page.
#include "DelFileSystem.h"
#include "DownloadBook.h"
#include "MainView.h"

#include <QStackedLayout>
#include <QStandardPaths>
#include <QUrl>

void MainView::InitPlaybackPage()
{
    // Downloads are written here and moved into the record folder once complete.
    const QString dataFolder =
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            QStringLiteral("/Vyr/data/"))
            .toLocalFile();
    m_downloadBook = std::make_unique<DownloadBook>(dataFolder);
    m_delFileSystem = std::make_unique<DelFileSystem>();
    connect(m_downloadBook.get(), &DownloadBook::sigDelFile, m_delFileSystem.get(), &DelFileSystem::DelFile,
            Qt::QueuedConnection);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("cardPlaybackPage"));
    m_rightStack->addWidget(page);
}
