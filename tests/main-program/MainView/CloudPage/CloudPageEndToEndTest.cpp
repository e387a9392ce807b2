// The cloud service page against the fake account and cloud-disk services on loopback, with the
// thumbnails served by python's http.server as solid-colour JPEGs, one colour per recording.
#include "CloudPageFixture.h"

#include "AccountService.h"
#include "CloudDevWidget.h"
#include "CloudDiskPlayWidget.h"
#include "CloudDiskService.h"
#include "CloudItemWidget.h"
#include "CloudVideoWidget.h"
#include "DownloadBook.h"
#include "FakeHttpServer.h"
#include "ServedRecording.h"
#include "VideoItemWigdet.h"
#include "render/GLYuvWidget.h"
#include "utility/Config.h"
#include "widgets/IButton.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <json/value.h>

#include <memory>
#include <optional>

namespace {

using Svc = Fakes::CloudDiskService;

constexpr int32_t kDevice = 5200300;
constexpr int kWaitMs = 30000;
constexpr int64_t kRecTime = 1590999000;
constexpr int64_t kServerTime = 1765000000;

// One cloud recording as the tests describe it. The time is a plain number without a leading zero,
// so 81000 is 08:10:00, and the colour names both the picture and its file.
struct Recording {
    int32_t id;
    int32_t time;  // hhmmss
    const char* colour;
};

// 2020-06-01: two hours; 2020-06-09: one hour. Tile j of an hour is its j-th recording.
const Recording kFirstDay[] = {{1, 81000, "0xFF0000"}, {2, 84000, "0x00FF00"}, {3, 90500, "0x0000FF"}};
// Both times fall into hour 10, so this day has one block of two tiles, where the first day has
// hour 8 with two and hour 9 with one.
const Recording kSecondDay[] = {{11, 100000, "0xFFFF00"}, {12, 103000, "0x00FFFF"}};

// JPEG is lossy, so each channel may be off by up to 39. The test colours differ by 255 in at
// least one channel and can't be mistaken for each other.
bool Near(QRgb pixel, const QColor& colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 40 && qAbs(qGreen(pixel) - colour.green()) < 40 &&
           qAbs(qBlue(pixel) - colour.blue()) < 40;
}

// Writes one single-colour frame named after its colour, such as 0xFF0000.jpg. Its 118x64 size is
// the one TilesShow expects of a thumbnail.
QString MakeJpeg(const QString& folder, const QString& colour)
{
    const QString path = QDir(folder).filePath(colour + ".jpg");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=" + colour + ":s=118x64", "-frames:v",
                            "1", "-q:v", "2", path});
    EXPECT_TRUE(ffmpeg.waitForFinished(30000));
    EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    return path;
}

// python3 -m http.server on 127.0.0.1 over a folder, on the port it picks itself.
class PythonHttpServer {
public:
    explicit PythonHttpServer(const QString& folder)
    {
        // Merged so that the announcement is found whichever stream python writes it to.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The -u switches off output buffering; without it the port line could sit in python's
        // buffer until the wait ran out. Port 0 lets the system choose a free one.
        m_process.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
        const QRegularExpression announce(QStringLiteral("port (\\d+)"));
        // A server that never says its port leaves port() at 0, which the test checks.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // Output can arrive in pieces, so it is collected and the whole text is searched
                // each time.
                m_output += QString::fromLocal8Bit(m_process.readAll());
                const auto match = announce.match(m_output);
                if (match.hasMatch())
                    m_port = match.captured(1).toInt();
                return m_port != 0;
            },
            kWaitMs));
    }
    ~PythonHttpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }
    QString Url(const QString& name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name); }

private:
    QProcess m_process;
    QString m_output;
    int m_port = 0;
};

}  // namespace

// Sets up one user with two devices, the first holding recordings on two days. Each recording
// exists as a list entry, a playable clip and a download, while the tests choose what serves the
// thumbnails. The served clip is shared by the whole suite; the services and the picture folder
// are made anew for each test.
class CloudPageEndToEndTest : public CloudPageFixture {
protected:
    static void SetUpTestSuite()
    {
        s_clip = new ServedRecording(3, kRecTime, kServerTime);
        ASSERT_TRUE(s_clip->ok());
    }
    static void TearDownTestSuite() { delete s_clip; }

    void SetUp() override
    {
        CloudPageFixture::SetUp();
        ASSERT_TRUE(pictures.isValid());
        accounts.ConfigureClient();
        user = accounts.AddUser("erin", "Secret#789");
        // The disk service is built from the id and token that the account service has just given
        // out, so the user has to be added first.
        disk = std::make_unique<Svc>(user.id, user.token);
        // Bucket 0 has to be the same here, in the user's record and in each file entry, as that
        // index leads from an account to its disk.
        accounts.SetBucket(0, disk->Bucket());
        user.bucket = 0;
        accounts.UpdateUser(user);
        disk->AddDevice(kDevice);
        disk->AddDevice(kDevice + 1);
        disk->AddDate(kDevice, Json::Value("2020-06-01"));
        disk->AddDate(kDevice, Json::Value("2020-06-09"));
        for (const Recording& r : kFirstDay)
            AddFile("2020-06-01", 20200601, r);
        for (const Recording& r : kSecondDay)
            AddFile("2020-06-09", 20200609, r);
        python = std::make_unique<PythonHttpServer>(pictures.path());
        ASSERT_NE(python->port(), 0);
    }
    void TearDown() override
    {
        // The base teardown runs while the fake disk still exists. The configuration overrides are
        // cleared last, so they don't reach the next test.
        CloudPageFixture::TearDown();
        disk.reset();
        YK::Utility::Config::ClearOverrides();
    }

    // Registers a recording in three places under matching values: the day's file list, the
    // playable clip and the downloadable bytes. All recordings play the same clip, so they are
    // told apart by id and thumbnail.
    void AddFile(const std::string& date, int dateNumber, const Recording& r)
    {
        Json::Value entry(Json::objectValue);
        entry["id"] = r.id;
        entry["user_id"] = user.id;
        entry["device_id"] = kDevice;
        entry["channel"] = 0;
        entry["date"] = dateNumber;
        entry["time"] = r.time;
        entry["file_name"] = "cloud" + std::to_string(r.id) + ".mp4";
        // The same record and server times the shared clip was built with.
        entry["rec_time"] = Json::Int64(kRecTime);
        entry["rec_size"] = "64 K";
        entry["server_time"] = Json::Int64(kServerTime);
        entry["cam_type"] = 1;
        entry["rec_time_length"] = 3;
        entry["rec_type"] = 0;
        entry["rand_num"] = 9;
        entry["bucket_index"] = 0;
        disk->AddFile(kDevice, date, entry);
        disk->AddRecording(r.id, s_clip->recording());
        Svc::Download download;
        download.bytes = std::string(64 * 1024, '\0');
        // The id shifts the pattern, so each recording has its own bytes: number 1 starts 1, 32,
        // 63 and number 2 starts 2, 33, 64. Downloading the wrong recording would show up in the
        // comparison.
        for (std::size_t i = 0; i < download.bytes.size(); ++i)
            download.bytes[i] = char((i * 31 + std::size_t(r.id)) & 0xff);
        downloads[r.id] = download.bytes;
        // Channel, date, time and the 9 repeat the list entry's fields, so a request made from
        // that entry finds these bytes.
        disk->AddDownload(kDevice, 0, dateNumber, r.time, 9, download);
    }

    // The thumbnails of a day's hours under key, each address answering with its recording's
    // colour; address(colour) gives the URL.
    template <std::size_t N, typename Address>
    void ServeThumbnails(const std::string& key, const Recording (&day)[N], Address address)
    {
        // Splits the day into hours by dropping minutes and seconds: 81000 and 84000 both give 8,
        // 90500 gives 9. Only neighbours are compared, so the day has to be sorted by time.
        QList<QList<Recording>> hours;
        int lastHour = -1;
        for (const Recording& r : day) {
            if (r.time / 10000 != lastHour)
                hours.append(QList<Recording>());
            lastHour = r.time / 10000;
            hours.last().append(r);
        }
        const int n = hours.size();
        for (int k = 0; k < n; ++k) {
            std::map<int, std::string> urls;  // the cloud lists them highest id first
            // Keys fall as tiles rise: tile 0 gets 1000 and tile 1 gets 999, so listing from the
            // highest id gives the tiles in order.
            for (int j = 0; j < hours[k].size(); ++j)
                urls[1000 - j] = address(QString::fromLatin1(hours[k][j].colour)).toStdString();
            // Hours are numbered from the latest back. On the first day hour 8 goes to index 1 and
            // hour 9 to index 0.
            disk->SetThumbnails(key, n - 1 - k, urls);
        }
    }

    // Whether every tile shows its recording's colour.
    template <std::size_t N>
    bool TilesShow(const Recording (&day)[N]) const
    {
        // Counts on across the blocks, so tile 0 of the second hour is compared with the third
        // recording of the first day.
        int index = 0;
        for (VideoItemWigdet* block : VideoGrid()->Blocks()) {
            for (int j = 0; j < block->TileCount(); ++j, ++index) {
                // The centre pixel stands for the whole picture. The index is checked before day
                // is read, so surplus tiles give false and not a read past the array; the final
                // comparison catches missing ones.
                const QImage image = block->Thumbnail(j);
                if (image.isNull() || image.size() != QSize(118, 64) || index >= int(N) ||
                    !Near(image.pixel(59, 32), QColor(QString::fromLatin1(day[index].colour).replace("0x", "#"))))
                    return false;
            }
        }
        return index == int(N);
    }

    // Needs an open player, so the first wait in the test checks Player() before calling this.
    bool ShowsPictures() const
    {
        auto* video = Player()->findChild<GLYuvWidget*>("video");
        return Player()->isVisible() && video->isVisible();
    }

    static ServedRecording* s_clip;

    QTemporaryDir pictures;
    Fakes::AccountService accounts;
    Fakes::AccountService::User user;
    std::unique_ptr<Svc> disk;
    // Declared after the picture folder and therefore destroyed before it, so the server has
    // stopped when the folder is removed.
    std::unique_ptr<PythonHttpServer> python;
    std::map<int, std::string> downloads;
};

ServedRecording* CloudPageEndToEndTest::s_clip = nullptr;

TEST_F(CloudPageEndToEndTest, BrowsePlayStepAndDownload)
{
    for (const Recording& r : kFirstDay)
        MakeJpeg(pictures.path(), r.colour);
    for (const Recording& r : kSecondDay)
        MakeJpeg(pictures.path(), r.colour);
    const auto fromPython = [this](const QString& colour) { return python->Url(colour + ".jpg"); };
    // The first day's pictures are held back, so they arrive while the second day is shown.
    std::map<QString, QByteArray> slowBodies;
    for (const Recording& r : kFirstDay) {
        QFile file(QDir(pictures.path()).filePath(QString::fromLatin1(r.colour) + ".jpg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        slowBodies[QString::fromLatin1(r.colour)] = file.readAll();
    }
    Fakes::HttpServer slow([&slowBodies](const Fakes::HttpRequest& request) {
        Fakes::HttpResponse response;
        response.contentType = "image/jpeg";
        // Each picture is held for 1.5 seconds, which leaves time to switch days before the first
        // one is in.
        response.delayMs = 1500;
        // Cuts the colour out of the path: /0xFF0000.jpg gives 0xFF0000, the key in the map.
        response.body = slowBodies[QString::fromStdString(request.path.substr(1, 8))].toStdString();
        return response;
    });
    const auto fromSlow = [&slow](const QString& colour) {
        return QString::fromStdString(slow.baseUrl()) + "/" + colour + ".jpg";
    };

    OpenCloudPage(user.id, QString::fromStdString(user.token));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ColumnPage() == 0; }, kWaitMs));
    ASSERT_EQ(DevColumn()->Rows()->Devices().size(), 2);

    ChooseDevice(kDevice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Level() == 0 && InnerPage() == 1; }, kWaitMs));
    ASSERT_EQ(Months().size(), 1);
    EXPECT_EQ(Months()[0].days, (QStringList{"2020-06-01", "2020-06-09"}));

    // The first day, its pictures slow; then the second day before they are in.
    QSignalSpy thumbnailRequests(view, &MainView::sigGetThumbnails);
    QSignalSpy imageRequests(view, &MainView::sigGetHttpImage);
    // The key ties a day's view to its set of thumbnails. Each of the three visits uses a new one,
    // so the first day's slow addresses and its fast ones later on stay separate.
    disk->SetFileKey("FirstDayKey#0001");
    ServeThumbnails("FirstDayKey#0001", kFirstDay, fromSlow);
    ChooseDay("2020-06-01");
    // One image request for each of the day's three recordings: by now all slow pictures have been
    // asked for, and the day can be changed under them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return imageRequests.count() == 3; }, kWaitMs));
    ASSERT_EQ(Hours().size(), 2);
    // The second day's bucket names only its first tile: a stale picture would land on the other.
    disk->SetFileKey("SecondDayKey#002");
    disk->SetThumbnails("SecondDayKey#002", 0, {{1000, fromPython(kSecondDay[0].colour).toStdString()}});
    ChooseDay("2020-06-09");
    const QColor secondColour(QString::fromLatin1(kSecondDay[0].colour).replace("0x", "#"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The day counts as switched only when its single hour is listed and its own yellow is
            // in the first tile, since a stale picture there would have another colour.
            const auto blocks = VideoGrid()->Blocks();
            return Hours().size() == 1 && blocks.size() == 1 && !blocks[0]->Thumbnail(0).isNull() &&
                   Near(blocks[0]->Thumbnail(0).pixel(59, 32), secondColour);
        },
        kWaitMs));
    // The picture worker serves in order: the held-back ones came and went before this one.
    EXPECT_EQ(slow.requestCount(), 3);
    // No address was given for this tile, so a picture in it could only be a late one from the
    // first day.
    EXPECT_TRUE(VideoGrid()->Blocks()[0]->Thumbnail(1).isNull());

    // Back to the first day, its pictures served at once this time.
    disk->SetFileKey("FirstDayKey#0003");
    ServeThumbnails("FirstDayKey#0003", kFirstDay, fromPython);
    ChooseDay("2020-06-01");
    ASSERT_TRUE(QTest::qWaitFor([&] { return TilesShow(kFirstDay); }, kWaitMs));

    // A click on the first tile opens the player.
    VideoItemWigdet* firstHour = VideoGrid()->Blocks().first();
    // Half of 118 by 64 added to the tile's corner puts the click in its middle.
    QTest::mouseClick(firstHour, Qt::LeftButton, {}, firstHour->TilePosition(0) + QPoint(59, 32));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player() && ShowsPictures(); }, kWaitMs));
    EXPECT_EQ(Playing().id, 1);

    // Both buttons are looked up once and used for every step, so this relies on the player
    // keeping them while it changes recordings.
    auto* next = Player()->findChild<QYkWidget::IButton*>("nextButton");
    auto* previous = Player()->findChild<QYkWidget::IButton*>("previousButton");
    EXPECT_FALSE(previous->isEnabled());
    for (int expected : {2, 3}) {
        // A click on a disabled button is lost, so each step waits until the button can be used.
        ASSERT_TRUE(QTest::qWaitFor([&] { return next->isEnabled(); }, kWaitMs));
        next->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Playing().id == expected && ShowsPictures(); }, kWaitMs));
    }
    // Recording 3 is the last of the day and ends the stepping, just as previous was disabled on
    // recording 1.
    EXPECT_FALSE(next->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return previous->isEnabled(); }, kWaitMs));
    previous->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Playing().id == 2 && ShowsPictures(); }, kWaitMs));

    // The download lands in the record folder byte for byte.
    Player()->findChild<QYkWidget::IButton*>("downloadButton")->click();
    const QString target = DownloadBook::RecordFolder() + "cloud2.mp4";
    // The file is compared only once it has its full 65536 bytes, as it may already exist while
    // data is still coming in. The player stands on recording 2 after the step back, hence
    // cloud2.mp4.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(target).size() == qint64(downloads[2].size()); }, kWaitMs));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(QByteArray::fromStdString(downloads[2]), QCryptographicHash::Sha256));
    Player()->close();
}
