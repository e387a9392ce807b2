// Screenshots of a window's last picture, the picture saver and the free-space query,
// read back with QImageReader and QStorageInfo.
#include "DiskSpace.h"
#include "ManagerFixture.h"
#include "SaveFileSystem.h"
#include "SavePaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

using ScreenshotTest = ManagerFixture;

// The size QImageReader reads from a JPEG file, or an invalid size.
QSize JpegSize(const QString& path)
{
    // A file in another format, or one that cannot be opened, ends in the default QSize, which is
    // invalid and so equals no size a test expects.
    QImageReader reader(path);
    if (reader.format() != "jpeg")
        return {};
    // Decodes the whole picture instead of asking for the size alone; a failed decode gives a null
    // image of size 0x0, which fails the comparison too.
    return reader.read().size();
}

// The file name carries the time to the second, so a second shot within that second needs a suffix
// to keep the first one from being overwritten.
TEST_F(ScreenshotTest, WritesTheLastPictureAsJpegAndNumbersASecondInTheSameSecond)
{
    ASSERT_NE(StartWithPictures(kArea, kDevice, 5), nullptr);

    // Two shots in one second: retried when a second boundary fell between them.
    QStringList files;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Files of an earlier attempt would add to the count of two expected below.
        for (const QString& file : QDir(pictures.path()).entryList(QDir::Files))
            QFile::remove(pictures.filePath(file));
        const QString before = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
        ASSERT_TRUE(manager->Screenshot(kArea, kDevice));
        ASSERT_TRUE(manager->Screenshot(kArea, kDevice));
        const QString after = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
        // Sorting by name puts the unsuffixed file first, because '.' comes before '_'.
        files = QDir(pictures.path()).entryList(QDir::Files, QDir::Name);
        // Equal readings on both sides of the calls show that no second boundary fell between the
        // shots. After three failed attempts the checks run on the last pair anyway.
        if (before == after)
            break;
    }
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    const QRegularExpression first(R"(^4711-(\d{14})\.jpg$)");
    const auto match = first.match(files[0]);
    ASSERT_TRUE(match.hasMatch()) << files[0].toStdString();
    // The stamp captured from the first name must return in the second: 4711-20240101120000.jpg
    // goes with 4711-20240101120000_1.jpg.
    EXPECT_EQ(files[1], QString("4711-%1_1.jpg").arg(match.captured(1)));
    for (const QString& file : files)
        EXPECT_EQ(JpegSize(pictures.filePath(file)), QSize(160, 90)) << file.toStdString();

    // At least two, not exactly two, because attempts that were thrown away have reported their
    // pictures as well.
    ASSERT_TRUE(probe->WaitFor([&] { return probe->screenshots.size() >= 2; }));
    EXPECT_EQ(probe->screenshots.back().first, kArea);
    EXPECT_EQ(probe->screenshots.back().second.size(), QSize(160, 90));
}

TEST_F(ScreenshotTest, DeviceRecordFormWritesIntoTheGivenFolder)
{
    ASSERT_NE(StartWithPictures(kArea, kDevice, 2), nullptr);
    QTemporaryDir elsewhere;
    YK::Protocol::Device::Info info;
    // The id is the only field filled in, so this form has to work without an address or a login
    // in the record. The prefix 99- below shows that the name is built from this id.
    info.id = 99;
    ASSERT_TRUE(manager->Screenshot(kArea, info, elsewhere.path()));
    const QStringList files = QDir(elsewhere.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("99-"));
    EXPECT_EQ(JpegSize(elsewhere.filePath(files[0])), QSize(160, 90));
    // The given folder replaces the configured one; nothing may be written to both.
    EXPECT_TRUE(QDir(pictures.path()).isEmpty());
}

// Each step removes the reason for the previous refusal, so the three false results come from
// three different causes: no session, no picture, no folder.
TEST_F(ScreenshotTest, NothingToWriteOrNowhereToWriteReturnsFalse)
{
    EXPECT_FALSE(manager->Screenshot(kArea, kDevice));  // no session
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(manager->Screenshot(kArea, kDevice));  // no picture yet
    FeedVideo(preview, 0, 1, 1700000000000);
    // Without this wait the last call could still be refused for want of a picture, and the path
    // would go untested.
    ASSERT_TRUE(WaitForPictures(kArea, 1));
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(pictures.path() + "/missing/").toString());
    EXPECT_FALSE(manager->Screenshot(kArea, kDevice));  // the JPEG cannot be written
    Deliver();
    EXPECT_TRUE(probe->screenshots.empty());
    EXPECT_TRUE(QDir(pictures.path()).isEmpty());
}

TEST(SaveFileSystemTest, SavesOnItsThreadAndReportsTheOutcome)
{
    QTemporaryDir folder;
    SaveFileSystem saver;
    std::vector<bool> finished;  // test thread only: the answers arrive queued
    // Lives on the test thread, so the queued connection runs the lambda there and the vector
    // needs no lock.
    QObject receiver;
    QObject::connect(&saver, &SaveFileSystem::sigSaveImageFinish, &receiver,
                     [&finished](bool ok) { finished.push_back(ok); }, Qt::QueuedConnection);
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    const QString good = folder.filePath("saved.jpg");
    // Both calls are posted from one thread to one object, so they run in this order and the
    // answers must come back as true, then false.
    QMetaObject::invokeMethod(&saver, "SaveImage", Qt::QueuedConnection, Q_ARG(QImage, image), Q_ARG(QString, good));
    QMetaObject::invokeMethod(&saver, "SaveImage", Qt::QueuedConnection, Q_ARG(QImage, image),
                              Q_ARG(QString, folder.filePath("no/such/folder.jpg")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 5000));
    EXPECT_EQ(finished, (std::vector<bool>{true, false}));
    EXPECT_EQ(JpegSize(good), QSize(64, 48));
}

TEST(DiskSpaceTest, StorageInfoAnswersForAFolderAndNotForAMissingOne)
{
    QTemporaryDir folder;
    const auto free = DiskSpace::FreeBytes(folder.path());
    ASSERT_TRUE(free.has_value());
    // Others write to the same disk meanwhile: the two readings are close, not equal.
    EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(QStorageInfo(folder.path()).bytesFree()), 512e6);
    // A missing folder gives no value, which callers can tell from a full disk; the gigabyte form
    // has no such state and answers 0.0.
    EXPECT_FALSE(DiskSpace::FreeBytes(folder.path() + "/missing").has_value());
    EXPECT_EQ(GetDiskFreeSpaceGB(folder.path() + "/missing"), 0.0);
    // A gigabyte is 2^30 bytes here: 5368709120 bytes give 5.0. The tolerance of 0.01 leaves about
    // 10.7 million bytes for writes between the two readings.
    EXPECT_NEAR(GetDiskFreeSpaceGB(folder.path()), static_cast<double>(*free) / (1 << 30), 0.01);
}

}  // namespace
