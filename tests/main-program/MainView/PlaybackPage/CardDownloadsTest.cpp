// The main window joins the download bookkeeping to a real download worker and downloads window.
#include "DelDownloadFile.h"
#include "DownloadBook.h"
#include "DownloadSystem.h"
#include "DownloadView.h"
#include "PlaybackTabsFixture.h"
#include "SavePaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

class CardDownloadsTest : public PlaybackTabsFixture {
protected:
    void SetUp() override
    {
        PlaybackTabsFixture::SetUp();
        ASSERT_NE(Open(1, "token"), nullptr);
        downloads = std::make_unique<DownloadView>();
        view->ConnectDownloadBook(&worker, downloads.get());
    }
    void TearDown() override
    {
        downloads.reset();
        PlaybackTabsFixture::TearDown();
    }
    DownloadBook& Book() { return *view->m_downloadBook; }
    QList<DelDownloadFile*> Dialogs() const { return downloads->findChildren<DelDownloadFile*>(); }

    DownloadSystem worker;
    std::unique_ptr<DownloadView> downloads;
};

TEST_F(CardDownloadsTest, WorkerReportsAndRemovalReachTheFiles)
{
    EXPECT_TRUE(Book().DataFolder().startsWith(home.path() + "/Documents/Vyr/data/"));
    const DownloadBook::Job done = Book().Start(DownloadBook::Kind::CloudDisk, "clip", "clip");
    const DownloadBook::Job given = Book().Start(DownloadBook::Kind::CloudDisk, "given", "given");
    QFile file(done.tempPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("frames");
    file.close();

    // The worker's signals come queued from its thread.
    QMetaObject::invokeMethod(&worker, [this, done, given] {
        emit worker.sigDownloadOver(done.id);
        emit worker.sigDelFile(given.id);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(done.finalPath); }, 5000));
    // The give-up's removal runs on the file worker's thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(given.tempPath); }, 5000));

    // A second removal request while the question is open only raises it.
    emit downloads->sigDelFile(done.id);
    emit downloads->sigDelFile(done.id);
    ASSERT_EQ(Dialogs().size(), 1);
    QSignalSpy destroyed(Dialogs().at(0), &QObject::destroyed);
    emit Dialogs().at(0)->sigDelFile();
    Dialogs().at(0)->close();
    EXPECT_TRUE(destroyed.wait(5000));
    EXPECT_FALSE(QFileInfo::exists(done.finalPath));
    EXPECT_EQ(Book().Find(done.id), nullptr);
}
