/*
 * Fetches pictures, text, an oversized body and a missing page from a fake HTTP server and checks
 * what GetHttpImageSystem emits for each. Requests are queued to the fetcher's slot, and a spy
 * collects the finished signals, which carry the picture and the numbers given with the request.
 * Some requests end without a signal. They are tested by sending a good request after them and
 * relying on requests being served in order.
 */
#include "FakeHttpServer.h"
#include "GetHttpImageSystem.h"
#include "MediaTool.h"

#include <QBuffer>
#include <QImage>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Encodes a plain one-coloured picture in memory. The buffer writes straight into bytes and has to
// be open before the image is saved to it.
std::string Jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes.toStdString();
}

// Answers by path. A path not listed here, such as /missing.jpg, gets status 404 with no body set.
Fakes::HttpResponse Reply(const Fakes::HttpRequest& request)
{
    Fakes::HttpResponse response;
    response.contentType = "image/jpeg";
    if (request.path == "/picture.jpg") {
        response.body = Jpeg(320, 180);
        response.pieces = {100, 900, 2000};  // several blocks
        response.pieceGapMs = 20;
    } else if (request.path == "/text") {
        response.contentType = "text/plain";
        response.body = "no picture here";
    } else if (request.path == "/huge.jpg") {
        response.body = std::string(1 << 20, '\xFF');
        response.repeat = 20;  // 20 MiB
    } else {
        response.status = 404;
    }
    return response;
}

class GetHttpImageSystemTest : public ::testing::Test {
protected:
    void Fetch(const QString& url, int itemNum, int imageNum)
    {
        // The slot is looked up by name at run time, so the Q_ARG types have to match its
        // parameters exactly. A mismatch is not a compile error; the call just does not happen.
        QMetaObject::invokeMethod(&fetcher, "GetHttpImage", Qt::QueuedConnection, Q_ARG(QString, url),
                                  Q_ARG(int, itemNum), Q_ARG(int, imageNum));
    }
    QString Url(const char* path) const { return QString::fromStdString(server.baseUrl()) + path; }

    // Declared before the fetcher, so it is destroyed after it. The spy comes last because it
    // needs the fetcher to exist.
    Fakes::HttpServer server{&Reply};
    GetHttpImageSystem fetcher;
    QSignalSpy finished{&fetcher, &GetHttpImageSystem::sigGetHttpImageFinish};
};

}  // namespace

TEST_F(GetHttpImageSystemTest, APictureInSeveralBlocksComesOutOnceWithTheCallersNumbers)
{
    Fetch(Url("/picture.jpg"), 3, 7);
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(finished.size(), 1);
    const QImage image = finished[0][0].value<QImage>();
    EXPECT_EQ(image.size(), QSize(320, 180));
    EXPECT_EQ(finished[0][1].toInt(), 3);
    EXPECT_EQ(finished[0][2].toInt(), 7);
}

TEST_F(GetHttpImageSystemTest, TheListOfTheRequestComesBackWithThePicture)
{
    // Called directly rather than through Fetch, which passes two numbers and not the third, 42,
    // that is expected back as the signal's fourth argument.
    QMetaObject::invokeMethod(&fetcher, "GetHttpImage", Qt::QueuedConnection, Q_ARG(QString, Url("/picture.jpg")),
                              Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(int, 42));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished[0][3].toInt(), 42);
}

TEST_F(GetHttpImageSystemTest, TextGivesANullPicture)
{
    Fetch(Url("/text"), 1, 2);
    ASSERT_TRUE(finished.wait(10000));
    // A body that arrives but is no picture is still reported, with a null image and the caller's
    // numbers, unlike a 404.
    EXPECT_TRUE(finished[0][0].value<QImage>().isNull());
    EXPECT_EQ(finished[0][1].toInt(), 1);
    EXPECT_EQ(finished[0][2].toInt(), 2);
}

TEST_F(GetHttpImageSystemTest, OtherSchemesFailedAndOversizedBodiesEmitNothing)
{
    // A readable picture on disk: had the fetcher read it, a picture would come out.
    QTemporaryDir folder;
    const QString local = folder.filePath("local.jpg");
    ASSERT_TRUE(MediaTool::WriteFile(local, QByteArray::fromStdString(Jpeg(64, 48))));

    Fetch(QStringLiteral("file:///etc/hostname"), 1, 1);
    Fetch(QUrl::fromLocalFile(local).toString(), 2, 2);
    // The upper-case scheme checks that the refusal does not depend on letter case. local is an
    // absolute path, so the URL has its three slashes.
    Fetch(QStringLiteral("FILE://") + local, 3, 3);
    Fetch(Url("/huge.jpg"), 4, 4);
    Fetch(Url("/missing.jpg"), 5, 5);
    // Requests are served in order: this one's picture comes after the others were handled.
    Fetch(Url("/picture.jpg"), 6, 6);
    // One wait is enough: it ends at the first signal, and if an earlier request had emitted, that
    // signal would not carry 6.
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][1].toInt(), 6);
}
