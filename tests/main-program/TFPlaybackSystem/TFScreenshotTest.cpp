/*
 * Drives the playback system's screenshot function with hand-made pictures and checks three
 * results together: the returned flag, the files in a temporary folder and the sigGetScreenshotSuc
 * signal. SetUp points the picture path at that folder, installs fake players and starts playback,
 * so each test begins with playback running but no picture decoded. A test that wants a screenshot
 * must first deliver a frame, through Decoded() or onSigDecodedFrameV, because Screenshot() works
 * from the last picture received.
 */
#include "TFPlaybackFixture.h"

#include "SavePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace YK::Protocol::Device;

class TFScreenshotTest : public TFPlaybackFixture {
protected:
    bool NeedsRecordings() const override { return false; }

    void SetUp() override
    {
        TFPlaybackFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(folder.path() + "/").toString());
        system->SetPlayerFactory(players.Factory());
        TFCard::VideoInfo info;
        info.deviceId = kDeviceId;
        // The spy exists before the call, so a signal sent while StartPlay is still running is
        // counted too.
        QSignalSpy timer(system.get(), &TFPlaybackSystem::sigStartPlayTimer);
        Call([this, info] { system->StartPlay(false, info); });
        ASSERT_TRUE(WaitForSignals(timer));
    }

    // A decoded 64 x 48 I420 picture, as the video decoder hands it on.
    void Decoded()
    {
        FrameData picture;
        picture.type = 0;
        picture.width = 64;
        picture.height = 48;
        // 64 * 48 * 3 / 2 is 4608 bytes: 3072 of luma and 768 for each of the two chroma planes.
        picture.data.assign(64 * 48 * 3 / 2, '\x80');
        // The time signal marks the picture as handled. A failed ASSERT here leaves only this
        // helper, and the calling test carries on.
        QSignalSpy time(system.get(), &TFPlaybackSystem::sigTimeChanged);
        Call([this, picture] { system->onSigDecodedFrameV(picture); });
        ASSERT_TRUE(WaitForSignals(time));
    }

    // Sorted by name, "." comes before "_", so the plain name precedes its "_1" partner.
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
    FakePlayers players;
};

TEST_F(TFScreenshotTest, NothingBeforeTheFirstPicture)
{
    QSignalSpy saved(system.get(), &TFPlaybackSystem::sigGetScreenshotSuc);
    EXPECT_FALSE(system->Screenshot());
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(saved.size(), 0);
}

TEST_F(TFScreenshotTest, TwoInOneSecondGetNumberedNames)
{
    Decoded();
    QSignalSpy saved(system.get(), &TFPlaybackSystem::sigGetScreenshotSuc);
    // Two shots that straddle a second get two plain names: take the pair again then.
    QStringList files;
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (const QString& file : Files())
            QFile::remove(folder.filePath(file));
        ASSERT_TRUE(system->Screenshot());
        ASSERT_TRUE(system->Screenshot());
        files = Files();
        if (files.size() == 2 && files[1].endsWith("_1.jpg"))
            break;
    }
    ASSERT_EQ(files.size(), 2);
    const QString first = files[0];
    EXPECT_TRUE(QRegularExpression(QString("^%1-\\d{14}\\.jpg$").arg(kDeviceId)).match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(files[1], first.chopped(4) + "_1.jpg");
    for (const QString& file : files) {
        QImageReader reader(folder.filePath(file));
        EXPECT_EQ(reader.size(), QSize(64, 48));
        EXPECT_FALSE(reader.read().isNull());
    }
    // The spy also counts shots from repeated attempts, so there may be more than two signals.
    ASSERT_GE(saved.size(), 2);
    EXPECT_EQ(saved.back().at(0).value<QImage>().size(), QSize(64, 48));
}

TEST_F(TFScreenshotTest, AnUnwritableFolderFailsWithoutASignal)
{
    Decoded();
    // A picture is already present, so only the folder can make this shot fail.
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(folder.path() + "/missing/deeper/").toString());
    QSignalSpy saved(system.get(), &TFPlaybackSystem::sigGetScreenshotSuc);
    EXPECT_FALSE(system->Screenshot());
    EXPECT_EQ(saved.size(), 0);
    EXPECT_TRUE(Files().isEmpty());
}

// A 1080p picture is 3 MB: the page's copy and the last picture are the decoder's own.
TEST_F(TFScreenshotTest, ThePageGetsTheDecodersPictureUncopied)
{
    FrameData picture;
    picture.type = 0;
    picture.width = 64;
    picture.height = 48;
    picture.data.assign(64 * 48 * 3 / 2, '\x10');
    const SharedFrame decoded(std::move(picture));
    QSignalSpy shown(system.get(), &TFPlaybackSystem::sigGotFrameV);
    Call([this, decoded] { system->onSigDecodedFrameV(decoded); });
    ASSERT_TRUE(WaitForSignals(shown));
    // Equal addresses prove that the buffer was shared; equal contents alone would also pass for a
    // copy.
    EXPECT_EQ(shown.at(0).at(0).value<SharedFrame>()->data.data(), decoded->data.data());
    // The same argument must also be readable as a plain FrameData. If the variant could not
    // convert it, value() would return a default FrameData and the comparison would fail.
    EXPECT_EQ(shown.at(0).at(0).value<FrameData>().data, decoded->data);
    EXPECT_TRUE(system->Screenshot());
}
